/*
 * Checks the texts for modifiers and hotkeys under each of the three namings, mostly through
 * tables of cases that pass the naming explicitly. Only the last test touches the naming shared by
 * the whole process, and it does so through a scope object that puts the symbols back. The
 * expected texts are UTF-8 literals compared by content, so the order of the modifiers and every
 * separator count.
 */
#include "Platform/Events/KeyNames.h"

#include <gtest/gtest.h>

#include "Platform/Events/Testing/SessionKeyNamingScope.h"

namespace platform::events {
namespace {

// Bits outside the four modifiers. Added to maskCommand in the cases below, they must leave the
// text as it is for maskCommand alone.
constexpr EventFlags kCapsLockFunctionAndDeviceBits = 0x10000 | 0x800000 | 0x108;

// Runs each set of flags through modifiersText() and then through hotkeyText() with two
// separators, so a wrong order shows in all three texts and a wrong joint only in the hotkeys.
TEST(KeyNames, EachSessionNamesTheModifiersAndWritesCombinationsItsOwnWay) {
    struct Case {
        KeyNaming naming;
        EventFlags flags;
        const char* modifiers;
        const char* recorderHotkey;  // with the key "Tab", as a recorder joins them
        const char* menuHotkey;      // with the key "Q", as a menu joins them
    };
    // The rows with no flags show where the styles part: the symbols keep the separator before the
    // key (" Tab"), the names drop the "+" ("Tab"). With all four modifiers both PC namings give
    // the same text, because Alt and Super are both held, whichever of them is Command.
    const Case cases[] = {
        {KeyNaming::symbols, maskCommand, "⌘", "⌘ Tab", "⌘Q"},
        {KeyNaming::symbols, maskAlternate, "⌥", "⌥ Tab", "⌥Q"},
        {KeyNaming::symbols, maskControl, "⌃", "⌃ Tab", "⌃Q"},
        {KeyNaming::symbols, maskShift, "⇧", "⇧ Tab", "⇧Q"},
        {KeyNaming::symbols, maskShift | maskCommand, "⇧⌘", "⇧⌘ Tab", "⇧⌘Q"},
        {KeyNaming::symbols, maskModifiers, "⌃⌥⇧⌘", "⌃⌥⇧⌘ Tab", "⌃⌥⇧⌘Q"},
        {KeyNaming::symbols, maskCommand | kCapsLockFunctionAndDeviceBits, "⌘", "⌘ Tab", "⌘Q"},
        {KeyNaming::symbols, 0, "", " Tab", "Q"},

        {KeyNaming::superIsCommand, maskCommand, "Super", "Super+Tab", "Super+Q"},
        {KeyNaming::superIsCommand, maskAlternate, "Alt", "Alt+Tab", "Alt+Q"},
        {KeyNaming::superIsCommand, maskControl, "Ctrl", "Ctrl+Tab", "Ctrl+Q"},
        {KeyNaming::superIsCommand, maskShift, "Shift", "Shift+Tab", "Shift+Q"},
        {KeyNaming::superIsCommand, maskShift | maskCommand, "Shift+Super", "Shift+Super+Tab",
         "Shift+Super+Q"},
        {KeyNaming::superIsCommand, maskControl | maskShift, "Ctrl+Shift", "Ctrl+Shift+Tab", "Ctrl+Shift+Q"},
        {KeyNaming::superIsCommand, maskAlternate | maskCommand, "Alt+Super", "Alt+Super+Tab", "Alt+Super+Q"},
        {KeyNaming::superIsCommand, maskModifiers, "Ctrl+Alt+Shift+Super", "Ctrl+Alt+Shift+Super+Tab",
         "Ctrl+Alt+Shift+Super+Q"},
        {KeyNaming::superIsCommand, maskCommand | kCapsLockFunctionAndDeviceBits, "Super", "Super+Tab",
         "Super+Q"},
        {KeyNaming::superIsCommand, 0, "", "Tab", "Q"},

        // Alt is Command; Super is then Option.
        {KeyNaming::altIsCommand, maskCommand, "Alt", "Alt+Tab", "Alt+Q"},
        {KeyNaming::altIsCommand, maskAlternate, "Super", "Super+Tab", "Super+Q"},
        {KeyNaming::altIsCommand, maskControl, "Ctrl", "Ctrl+Tab", "Ctrl+Q"},
        {KeyNaming::altIsCommand, maskShift, "Shift", "Shift+Tab", "Shift+Q"},
        {KeyNaming::altIsCommand, maskShift | maskCommand, "Alt+Shift", "Alt+Shift+Tab", "Alt+Shift+Q"},
        {KeyNaming::altIsCommand, maskControl | maskAlternate, "Ctrl+Super", "Ctrl+Super+Tab",
         "Ctrl+Super+Q"},
        {KeyNaming::altIsCommand, maskModifiers, "Ctrl+Alt+Shift+Super", "Ctrl+Alt+Shift+Super+Tab",
         "Ctrl+Alt+Shift+Super+Q"},
    };
    for (const auto& c : cases) {
        // Without the trace a failure would not say which row it came from, as all rows share the
        // same three checks. The naming prints as its number in the enum: 0 for symbols, 1 for
        // superIsCommand, 2 for altIsCommand.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.naming) << " flags " << std::hex << c.flags);
        EXPECT_EQ(modifiersText(c.flags, c.naming), c.modifiers);
        // The separator " " matters only for the symbols; the PC rows expect "+" here and in the
        // next check alike.
        EXPECT_EQ(hotkeyText(c.flags, "Tab", " ", c.naming), c.recorderHotkey);
        EXPECT_EQ(hotkeyText(c.flags, "Q", "", c.naming), c.menuHotkey);
    }
}

// The name and the word differ only with the symbols ("⌘" against "Command"); under the PC namings
// modifierWord() hands over to modifierName(). The last two rows pin the empty result for two
// flags at once and for a bit that is no modifier.
TEST(KeyNames, OneModifierHasANameAndAWordForSentences) {
    struct Case {
        KeyNaming naming;
        EventFlags modifier;
        const char* name;
        const char* word;
    };
    const Case cases[] = {
        {KeyNaming::symbols, maskCommand, "⌘", "Command"},
        {KeyNaming::symbols, maskAlternate, "⌥", "Option"},
        {KeyNaming::symbols, maskControl, "⌃", "Control"},
        {KeyNaming::symbols, maskShift, "⇧", "Shift"},
        {KeyNaming::superIsCommand, maskCommand, "Super", "Super"},
        {KeyNaming::superIsCommand, maskAlternate, "Alt", "Alt"},
        {KeyNaming::superIsCommand, maskControl, "Ctrl", "Ctrl"},
        {KeyNaming::superIsCommand, maskShift, "Shift", "Shift"},
        {KeyNaming::altIsCommand, maskCommand, "Alt", "Alt"},
        {KeyNaming::altIsCommand, maskAlternate, "Super", "Super"},
        // Not one modifier.
        {KeyNaming::symbols, maskCommand | maskShift, "", ""},
        {KeyNaming::superIsCommand, 0x10000, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.naming) << " flag " << std::hex << c.modifier);
        EXPECT_EQ(modifierName(c.modifier, c.naming), c.name);
        EXPECT_EQ(modifierWord(c.modifier, c.naming), c.word);
    }
}

// Covers where a "+" appears and what must pass through untouched. In "⇧⌘ Tab" the space stops the
// run without a joint, in "⌥⌘K" the letter adds one, and in "⌃." the full stop does not.
TEST(KeyNames, ATextWrittenWithTheSymbolsNamesTheSessionsKeys) {
    struct Case {
        KeyNaming naming;
        const char* text;
        const char* named;
    };
    // The symbols are three bytes each in UTF-8, and "⌘" is E2 8C 98. The sign "⌫" starts with the
    // same E2 8C, so its row shows that a match needs all three bytes. "⌥⌘K" reads "Alt+Super+K"
    // under both PC namings, since the two keys trade roles but keep their order.
    const Case cases[] = {
        {KeyNaming::superIsCommand, "Hold ⌘ and press Tab", "Hold Super and press Tab"},
        {KeyNaming::altIsCommand, "Hold ⌘ and press Tab", "Hold Alt and press Tab"},
        {KeyNaming::superIsCommand, "<p>You just learned: hold ⌘, tap Tab.</p>",
         "<p>You just learned: hold Super, tap Tab.</p>"},
        {KeyNaming::superIsCommand, "Press ⇧⌘ Tab or ⌥⌘K, then ⌃.",
         "Press Shift+Super Tab or Alt+Super+K, then Ctrl."},
        {KeyNaming::altIsCommand, "⌥⌘K", "Alt+Super+K"},
        {KeyNaming::superIsCommand, "⌘", "Super"},
        {KeyNaming::superIsCommand, "No key here → ↩ ⌫ é", "No key here → ↩ ⌫ é"},
        {KeyNaming::superIsCommand, "", ""},
        // Cut symbols and stray bytes pass through as they are.
        {KeyNaming::superIsCommand, "\xE2\x8C", "\xE2\x8C"},
        {KeyNaming::superIsCommand, "a\xE2\x8C\x98\xE2", "aSuper\xE2"},
        // The headless desktop shows the text as written.
        {KeyNaming::symbols, "Hold ⌘ and press Tab; ⇧⌘Q", "Hold ⌘ and press Tab; ⇧⌘Q"},
    };
    for (const auto& c : cases) {
        // The source text is printed on failure to tell the rows apart.
        EXPECT_EQ(withSessionKeyNames(c.text, c.naming), c.named) << c.text;
    }
}

// Calls the functions without a naming, so the default argument has to read the shared value at
// each call.
TEST(KeyNames, TheSessionNamesKeysWithTheSymbolsUntilItSaysOtherwise) {
    // Relies on no earlier code in this process having left another naming set.
    EXPECT_EQ(sessionKeyNaming(), KeyNaming::symbols);
    EXPECT_EQ(modifiersText(maskCommand), "⌘");
    {
        // The inner block ends the scope's life before the last check, which then proves that the
        // symbols are back.
        testing::SessionKeyNamingScope x11(KeyNaming::altIsCommand);
        EXPECT_EQ(modifiersText(maskCommand), "Alt");
        EXPECT_EQ(withSessionKeyNames("⌘"), "Alt");
    }
    EXPECT_EQ(modifiersText(maskCommand), "⌘");
}

}  // namespace
}  // namespace platform::events
