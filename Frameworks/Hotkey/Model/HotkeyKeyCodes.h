#pragma once

#include <cstdint>

namespace hotkey::keycodes {

// Virtual key codes of keys the framework treats specially, and of keys without a character of
// their own, with the platform's values.
inline constexpr std::int64_t tab = 48;
inline constexpr std::int64_t space = 49;
inline constexpr std::int64_t returnKey = 36;
inline constexpr std::int64_t keypadEnter = 76;
inline constexpr std::int64_t escape = 53;
inline constexpr std::int64_t deleteBackward = 51;  // labelled Delete, or Backspace
inline constexpr std::int64_t deleteForward = 117;
inline constexpr std::int64_t home = 115;
inline constexpr std::int64_t end = 119;
inline constexpr std::int64_t pageUp = 116;
inline constexpr std::int64_t pageDown = 121;
inline constexpr std::int64_t help = 114;
inline constexpr std::int64_t leftArrow = 123;
inline constexpr std::int64_t rightArrow = 124;
inline constexpr std::int64_t downArrow = 125;
inline constexpr std::int64_t upArrow = 126;

// The platform's keyboards number their keys 0 to 127; a stored hotkey with any other key code can
// never be pressed.
inline constexpr std::int64_t highestKeyCode = 127;
constexpr bool isKeyCode(std::int64_t keycode) {
    return keycode >= 0 && keycode <= highestKeyCode;
}

// F1 to F20, in order.
inline constexpr std::int64_t functionKeys[20] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                  103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

// The number of the function key (1 for F1), or 0 for any other key.
constexpr int functionKeyNumber(std::int64_t keycode) {
    for (int index = 0; index < 20; ++index) {
        if (functionKeys[index] == keycode) {
            return index + 1;
        }
    }
    return 0;
}

}  // namespace hotkey::keycodes
