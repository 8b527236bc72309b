#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"

#include <gtest/gtest.h>

namespace hotkey {
namespace {

TEST(ModifierFlagsStringMapper, ShowsTheModifiersInThePlatformsOrder) {
    struct Case {
        EventFlags flags;
        const char* text;
    };
    const Case cases[] = {
        {0x100000, "⌘"},
        {0x120000, "⇧⌘"},
        {0x1E0000, "⌃⌥⇧⌘"},
        {0x40000 | 0x80000, "⌃⌥"},
        {0x20000, "⇧"},
        // Caps Lock, the function key and device bits are no modifiers of a hotkey.
        {0x100000 | 0x10000 | 0x800000 | 0x108, "⌘"},
        {0, ""},
    };
    ModifierFlagsStringMapper mapper;
    for (const auto& c : cases) {
        EXPECT_EQ(mapper.map(HotkeyModel(c.flags, 48)), c.text) << std::hex << c.flags;
    }
}

}  // namespace
}  // namespace hotkey
