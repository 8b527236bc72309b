/*
 * Turns the report's stored fields into two forms: a one-line text and a keyed dictionary. The
 * text goes through quoted(), so window titles and process names stay on one line and inside their
 * quotes, while the dictionary carries the same fields unescaped with their own types.
 */
#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEvent.h"

#include <cstdio>

namespace velmar {

// A title a"b comes out as "a\"b". Backslashes are doubled too, so an escape written here can't be
// confused with a backslash already in the text.
std::string UserReportedExtraneousWindowErrorEvent::quoted(const std::string& text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, count
                // as below 0x20 and be escaped, breaking non-ASCII titles.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string UserReportedExtraneousWindowErrorEvent::message() const {
    return "UserReportedExtraneousWindow window=" + quoted(windowTitle) + " process=" + quoted(processName);
}

analytics::ErrorUserInfo UserReportedExtraneousWindowErrorEvent::userInfo() const {
    return {{"windowTitle", windowTitle},   {"accessibilityAttributes", accessibilityAttributes},
            {"cgWindowInfo", cgWindowInfo}, {"windowID", windowID},
            {"processPID", processPID},     {"processName", processName}};
}

}  // namespace velmar
