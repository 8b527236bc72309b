/*
 * Splits a URL text into its parts, checks each one, and joins them again. Parsing eats a view of
 * the text from the left (scheme, authority, path, query, fragment), so each step relies on the
 * one before having removed its part. Parts are stored still encoded and decoded only when read.
 * An absent part differs from an empty one, which lets `string()` put back exactly the delimiters
 * that were there.
 */
#include "Platform/Foundation/URLComponents.h"

#include "Platform/Foundation/Unicode.h"

namespace platform {
namespace {

// Explicit ASCII ranges do not depend on the locale, and bytes from 0x80 up fail whether `char` is
// signed or not.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked `isHexDigit`; any other character gives a meaningless number. Both
// 'c' and 'C' give 12.
int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}
// Used by the parser and by `percentEncodedPath`, so encoded paths pass the parser's check. "%" is
// left out: the parser handles escapes itself and the encoder must escape it. "/" is added by the
// callers.
bool isPathCharacter(char c) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@';
}

// Every character is allowed by `allowed` or starts a well-formed percent escape.
template <typename Allowed>
bool isValidPart(std::string_view part, Allowed allowed) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%') {
            // Both digits must lie inside the part: for "%4" the index 0 + 2 reaches the size 2
            // and the part is refused.
            if (i + 2 >= part.size() || !isHexDigit(part[i + 1]) || !isHexDigit(part[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!allowed(part[i])) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front())) {
        return false;
    }
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool isValidPort(std::string_view port) {
    for (char c : port) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Lenient where `parse` is strict: a "%" without two hexadecimal digits is copied as it is. One
// pass only, so "%2541" gives "%41" and not "A".
std::string percentDecodedBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            // "%41" is 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percentDecoded(std::string_view text) {
    std::string bytes = percentDecodedBytes(text);
    if (text::isValidUtf8(bytes)) {
        return bytes;
    }
    // Rebuilds the text one code point at a time to replace the ill-formed sequences. The loop
    // ends only because `byteCount` moves `i` forward, so it must be at least 1 for those
    // sequences too.
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        auto decoded = text::decodeUtf8(bytes, i);
        text::appendUtf8(out, decoded.codePoint);
        i += decoded.byteCount;
    }
    return out;
}

