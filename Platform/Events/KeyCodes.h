#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Events/Event.h"

// Virtual key codes of the keyboard (US layout) and the text each key types.
namespace platform::events {

namespace keys {
inline constexpr KeyCode a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, z = 6, x = 7, c = 8, v = 9, b = 11, q = 12,
                         w = 13, e = 14, r = 15, y = 16, t = 17, o = 31, u = 32, i = 34, p = 35, l = 37,
                         j = 38, k = 40, n = 45, m = 46;
inline constexpr KeyCode returnKey = 36, tab = 48, space = 49, grave = 50, deleteKey = 51, escape = 53;
inline constexpr KeyCode rightCommand = 54, command = 55, shift = 56, capsLock = 57, option = 58,
                         control = 59, rightShift = 60, rightOption = 61, rightControl = 62;
inline constexpr KeyCode leftArrow = 123, rightArrow = 124, downArrow = 125, upArrow = 126;
}  // namespace keys

// A key by its name: letters and digits ("a", "7"), "tab", "space", "return", "escape", "delete",
// "left", "right", "up", "down", "home", "end", "pageUp", "pageDown", the modifiers "command", "shift",
// "option", "control" (and "rightCommand", ...), and punctuation by character ("-", "/", ...).
std::optional<KeyCode> keyCodeNamed(std::string_view name);
std::string keyName(KeyCode keyCode);

// The modifier flag a modifier key holds; 0 for other keys.
EventFlags modifierFlagOfKey(KeyCode keyCode);
// The left-hand key of one modifier flag.
std::optional<KeyCode> keyOfModifierFlag(EventFlags flag);

// The key (and whether Shift is needed) that types one character; nothing for characters the
// layout has no key for.
struct KeyStroke {
    KeyCode keyCode;
    bool shift;
};
std::optional<KeyStroke> keyStrokeFor(char32_t character);
// The text a key types with or without Shift; empty for keys that type nothing.
std::string charactersFor(KeyCode keyCode, bool shift);

}  // namespace platform::events
