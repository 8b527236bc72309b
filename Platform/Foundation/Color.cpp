/*
 * Writes a colour as text, one component after another through a shared number helper.
 */
#include "Platform/Foundation/Color.h"

#include <charconv>

namespace platform {
namespace {

void appendNumber(std::string& out, double value) {
    char buffer[64];
    // Without a precision this gives the shortest digits that read back equal: 0.5 as 0.5, 1.0 as
    // 1.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string Color::description() const {
    std::string out = "rgba(";
    appendNumber(out, red_);
    out += ", ";
    appendNumber(out, green_);
    out += ", ";
    appendNumber(out, blue_);
    out += ", ";
    appendNumber(out, alpha_);
    out += ")";
    return out;
}

}  // namespace platform
