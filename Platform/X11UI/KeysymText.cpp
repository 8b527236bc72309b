/*
 * Turns an X11 keysym into the UTF-8 text its key types, keeping no state between calls. A switch
 * first settles the keys that type control characters; other keysyms pass through codePoint, which
 * finds a code point or nothing, and then utf8.
 */
#include "Platform/X11UI/KeysymText.h"

#include <optional>

namespace platform::x11ui {

namespace {

std::optional<char32_t> codePoint(std::uint32_t keysym) {
    // In these two ranges the keysym equals its Latin-1 code point; the gap between them holds DEL
    // and the C1 controls.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        return static_cast<char32_t>(keysym);
    }
    // Keysyms of other Unicode characters carry the code point with this bit.
    if ((keysym & 0xff000000) == 0x01000000) {
        char32_t value = keysym & 0x00ffffff;
        // utf8 encodes whatever it is given, so surrogates and values past 0x10ffff have to be
        // stopped here.
        if (value <= 0x10ffff && !(value >= 0xd800 && value <= 0xdfff) && value >= 0x20 &&
            !(value >= 0x7f && value < 0xa0)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // For 0x20ac the three bytes are 0xe0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2c: e2 82 ac.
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

std::string textForKeysym(std::uint32_t keysym) {
    switch (keysym) {
        case 0xff0d:  // Return
        case 0xff8d:  // keypad Enter
            return "\r";
        case 0xff09:  // Tab
        case 0xfe20:  // Shift-Tab
            return "\t";
        case 0xff1b:
            return "\x1b";
        case 0xff08:  // BackSpace: the platform's delete key
            return "\x7f";
        default:
            break;
    }
    if (auto c = codePoint(keysym)) {
        return utf8(*c);
    }
    return {};
}

}  // namespace platform::x11ui
