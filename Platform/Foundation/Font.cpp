/*
 * Writes a font as one line of text, with std::to_chars giving the shortest digits that read back
 * exactly, whatever the locale.
 */
#include "Platform/Foundation/Font.h"

#include <charconv>

namespace platform {
namespace {

void appendFontNumber(std::string& out, double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // No terminator is written, so the returned pointer marks the end.
    out.append(buffer, result.ptr);
}

}  // namespace

std::string Font::description() const {
    std::string out = family_ + " ";
    appendFontNumber(out, size_);
    out += " weight ";
    appendFontNumber(out, weight_);
    return out;
}

}  // namespace platform
