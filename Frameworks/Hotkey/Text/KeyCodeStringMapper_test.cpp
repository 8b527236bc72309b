/*
 * Checks the mapper's table, function key and character paths against literal key codes, first
 * under the session's default naming and then under both X11 namings. The last test changes the
 * modifier flags to show that they leave the key's text alone.
 */
#include "Frameworks/Hotkey/Text/KeyCodeStringMapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Events/Testing/SessionKeyNamingScope.h"

namespace hotkey {
namespace {

TEST(KeyCodeStringMapper, NamesKeysAsAShortcutShowsThem) {
    struct Case {
        std::int64_t keycode;
        std::optional<std::string> text;
    };
    // Codes 55, 56 and 10 pass the range check but yield no single visible character, while -1 is
    // turned away by the range check itself.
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
    // No naming scope is set here, so these expectations rest on symbols being the default naming.
    KeyCodeStringMapper mapper;
    for (const auto& c : cases) {
        EXPECT_EQ(mapper.map(HotkeyModel(0x100000, c.keycode)), c.text) << c.keycode;
    }
}

TEST(KeyCodeStringMapper, AnX11SessionNamesTheKeysAsAPCKeyboardIsLabelled) {
    struct Case {
        std::int64_t keycode;
        std::optional<std::string> text;
    };
    // Letters, punctuation and function keys read the same as with symbols, because only the
    // named-key table has a second column.
    const Case cases[] = {
        {48, "Tab"},   {49, "Space"},     {36, "Enter"},      {76, "Keypad Enter"},
        {53, "Esc"},   {51, "Backspace"}, {117, "Delete"},    {115, "Home"},
        {119, "End"},  {116, "Page Up"},  {121, "Page Down"}, {114, "Help"},
        {123, "Left"}, {124, "Right"},    {125, "Down"},      {126, "Up"},
        {122, "F1"},   {0, "A"},          {27, "-"},          {55, std::nullopt},
    };
    KeyCodeStringMapper mapper;
    // The two namings differ in which key is Command, which must not affect the key's text.
    for (auto naming :
         {platform::events::KeyNaming::superIsCommand, platform::events::KeyNaming::altIsCommand}) {
        // Lives for one pass of the loop, so each naming is in force while its cases run.
        platform::events::testing::SessionKeyNamingScope session(naming);
        for (const auto& c : cases) {
            EXPECT_EQ(mapper.map(HotkeyModel(0x100000, c.keycode)), c.text) << c.keycode;
        }
    }
}

TEST(KeyCodeStringMapper, TheKeyTextDoesNotDependOnTheModifiers) {
    KeyCodeStringMapper mapper;
    // Key 0 gives "A" with Shift and Command set, and key 24 gives "=" with no flags.
    EXPECT_EQ(mapper.map(HotkeyModel(0x120000, 0)), "A");
    EXPECT_EQ(mapper.map(HotkeyModel(0, 24)), "=");
}

}  // namespace
}  // namespace hotkey
