#pragma once

#include <filesystem>
#include <string_view>

namespace velmar {

// Whether `path` is `folder` or lies inside it, compared by whole path components (so
// "/Applications Old/X.app" is not inside "/Applications").
inline bool isWithinFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.lexically_normal();
    auto f = folder.lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi) {
        if (fi->empty()) {
            continue;  // a trailing separator
        }
        if (pi == p.end() || *pi != *fi) {
            return false;
        }
        ++pi;
    }
    return true;
}

inline bool hasComponent(const std::filesystem::path& path, std::string_view component) {
    for (const auto& part : path) {
        if (part == component) {
            return true;
        }
    }
    return false;
}

}  // namespace velmar
