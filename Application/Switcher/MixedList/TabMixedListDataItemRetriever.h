#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowWorkspacesRetriever.h"

namespace velmar {

// Collects the tab items of the tracked windows, most recently focused window first, restricted by
// process and desktop Space exactly as window items are.
struct TabMixedListDataItemRetriever {
    std::shared_ptr<SortedWindowDataStore> sortedWindowDataStore;
    std::shared_ptr<WindowWorkspacesRetriever> windowWorkspaceRetriever;

    // One pair per admitted window that has a tab list (an empty list still gives a pair), with one
    // item per tab in the list's order.
    std::vector<std::pair<Window, std::vector<TabMixedListDataItem>>> retrieve(
        const std::optional<std::set<Pid>>& pids,
        const std::optional<std::set<std::uint64_t>>& workspaces) const;
};

}  // namespace velmar
