#pragma once

#include <filesystem>
#include <string_view>

namespace velmar {

// Whether one whole component of `path` is `component`.
inline bool hasComponent(const std::filesystem::path& path, std::string_view component) {
    for (const auto& part : path) {
        if (part == component) {
            return true;
        }
    }
    return false;
}

}  // namespace velmar
