/*
 * Splits a path text at its slashes into the non-empty components, edits that list and joins it
 * back with single slashes, so standardizing, appending and deleting tidy separators in the same
 * way. The split loses the leading slash, so callers that rebuild a path pass the absolute flag to
 * the join separately. The components are views into the caller's text and must not outlive it.
 * Tilde expansion asks the environment and the user database, and the folder test compares
 * std::filesystem components instead.
 */
#include "Platform/Foundation/FilePath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace platform::filePath {
namespace {

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Start may equal the size, as after "a/": that round finds an empty component, skips it and
    // ends the loop.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            // Adding 1 to npos would wrap to 0 and start over; the size moves the next start past
            // the end.
            slash = path.size();
        }
        if (slash > start) {
            parts.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return parts;
}

std::string join(bool absolute, const std::vector<std::string_view>& parts) {
    // No separator goes before the first part, so an absolute path without parts is "/" and not
    // "//".
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += '/';
        }
        out += parts[i];
    }
    return out;
}

std::optional<std::string> homeOf(std::string_view user) {
    if (user.empty()) {
        // An empty HOME counts as unset and falls through to the user database.
        if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
            return std::string(home);
        }
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            return std::string(entry->pw_dir);
        }
        return std::nullopt;
    }
    // getpwnam needs a terminated string, which a view into the path is not.
    std::string name(user);
    if (const passwd* entry = ::getpwnam(name.c_str()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string standardizing(std::string_view path) {
    const bool absolute = isAbsolute(path);
    std::vector<std::string_view> kept;
    for (auto part : splitComponents(path)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // A kept ".." cannot be cancelled by another: "../a/../../b" drops "a", then keeps a
            // second "..", giving "../../b".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(part);
            }
            continue;
        }
        kept.push_back(part);
    }
    return join(absolute, kept);
}

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    if (isAbsolute(path)) {
        out.emplace_back("/");
    }
    for (auto part : splitComponents(path)) {
        out.emplace_back(part);
    }
    return out;
}

std::string lastComponent(std::string_view path) {
    auto parts = splitComponents(path);
    if (!parts.empty()) {
        return std::string(parts.back());
    }
    return isAbsolute(path) ? "/" : "";
}

std::string appendingComponent(std::string_view path, std::string_view component) {
    auto parts = splitComponents(path);
    for (auto part : splitComponents(component)) {
        parts.push_back(part);
    }
    // The component's own leading slash counts when the path is empty: "" and "/b" give "/b", but
    // "a" and "/b" give "a/b".
    return join(isAbsolute(path) || (path.empty() && isAbsolute(component)), parts);
}

std::string deletingLastComponent(std::string_view path) {
    auto parts = splitComponents(path);
    if (!parts.empty()) {
        parts.pop_back();
    }
    return join(isAbsolute(path), parts);
}

std::string expandingTilde(std::string_view path) {
    if (path.empty() || path.front() != '~') {
        return std::string(path);
    }
    const std::size_t slash = path.find('/');
    // In "~zoe/x" the slash is at 4, so three characters after the tilde are the name. "~/x" and
    // "~" give an empty name, meaning the current user.
    const std::string_view user =
        path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    auto home = homeOf(user);
    if (!home) {
        return std::string(path);
    }
    std::string rest = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash));
    // A home of "/" followed by "/x" would give "//x".
    while (!home->empty() && home->back() == '/' && !rest.empty()) {
        // A bare "~" leaves the rest empty, so the loop does not run and a home of "/" stays "/".
        home->pop_back();
    }
    return *home + rest;
}

bool isWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto normalPath = path.lexically_normal();
    const auto normalFolder = folder.lexically_normal();
    auto pathPart = normalPath.begin();
    for (const auto& folderPart : normalFolder) {
        if (folderPart.empty()) {
            continue;  // a trailing separator
        }
        // The path may run out first, as "/" does against "/Applications". The root is a component
        // too, so a relative path does not match an absolute folder.
        if (pathPart == normalPath.end() || *pathPart != folderPart) {
            return false;
        }
        ++pathPart;
    }
    return true;
}

}  // namespace platform::filePath
