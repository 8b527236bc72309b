/*
 * Walks the store's windows in their given order and turns each admitted window's tabs into items,
 * keeping window and tab order. The process filter runs first, then the Space filter, then the
 * check for a tab list.
 */
#include "Application/Switcher/MixedList/TabMixedListDataItemRetriever.h"

#include <algorithm>

namespace velmar {

std::vector<std::pair<Window, std::vector<TabMixedListDataItem>>> TabMixedListDataItemRetriever::retrieve(
    const std::optional<std::set<Pid>>& pids,
    const std::optional<std::set<std::uint64_t>>& workspaces) const {
    std::vector<std::pair<Window, std::vector<TabMixedListDataItem>>> pairs;
    for (const auto& [process, window] : sortedWindowDataStore->sortedWindows()) {
        if (pids && !pids->contains(process->pid)) {
            continue;
        }
        // An absent set admits every window without asking for its Spaces, while an empty set
        // admits none. One shared Space is enough: a window on 3 and 5 passes a filter of {5}.
        if (workspaces) {
            auto spaces = windowWorkspaceRetriever->workspaces(window->windowID);
            bool onAdmittedSpace = std::any_of(spaces.begin(), spaces.end(), [&](std::uint64_t space) {
                return workspaces->contains(space);
            });
            if (!onAdmittedSpace) {
                continue;
            }
        }
        if (!window->tabs) {
            continue;
        }
        std::vector<TabMixedListDataItem> items;
        items.reserve(window->tabs->size());
        for (const auto& tab : *window->tabs) {
            items.emplace_back(process, *window, tab);
        }
        pairs.emplace_back(*window, std::move(items));
    }
    return pairs;
}

}  // namespace velmar
