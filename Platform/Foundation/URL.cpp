/*
 * Builds URL values and derives new ones from a path held in percent-encoded form. Derivations
 * copy the components and replace only the path, so scheme, authority, query and fragment carry
 * over. Path readers go through `path()`, which decodes first, while path changes work on the
 * encoded text, so an escaped "/" (%2F) is not turned into a separator.
 */
#include "Platform/Foundation/URL.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "Platform/Foundation/FilePath.h"

namespace platform {
namespace {

std::string currentFolder() {
    // With a null buffer `getcwd` allocates the result by `malloc`, hence `std::free` as the
    // deleter.
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? std::string(folder.get()) : std::string("/");
}

bool endsWithSlash(std::string_view text) {
    return !text.empty() && text.back() == '/';
}

bool endsWithDirectoryReference(std::string_view path) {
    return endsWithSlash(path) || path == "." || path == ".." || path.ends_with("/.") ||
           path.ends_with("/..");
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

URL URL::fileURL(std::string_view path) {
    std::string absolute(path);
    if (!filePath::isAbsolute(absolute)) {
        absolute = filePath::appendingComponent(currentFolder(), absolute);
        // The slash is looked up in the argument, because joining drops it: "Tools/" must still
        // end in "/".
        if (endsWithSlash(path)) {
            absolute += '/';
        }
    }
    URLComponents components;
    components.setScheme("file");
    components.setPercentEncodedHost("");
    components.setPercentEncodedPath(percentEncodedPath(absolute));
    return URL(std::move(components));
}

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    auto components = URLComponents::parse(text);
    if (!components) {
        return std::nullopt;
    }
    return URL(std::move(*components));
}

bool URL::isFileURL() const {
    return components_.scheme() && equalsIgnoringAsciiCase(*components_.scheme(), "file");
}

std::string URL::path() const {
    std::string decoded = percentDecodedBytes(components_.percentEncodedPath());
    // The size check keeps the root: "/" is not reduced to an empty path.
    while (decoded.size() > 1 && endsWithSlash(decoded)) {
        decoded.pop_back();
    }
    return decoded;
}

URL URL::standardized() const {
    const std::string& encoded = components_.percentEncodedPath();
    if (encoded.empty()) {
        return *this;
    }
    std::string standard = filePath::standardizing(encoded);
    // A path ending in a dot component names a folder: "/a/b/.." standardizes to "/a" and becomes
    // "/a/".
    if (endsWithDirectoryReference(encoded) && !endsWithSlash(standard) && !standard.empty()) {
        standard += '/';
    }
    URLComponents components = components_;
    components.setPercentEncodedPath(std::move(standard));
    return URL(std::move(components));
}

std::vector<std::string> URL::pathComponents() const {
    return filePath::components(path());
}

std::string URL::lastPathComponent() const {
    return filePath::lastComponent(path());
}

// The component is plain text: a "%" in it becomes "%25", while a "/" stays a separator.
URL URL::appendingPathComponent(std::string_view component) const {
    std::string encoded =
        filePath::appendingComponent(components_.percentEncodedPath(), percentEncodedPath(component));
    if (components_.percentEncodedHost() && !filePath::isAbsolute(encoded)) {
        encoded.insert(encoded.begin(), '/');  // with an authority the path must start with "/"
    }
    if (endsWithSlash(component)) {
        encoded += '/';
    }
    URLComponents components = components_;
    components.setPercentEncodedPath(std::move(encoded));
    return URL(std::move(components));
}

URL URL::deletingLastPathComponent() const {
    std::string encoded = filePath::deletingLastComponent(components_.percentEncodedPath());
    if (encoded.empty()) {
        // An absolute path stays at the root; a relative one becomes "./", not an empty path.
        encoded = filePath::isAbsolute(components_.percentEncodedPath()) ? "/" : "./";
    } else if (!endsWithSlash(encoded)) {
        encoded += '/';
    }
    URLComponents components = components_;
    components.setPercentEncodedPath(std::move(encoded));
    return URL(std::move(components));
}

}  // namespace platform