// Takes unencoded text; encoding twice changes it, as "%20" becomes "%2520".
std::string percentEncodedPath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (isPathCharacter(c) || c == '/') {
            out += c;
        } else {
            // Unsigned, so that the shift gives an index from 0 to 15: the byte 0xC3 becomes
            // "%C3". A negative `char` would index before the table.
            auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    URLComponents components;
    std::string_view rest = text;

    // In "/a:b" the "/" is found first, so the colon belongs to the path and there is no scheme.
    const std::size_t schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        // A colon before any "/", "?" or "#" ends a scheme; a relative reference may not have one
        // in its first segment, so an invalid scheme makes the whole text invalid.
        auto scheme = rest.substr(0, schemeEnd);
        if (!isValidScheme(scheme)) {
            return std::nullopt;
        }
        components.scheme_ = std::string(scheme);
        rest.remove_prefix(schemeEnd + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        // `find_first_of` gives `npos` when nothing follows the authority; `min` turns that into
        // the end of the text.
        const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
        std::string_view authority = rest.substr(0, authorityEnd);
        rest.remove_prefix(authorityEnd);

        // The last "@" ends the user part. An earlier one is then inside the user, where it is not
        // allowed, so "a@b@c" is refused.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            auto user = authority.substr(0, at);
            if (!isValidPart(user, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; })) {
                return std::nullopt;
            }
            components.user_ = std::string(user);
            authority.remove_prefix(at + 1);
        }
        std::string_view host;
        std::optional<std::string_view> port;
        // A bracketed address holds colons of its own, so the port is sought only after "]":
        // "[::1]:8080" gives the host "[::1]" and the port "8080".
        if (!authority.empty() && authority.front() == '[') {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            host = authority.substr(0, close + 1);
            auto literal = authority.substr(1, close - 1);
            if (literal.empty() ||
                !isValidPart(literal,
                             [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }) ||
                literal.find('%') != std::string_view::npos) {
                return std::nullopt;
            }
            auto after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':') {
                    return std::nullopt;
                }
                port = after.substr(1);
            }
        } else {
            // Without a colon `substr(0, npos)` takes the whole authority. With several, as in
            // "a:b:80", the host "a:b" fails the check below.
            const std::size_t colon = authority.rfind(':');
            host = authority.substr(0, colon);
            if (colon != std::string_view::npos) {
                port = authority.substr(colon + 1);
            }
            if (!isValidPart(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); })) {
                return std::nullopt;
            }
        }
        if (port && !isValidPort(*port)) {
            return std::nullopt;
        }
        // Set even for an empty authority; `string()` writes "//", the user and the port only when
        // a host is present.
        components.host_ = std::string(host);
        if (port) {
            components.port_ = std::string(*port);
        }
    }

    const std::size_t pathEnd = std::min(rest.find_first_of("?#"), rest.size());
    auto path = rest.substr(0, pathEnd);
    if (!isValidPart(path, [](char c) { return isPathCharacter(c) || c == '/'; })) {
        return std::nullopt;
    }
    components.path_ = std::string(path);
    rest.remove_prefix(pathEnd);

    // "#" is not included, so a second "#" in the fragment makes the text invalid.
    auto isQueryCharacter = [](char c) { return isPathCharacter(c) || c == '/' || c == '?'; };
    if (!rest.empty() && rest.front() == '?') {
        rest.remove_prefix(1);
        const std::size_t queryEnd = std::min(rest.find('#'), rest.size());
        auto query = rest.substr(0, queryEnd);
        if (!isValidPart(query, isQueryCharacter)) {
            return std::nullopt;
        }
        components.query_ = std::string(query);
        rest.remove_prefix(queryEnd);
    }
    // What is left here is either empty or starts with "#", since the path and the query both stop
    // there.
    if (!rest.empty() && rest.front() == '#') {
        rest.remove_prefix(1);
        if (!isValidPart(rest, isQueryCharacter)) {
            return std::nullopt;
        }
        components.fragment_ = std::string(rest);
    }
    return components;
}

std::optional<std::string> URLComponents::host() const {
    if (!host_) {
        return std::nullopt;
    }
    return percentDecoded(*host_);
}

std::string URLComponents::path() const {
    return percentDecoded(path_);
}

// For display rather than splitting: once decoded, an escaped "&" looks like a separator.
// `queryItems()` works from the encoded text instead.
std::optional<std::string> URLComponents::query() const {
    if (!query_) {
        return std::nullopt;
    }
    return percentDecoded(*query_);
}

std::optional<std::string> URLComponents::fragment() const {
    if (!fragment_) {
        return std::nullopt;
    }
    return percentDecoded(*fragment_);
}

std::optional<std::vector<QueryItem>> URLComponents::queryItems() const {
    if (!query_) {
        return std::nullopt;
    }
    std::vector<QueryItem> items;
    // Without this return the loop would add one item with an empty name.
    if (query_->empty()) {
        return items;
    }
    std::string_view rest = *query_;
    for (;;) {
        const std::size_t ampersand = rest.find('&');
        auto piece = rest.substr(0, ampersand);
        QueryItem item;
        // Split before decoding, so "%26" and "%3D" end up as plain characters in a name or value.
        if (auto equals = piece.find('='); equals != std::string_view::npos) {
            item.name = percentDecoded(piece.substr(0, equals));
            item.value = percentDecoded(piece.substr(equals + 1));
        } else {
            item.name = percentDecoded(piece);
        }
        items.push_back(std::move(item));
        // Checked after the piece is added, so a trailing "&" still yields a last, empty item.
        if (ampersand == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(ampersand + 1);
    }
    return items;
}

std::string URLComponents::string() const {
    std::string out;
    if (scheme_) {
        out += *scheme_;
        out += ':';
    }
    if (host_) {
        out += "//";
        if (user_) {
            out += *user_;
            out += '@';
        }
        out += *host_;
        if (port_) {
            out += ':';
            out += *port_;
        }
    }
    out += path_;
    if (query_) {
        out += '?';
        out += *query_;
    }
    if (fragment_) {
        out += '#';
        out += *fragment_;
    }
    return out;
}

}  // namespace platform
