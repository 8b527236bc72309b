#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hotkey {
namespace {

TEST(KeyCodeStringMapper, NamesKeysAsAShortcutShowsThem) {
    struct Case {
        std::int64_t keycode;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {48, "Tab"},
        {49, "Space"},
        {123, "←"},
        {124, "→"},
        {125, "↓"},
        {126, "↑"},
        {36, "↩"},
        {53, "⎋"},
        {51, "⌫"},
        {117, "⌦"},
        {122, "F1"},
        {96, "F5"},
        {111, "F12"},
        {90, "F20"},
        {0, "A"},
        {40, "K"},
        {18, "1"},
        {29, "0"},
        {27, "-"},
        {44, "/"},
        {50, "`"},
        // Modifier keys and unknown codes have no text.
        {55, std::nullopt},
        {56, std::nullopt},
        {10, std::nullopt},
        {-1, std::nullopt},
        {70000, std::nullopt},
    };
    KeyCodeStringMapper mapper;
    for (const auto& c : cases) {
        EXPECT_EQ(mapper.map(HotkeyModel(0x100000, c.keycode)), c.text) << c.keycode;
    }
}

TEST(KeyCodeStringMapper, TheKeyTextDoesNotDependOnTheModifiers) {
    KeyCodeStringMapper mapper;
    EXPECT_EQ(mapper.map(HotkeyModel(0x120000, 0)), "A");
    EXPECT_EQ(mapper.map(HotkeyModel(0, 24)), "=");
}

}  // namespace
}  // namespace hotkey
