#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"

#include <gtest/gtest.h>

#include "Platform/Events/Testing/SessionKeyNamingScope.h"

namespace hotkey {
namespace {

using platform::events::KeyNaming;

TEST(ModifierFlagsStringMapper, ShowsTheModifiersAsTheSessionNamesThem) {
    struct Case {
        KeyNaming naming;
        EventFlags flags;
        const char* text;
    };
    const Case cases[] = {
        // The headless desktop: the platform's symbols in its order.
        {KeyNaming::symbols, 0x100000, "⌘"},
        {KeyNaming::symbols, 0x120000, "⇧⌘"},
        {KeyNaming::symbols, 0x1E0000, "⌃⌥⇧⌘"},
        {KeyNaming::symbols, 0x40000 | 0x80000, "⌃⌥"},
        {KeyNaming::symbols, 0x20000, "⇧"},
        // Caps Lock, the function key and device bits are no modifiers of a hotkey.
        {KeyNaming::symbols, 0x100000 | 0x10000 | 0x800000 | 0x108, "⌘"},
        {KeyNaming::symbols, 0, ""},
        // An X11 session whose Command key is Super.
        {KeyNaming::superIsCommand, 0x100000, "Super"},
        {KeyNaming::superIsCommand, 0x80000, "Alt"},
        {KeyNaming::superIsCommand, 0x40000, "Ctrl"},
        {KeyNaming::superIsCommand, 0x20000, "Shift"},
        {KeyNaming::superIsCommand, 0x120000, "Shift+Super"},
        {KeyNaming::superIsCommand, 0x40000 | 0x20000, "Ctrl+Shift"},
        {KeyNaming::superIsCommand, 0x1E0000, "Ctrl+Alt+Shift+Super"},
        {KeyNaming::superIsCommand, 0x100000 | 0x10000 | 0x800000 | 0x108, "Super"},
        {KeyNaming::superIsCommand, 0, ""},
        // An X11 session whose Command key is Alt: Super is Option.
        {KeyNaming::altIsCommand, 0x100000, "Alt"},
        {KeyNaming::altIsCommand, 0x80000, "Super"},
        {KeyNaming::altIsCommand, 0x40000, "Ctrl"},
        {KeyNaming::altIsCommand, 0x20000, "Shift"},
        {KeyNaming::altIsCommand, 0x120000, "Alt+Shift"},
        {KeyNaming::altIsCommand, 0x180000, "Alt+Super"},
        {KeyNaming::altIsCommand, 0x1E0000, "Ctrl+Alt+Shift+Super"},
    };
    ModifierFlagsStringMapper mapper;
    for (const auto& c : cases) {
        platform::events::testing::SessionKeyNamingScope session(c.naming);
        EXPECT_EQ(mapper.map(HotkeyModel(c.flags, 48)), c.text)
            << static_cast<int>(c.naming) << " flags " << std::hex << c.flags;
    }
}

}  // namespace
}  // namespace hotkey
