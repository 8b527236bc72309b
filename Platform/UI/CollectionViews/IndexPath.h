#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The position of an item in a collection view: its section and its item number in the section.
namespace platform::ui {

struct IndexPath {
    int section = 0;
    int item = 0;

    static IndexPath forItem(int item, int section = 0) { return IndexPath{section, item}; }

    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;

    // "[0, 3]"
    std::string description() const {
        return "[" + std::to_string(section) + ", " + std::to_string(item) + "]";
    }
};

}  // namespace platform::ui

template <>
struct std::hash<platform::ui::IndexPath> {
    std::size_t operator()(const platform::ui::IndexPath& path) const noexcept {
        return std::hash<long long>()((static_cast<long long>(path.section) << 32) ^ path.item);
    }
};
