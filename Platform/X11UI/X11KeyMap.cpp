/*
 * Translates X keysyms and modifier state into the platform's key codes, typed text and modifier
 * flags. Code and text are looked up independently, so a keysym may have either one without the
 * other. The functions keep no state and can be called in any order. Callers have to pass the same
 * CommandModifier to keyCodeForKeysym and modifierFlags, or a key's code and its flag would
 * disagree about which key is Command.
 */
#include "Platform/X11UI/X11KeyMap.h"

#include <array>

#include "Platform/Events/KeyCodes.h"

namespace platform::x11ui {

namespace {

// One row of the table. Several keysyms may share a code, so the table only answers from keysym to
// code, not back.
struct KeysymKey {
    std::uint32_t keysym;
    events::KeyCode code;
};

// Keysyms of keys that type no printable character (X11/keysymdef.h values).
constexpr std::array<KeysymKey, 23> kSpecialKeys{{
    {0xff0d, events::keys::returnKey},     // Return
    {0xff8d, events::keys::returnKey},     // KP_Enter
    {0xff09, events::keys::tab},           // Tab
    {0xfe20, events::keys::tab},           // ISO_Left_Tab (Shift-Tab)
    {0xff1b, events::keys::escape},        // Escape
    {0xff08, events::keys::deleteKey},     // BackSpace
    {0xff51, events::keys::leftArrow},     // Left
    {0xff52, events::keys::upArrow},       // Up
    {0xff53, events::keys::rightArrow},    // Right
    {0xff54, events::keys::downArrow},     // Down
    {0xffe1, events::keys::shift},         // Shift_L
    {0xffe2, events::keys::rightShift},    // Shift_R
    {0xffe3, events::keys::control},       // Control_L
    {0xffe4, events::keys::rightControl},  // Control_R
    {0xffe5, events::keys::capsLock},      // Caps_Lock
    {0xffe9, events::keys::option},        // Alt_L
    {0xffea, events::keys::rightOption},   // Alt_R
    {0xfe03, events::keys::rightOption},   // ISO_Level3_Shift (AltGr)
    {0xffe7, events::keys::option},        // Meta_L
    {0xffe8, events::keys::rightOption},   // Meta_R
    {0xffeb, events::keys::command},       // Super_L
    {0xffec, events::keys::rightCommand},  // Super_R
    {0xff67, events::keys::command},       // Menu
}};

// Latin-1 keysyms equal their code points, so both ranges pass unchanged; the gaps leave out
// 0x00-0x1f and 0x7f-0x9f, which are control characters.
std::optional<char32_t> codePoint(std::uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        return static_cast<char32_t>(keysym);
    }
    // Keysyms of other Unicode characters carry the code point with this bit.
    if ((keysym & 0xff000000) == 0x01000000) {
        // The low 24 bits can exceed Unicode's last code point or name a surrogate, which UTF-8
        // cannot encode, hence the checks. 0x010020ac gives 0x20ac; 0x01000007 gives 7 and is
        // refused.
        char32_t value = keysym & 0x00ffffff;
        if (value <= 0x10ffff && !(value >= 0xd800 && value <= 0xdfff) && value >= 0x20) {
            return value;
        }
    }
    return std::nullopt;
}

// The lead byte marks the length and each later byte carries six bits: 0xe9 becomes 0xc0 | 3 =
// 0xc3, then 0x80 | 0x29 = 0xa9. Nothing is checked here, so `c` must be a valid code point, as
// codePoint ensures.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

}  // namespace

std::optional<events::KeyCode> keyCodeForKeysym(std::uint32_t keysym, CommandModifier command) {
    for (const auto& key : kSpecialKeys) {
        if (key.keysym == keysym) {
            // The swap keeps left and right apart. It works on the code, not the keysym, so the
            // Menu key, listed as command, becomes option too.
            if (command == CommandModifier::alt) {
                switch (key.code) {
                    case events::keys::command:
                        return events::keys::option;
                    case events::keys::rightCommand:
                        return events::keys::rightOption;
                    case events::keys::option:
                        return events::keys::command;
                    case events::keys::rightOption:
                        return events::keys::rightCommand;
                    default:
                        break;
                }
            }
            return key.code;
        }
    }
    // Folds 'A' (0x41) to 'a' (0x61), so both levels of a letter key give one code. Other shifted
    // characters, such as '!', are looked up as they are.
    if (keysym >= 'A' && keysym <= 'Z') {
        keysym += 'a' - 'A';
    }
    if (keysym >= 0x20 && keysym <= 0x7e) {
        if (auto stroke = events::keyStrokeFor(static_cast<char32_t>(keysym))) {
            return stroke->keyCode;
        }
    }
    return std::nullopt;
}

std::string textForKeysym(std::uint32_t keysym) {
    // These keysyms lie outside what codePoint accepts, so without the switch the keys would type
    // nothing.
    switch (keysym) {
        case 0xff0d:
        case 0xff8d:
            return "\r";
        case 0xff09:
        case 0xfe20:
            return "\t";
        case 0xff1b:
            return "\x1b";
        case 0xff08:
            return "\x7f";
        default:
            break;
    }
    if (auto c = codePoint(keysym)) {
        return utf8(*c);
    }
    return {};
}

events::EventFlags modifierFlags(std::uint16_t state, CommandModifier command) {
    events::EventFlags flags = 0;
    if (state & xstate::shift) {
        flags |= events::maskShift;
    }
    if (state & xstate::control) {
        flags |= events::maskControl;
    }
    // The two bits always differ, so one modifier never sets both flags. With alt, a state of 0x08
    // (mod1) gives maskCommand; with super it gives maskAlternate.
    const std::uint16_t commandBit = command == CommandModifier::super ? xstate::mod4 : xstate::mod1;
    const std::uint16_t optionBit = command == CommandModifier::super ? xstate::mod1 : xstate::mod4;
    if (state & commandBit) {
        flags |= events::maskCommand;
    }
    if (state & optionBit) {
        flags |= events::maskAlternate;
    }
    return flags;
}

}  // namespace platform::x11ui
