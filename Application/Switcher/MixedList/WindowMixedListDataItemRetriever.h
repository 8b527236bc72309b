#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowWorkspacesRetriever.h"

namespace velmar {

// Lists the window items of the tracked windows, most recently focused first, that pass a
// switcher's restrictions on process and desktop Space.
struct WindowMixedListDataItemRetriever {
    std::shared_ptr<SortedWindowDataStore> sortedWindowDataStore;
    std::shared_ptr<WindowWorkspacesRetriever> windowWorkspaceRetriever;

    // One item per admitted window, in the store's order, without matched ranges. An absent set
    // restricts nothing; an empty set admits nothing. A window is judged by its process's
    // identifier; the window server is asked for its Spaces only when `workspaces` is given and the
    // process test has passed. Each item is made once, in place: the caller may still adjust it before
    // it publishes it as a const item.
    std::vector<std::shared_ptr<WindowMixedListDataItem>> retrieve(
        const std::optional<std::set<Pid>>& pids,
        const std::optional<std::set<std::uint64_t>>& workspaces) const;
};

}  // namespace velmar
