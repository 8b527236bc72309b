#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <variant>

namespace velmar {

// One restriction of what a switcher lists; the filters of one set apply together. Filters narrow
// windows and tabs; installed applications are never filtered.
class ItemFilter {
public:
    using SpaceID = std::uint64_t;

    // Windows and tabs of the process with this identifier.
    static ItemFilter applicationWithPid(std::int32_t pid) {
        return ItemFilter(Storage(std::in_place_index<0>, pid));
    }
    // Declared, compared and hashed; the retrieval does not consult it.
    static ItemFilter workspaces(std::set<SpaceID> spaces) {
        return ItemFilter(Storage(std::in_place_index<1>, std::move(spaces)));
    }
    // Windows and tabs of the application recorded as active when the switcher opened.
    static ItemFilter activeApplication() {
        return ItemFilter(Storage(std::in_place_index<2>, ActiveApplication{}));
    }
    // Windows and tabs on a Space that some display shows.
    static ItemFilter activeWorkspaces() {
        return ItemFilter(Storage(std::in_place_index<3>, ActiveWorkspaces{}));
    }

    enum class Case { applicationWithPid, workspaces, activeApplication, activeWorkspaces };
    Case kind() const { return static_cast<Case>(storage_.index()); }

    // The payloads; null for the other cases.
    const std::int32_t* pid() const { return std::get_if<0>(&storage_); }
    const std::set<SpaceID>* spaces() const { return std::get_if<1>(&storage_); }

    // Same case and, where there is one, equal payload.
    bool operator==(const ItemFilter& other) const { return storage_ == other.storage_; }

    // The identifier for applicationWithPid, the set's hash for workspaces, 0 for activeApplication
    // and 1 for activeWorkspaces.
    std::size_t hash() const;

private:
    struct ActiveApplication {
        bool operator==(const ActiveApplication&) const = default;
    };
    struct ActiveWorkspaces {
        bool operator==(const ActiveWorkspaces&) const = default;
    };
    using Storage = std::variant<std::int32_t, std::set<SpaceID>, ActiveApplication, ActiveWorkspaces>;

    explicit ItemFilter(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

}  // namespace velmar

template <>
struct std::hash<velmar::ItemFilter> {
    std::size_t operator()(const velmar::ItemFilter& filter) const { return filter.hash(); }
};

namespace velmar {
using ItemFilters = std::unordered_set<ItemFilter>;
}  // namespace velmar
