/*
 * Translates between X keysyms and the platform's key codes, and between X modifier bits and the
 * platform's flags, in both directions. A key is looked up in stages, modifier keys first, then
 * the fixed tables, then printable characters, and the first match wins. The choice of Super or
 * Alt as Command steers key lookups and flag lookups alike, so a change to the swap in one
 * direction must be made in the other too. Flags are read and built with the bits last given to
 * setModifierBits().
 */
#include "Platform/X11/X11KeyMap.h"

#include <array>
#include <utility>

#include "Platform/Events/KeyCodes.h"

namespace platform::x11 {
namespace {

namespace keys = events::keys;

// Keys without a character of their own, with the platform's key codes.
constexpr std::array<std::pair<std::uint32_t, events::KeyCode>, 16> kSpecialKeys{{
    {keysyms::backSpace, keys::deleteKey},
    {keysyms::tab, keys::tab},
    {keysyms::returnKey, keys::returnKey},
    {keysyms::escape, keys::escape},
    {keysyms::deleteKey, 117},
    {keysyms::home, 115},
    {keysyms::end, 119},
    {keysyms::pageUp, 116},
    {keysyms::pageDown, 121},
    {keysyms::help, 114},
    {keysyms::keypadEnter, 76},
    {keysyms::left, keys::leftArrow},
    {keysyms::right, keys::rightArrow},
    {keysyms::up, keys::upArrow},
    {keysyms::down, keys::downArrow},
    {keysyms::capsLock, keys::capsLock},
}};

// F1 to F20, in order.
constexpr std::array<events::KeyCode, 20> kFunctionKeys = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                           103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

}  // namespace

X11KeyMap::X11KeyMap(backend::CommandKey commandKey) : commandKey_(commandKey) {}

// Neither bit should be 0: flags() would then never report that modifier and state() would leave
// it out without a sign. The keyboard passes a default for a bit it can't find.
void X11KeyMap::setModifierBits(std::uint16_t superBit, std::uint16_t altBit) {
    superBit_ = superBit;
    altBit_ = altBit;
}

std::optional<events::KeyCode> X11KeyMap::keyCode(std::uint32_t keysym) const {
    const bool superIsCommand = commandKey_ == backend::CommandKey::super;
    switch (keysym) {
        case keysyms::shiftL:
            return keys::shift;
        case keysyms::shiftR:
            return keys::rightShift;
        case keysyms::controlL:
            return keys::control;
        case keysyms::controlR:
            return keys::rightControl;
        case keysyms::superL:
            return superIsCommand ? keys::command : keys::option;
        case keysyms::superR:
            return superIsCommand ? keys::rightCommand : keys::rightOption;
        // Meta counts as Alt here, but keysym() goes back to Alt only: with Super as Command,
        // metaL becomes Option, and Option becomes altL.
        case keysyms::altL:
        case keysyms::metaL:
            return superIsCommand ? keys::option : keys::command;
        case keysyms::altR:
        case keysyms::metaR:
            return superIsCommand ? keys::rightOption : keys::rightCommand;
        default:
            break;
    }
    for (const auto& [sym, code] : kSpecialKeys) {
        if (sym == keysym) {
            return code;
        }
    }
    // The function keysyms are consecutive, so the distance from f1 is the index: 0xffc2 - 0xffbe
    // = 4 gives 96, the code of F5. The upper bound follows the table's size and keeps the index
    // inside it.
    if (keysym >= keysyms::f1 && keysym < keysyms::f1 + kFunctionKeys.size()) {
        return kFunctionKeys[keysym - keysyms::f1];
    }
    // Printable ASCII keysyms are the characters themselves; a letter's keysym is lower case.
    if (keysym >= 0x20 && keysym <= 0x7e) {
        // Only the key code of the stroke is used; the modifiers of an event travel separately,
        // through flags().
        if (auto stroke = events::keyStrokeFor(static_cast<char32_t>(keysym))) {
            return stroke->keyCode;
        }
    }
    // Keysym 0, which the keyboard passes when it has no symbol for a key, also ends here.
    return std::nullopt;
}

std::optional<std::uint32_t> X11KeyMap::keysym(events::KeyCode keyCode) const {
    const bool superIsCommand = commandKey_ == backend::CommandKey::super;
    switch (keyCode) {
        case keys::shift:
            return keysyms::shiftL;
        case keys::rightShift:
            return keysyms::shiftR;
        case keys::control:
            return keysyms::controlL;
        case keys::rightControl:
            return keysyms::controlR;
        case keys::command:
            return superIsCommand ? keysyms::superL : keysyms::altL;
        case keys::rightCommand:
            return superIsCommand ? keysyms::superR : keysyms::altR;
        case keys::option:
            return superIsCommand ? keysyms::altL : keysyms::superL;
        case keys::rightOption:
            return superIsCommand ? keysyms::altR : keysyms::superR;
        default:
            break;
    }
    for (const auto& [sym, code] : kSpecialKeys) {
        if (code == keyCode) {
            return sym;
        }
    }
    // The inverse of the index step in keyCode(): code 96 is found at index 4 and gives 0xffbe + 4
    // = 0xffc2.
    for (std::size_t index = 0; index < kFunctionKeys.size(); ++index) {
        if (kFunctionKeys[index] == keyCode) {
            return keysyms::f1 + static_cast<std::uint32_t>(index);
        }
    }
    // A single printable ASCII character is its own keysym. Empty text, control characters and
    // anything of more than one byte give no keysym.
    std::string plain = events::charactersFor(keyCode, false);
    if (plain.size() == 1 && static_cast<unsigned char>(plain[0]) >= 0x20 &&
        static_cast<unsigned char>(plain[0]) <= 0x7e) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(plain[0]));
    }
    return std::nullopt;
}

// Bits other than Shift, Control and the two configured ones are ignored, so Caps Lock alone
// yields 0, which the keyboard relies on to tell that no modifier is held.
events::EventFlags X11KeyMap::flags(std::uint16_t state) const {
    const std::uint16_t commandBit = commandKey_ == backend::CommandKey::super ? superBit_ : altBit_;
    const std::uint16_t optionBit = commandKey_ == backend::CommandKey::super ? altBit_ : superBit_;
    events::EventFlags flags = 0;
    if ((state & masks::shift) != 0) {
        flags |= events::maskShift;
    }
    if ((state & masks::control) != 0) {
        flags |= events::maskControl;
    }
    if ((state & commandBit) != 0) {
        flags |= events::maskCommand;
    }
    if ((state & optionBit) != 0) {
        flags |= events::maskAlternate;
    }
    return flags;
}

// With Super on Mod4 and Alt on Mod1, Command and Shift give 64 | 1 = 65 when Super is Command,
// and 8 | 1 = 9 when Alt is. Lock bits are never included; the caller of a grab adds them.
std::uint16_t X11KeyMap::state(events::EventFlags flags) const {
    const std::uint16_t commandBit = commandKey_ == backend::CommandKey::super ? superBit_ : altBit_;
    const std::uint16_t optionBit = commandKey_ == backend::CommandKey::super ? altBit_ : superBit_;
    std::uint16_t state = 0;
    if ((flags & events::maskShift) != 0) {
        state |= masks::shift;
    }
    if ((flags & events::maskControl) != 0) {
        state |= masks::control;
    }
    if ((flags & events::maskCommand) != 0) {
        state |= commandBit;
    }
    if ((flags & events::maskAlternate) != 0) {
        state |= optionBit;
    }
    return state;
}

}  // namespace platform::x11
