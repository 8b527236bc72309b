#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parts of a URL (RFC 3986): scheme, authority (user, host, port), path, query and fragment.
// Parsing is strict: a text with a character that may not stand in its part (a blank, a non-ASCII
// byte, "<", a "%" not followed by two hexadecimal digits, a scheme not starting with a letter, a
// port that is not a number) is not a URL. Each part is kept as written (percent-encoded); the
// accessors without "percentEncoded" decode it.
namespace platform {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // absent for an item without "="

    bool operator==(const QueryItem&) const = default;
};

class URLComponents {
public:
    URLComponents() = default;

    // Nothing when the text is not a valid URL reference. The empty text gives empty components.
    static std::optional<URLComponents> parse(std::string_view text);

    const std::optional<std::string>& scheme() const { return scheme_; }
    // Present when the URL has an authority ("//…"), even an empty one as in "file:///a".
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    std::optional<std::string> host() const;
    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    const std::optional<std::string>& port() const { return port_; }
    const std::string& percentEncodedPath() const { return path_; }
    std::string path() const;
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    std::optional<std::string> query() const;
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }
    std::optional<std::string> fragment() const;

    // The query split at every "&"; each item split at its first "=" into name and value, both
    // percent-decoded ("+" stays "+"); an item without "=" has a name and no value; an empty piece
    // (as in "a&&b") is an item with an empty name and no value. Nothing when the URL has no query;
    // an empty list for an empty query ("http://host/?").
    std::optional<std::vector<QueryItem>> queryItems() const;

    // The URL text again: for parsed components exactly the text that was parsed.
    std::string string() const;

    // Builders used by URL; the part must already be percent-encoded where needed.
    void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }
    void setPercentEncodedHost(std::optional<std::string> host) { host_ = std::move(host); }
    void setPercentEncodedPath(std::string path) { path_ = std::move(path); }
    void setPercentEncodedQuery(std::optional<std::string> query) { query_ = std::move(query); }
    void setPercentEncodedFragment(std::optional<std::string> fragment) { fragment_ = std::move(fragment); }

    bool operator==(const URLComponents&) const = default;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> host_;
    std::optional<std::string> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Decodes %XX escapes; the bytes must form UTF-8, and an ill-formed sequence becomes U+FFFD.
std::string percentDecoded(std::string_view text);
// Decodes %XX escapes into raw bytes (file paths are bytes).
std::string percentDecodedBytes(std::string_view text);
// Escapes every byte except letters, digits, "-._~", the sub-delimiters "!$&'()*+,;=" and ":@/".
std::string percentEncodedPath(std::string_view path);

}  // namespace platform
