#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/URLComponents.h"

// A URL: a web address parsed from text, or a file URL made from a path. Two URLs are equal when
// their texts (`absoluteString`) are equal, exactly; `standardized()` first when "." and ".."
// components should not count.
namespace platform {

class URL {
public:
    // A file URL of an absolute path; a relative path is taken from the current folder. The path
    // is percent-encoded where it must be ("/My Apps/x" is "file:///My%20Apps/x").
    static URL fileURL(std::string_view path);

    // Nothing when the text is empty or not a valid URL (see URLComponents).
    static std::optional<URL> parse(std::string_view text);

    const URLComponents& components() const { return components_; }
    std::optional<std::string> scheme() const { return components_.scheme(); }
    std::optional<std::string> host() const { return components_.host(); }
    // The query and the fragment as written (percent-encoded); `components().queryItems()` decodes.
    std::optional<std::string> query() const { return components_.percentEncodedQuery(); }
    std::optional<std::string> fragment() const { return components_.percentEncodedFragment(); }
    bool isFileURL() const;

    // The decoded path without a trailing "/" (except the root "/"): "/Applications/Editor.app".
    // Bytes of a file path are returned as they are.
    std::string path() const;
    std::string absoluteString() const { return components_.string(); }

    // The URL with its path standardized lexically (see path::standardizing); a trailing "/"
    // stays.
    URL standardized() const;

    // The components of `path()`, the root "/" first: {"/", "Applications", "Editor.app"}.
    std::vector<std::string> pathComponents() const;
    std::string lastPathComponent() const;
    URL appendingPathComponent(std::string_view component) const;
    URL deletingLastPathComponent() const;

    bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }

private:
    explicit URL(URLComponents components) : components_(std::move(components)) {}

    URLComponents components_;
};

}  // namespace platform
