/*
 * Checks the translation of keysyms and modifier states against tables of expected values. The
 * first test runs each keysym through both the code and the text lookup, since either may be empty
 * while the other is not. The second covers the exchange of Command and Option, in the flags and
 * in the key codes.
 */
#include "Platform/X11UI/X11KeyMap.h"

#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"

namespace platform::x11ui {
namespace {

namespace keys = events::keys;

TEST(X11KeyMap, KeysymsNameThePlatformsKeysAndTheTextTheyType) {
    struct Case {
        std::uint32_t keysym;
        // Compared as an optional, so a case with nullopt fails if a code turns up where none is
        // expected.
        std::optional<events::KeyCode> code;
        std::string text;
    };
    const Case cases[] = {
        {'a', keys::a, "a"},
        {'A', keys::a, "A"},  // the shifted level of the same key
        {'1', *events::keyCodeNamed("1"), "1"},
        {'/', *events::keyCodeNamed("/"), "/"},
        {' ', keys::space, " "},
        {0xff0d, keys::returnKey, "\r"},
        {0xff8d, keys::returnKey, "\r"},  // keypad Enter
        {0xff09, keys::tab, "\t"},
        {0xfe20, keys::tab, "\t"},  // Shift-Tab's own keysym
        {0xff1b, keys::escape, "\x1b"},
        {0xff08, keys::deleteKey, "\x7f"},
        {0xff51, keys::leftArrow, ""},
        {0xff54, keys::downArrow, ""},
        {0xffe1, keys::shift, ""},
        {0xffeb, keys::command, ""},                // Super_L
        {0xffe9, keys::option, ""},                 // Alt_L
        {0xe9, std::nullopt, "\xc3\xa9"},           // é: no US key, but its text
        {0x10020ac, std::nullopt, "\xe2\x82\xac"},  // € by its Unicode keysym
        {0xffbe, std::nullopt, ""},                 // F1: no code
        {0x100d800, std::nullopt, ""},              // a surrogate is no character
        {0x1000007, std::nullopt, ""},              // nor is a control character
    };
    for (const auto& c : cases) {
        // The modifier argument is left at its default, super, which is why the table expects
        // Super_L as command and Alt_L as option. A failure prints the keysym in hex, as most of
        // the table writes it.
        EXPECT_EQ(keyCodeForKeysym(c.keysym), c.code) << std::hex << c.keysym;
        EXPECT_EQ(textForKeysym(c.keysym), c.text) << std::hex << c.keysym;
    }
}

TEST(X11KeyMap, CommandIsSuperUnlessAltIsChosenAndOptionIsTheOther) {
    using F = events::EventFlags;
    struct Case {
        std::uint16_t state;
        CommandModifier command;
        F flags;
    };
    const Case cases[] = {
        {xstate::mod4, CommandModifier::super, events::maskCommand},
        {xstate::mod1, CommandModifier::super, events::maskAlternate},
        {xstate::mod1, CommandModifier::alt, events::maskCommand},
        {xstate::mod4, CommandModifier::alt, events::maskAlternate},
        {xstate::shift | xstate::control | xstate::lock | xstate::button1, CommandModifier::super,
         events::maskShift | events::maskControl},  // Caps Lock and buttons are no modifiers
    };
    for (const auto& c : cases) {
        // A failure prints the state in decimal: mod4 shows as 64.
        EXPECT_EQ(modifierFlags(c.state, c.command), c.flags) << c.state;
    }
    // The codes have to swap along with the flags, and a right-hand key has to stay right-hand.
    EXPECT_EQ(keyCodeForKeysym(0xffe9, CommandModifier::alt), keys::command);  // Alt_L
    EXPECT_EQ(keyCodeForKeysym(0xffea, CommandModifier::alt), keys::rightCommand);
    EXPECT_EQ(keyCodeForKeysym(0xffeb, CommandModifier::alt), keys::option);  // Super_L
}

}  // namespace
}  // namespace platform::x11ui
