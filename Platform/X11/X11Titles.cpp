/*
 * Turns the raw bytes of a title into one line of UTF-8: a cut-off last character is dropped
 * first, then a single pass folds control characters and widens Latin-1.
 */
#include "Platform/X11/X11Titles.h"

namespace platform::x11 {

namespace {

// The length of `bytes` without an incomplete UTF-8 sequence at its end.
std::size_t completeUtf8Length(std::string_view bytes) {
    std::size_t start = bytes.size();
    // The last sequence begins at most three bytes back.
    for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0u) != 0x80u) {
            start = bytes.size() - back;
            break;
        }
    }
    // Empty input, or four continuation bytes in a row: there is no lead byte to judge by, so
    // nothing is cut.
    if (start == bytes.size()) {
        return bytes.size();
    }
    const auto lead = static_cast<unsigned char>(bytes[start]);
    const std::size_t need = lead < 0x80u ? 1 : (lead & 0xE0u) == 0xC0u ? 2 : (lead & 0xF0u) == 0xE0u ? 3 : 4;
    return bytes.size() - start >= need ? bytes.size() : start;
}

}  // namespace

std::string titleText(std::string_view bytes, bool latin1) {
    if (!latin1) {
        bytes = bytes.substr(0, completeUtf8Length(bytes));
    }
    std::string text;
    text.reserve(bytes.size());
    bool pendingSpace = false;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20u || byte == 0x7Fu) {
            // The space is only noted, and written before the next visible byte; so a run gives
            // one, and a leading or trailing run none: "\tA\r\nB\n" becomes "A B".
            pendingSpace = !text.empty();
            continue;
        }
        if (pendingSpace) {
            text.push_back(' ');
            pendingSpace = false;
        }
        if (latin1 && byte >= 0x80u) {
            // Latin-1 codes equal Unicode's, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0u | (byte >> 6)));
            text.push_back(static_cast<char>(0x80u | (byte & 0x3Fu)));
        } else {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace platform::x11
