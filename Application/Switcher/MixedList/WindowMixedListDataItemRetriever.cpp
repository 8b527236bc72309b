/*
 * Filters the store's ordered list in a single pass, testing the process identifier first so that
 * a window it rejects costs no question to the window server.
 */
#include "Application/Switcher/MixedList/WindowMixedListDataItemRetriever.h"

#include <algorithm>

namespace velmar {

std::vector<std::shared_ptr<WindowMixedListDataItem>> WindowMixedListDataItemRetriever::retrieve(
    const std::optional<std::set<Pid>>& pids,
    const std::optional<std::set<std::uint64_t>>& workspaces) const {
    std::vector<std::shared_ptr<WindowMixedListDataItem>> items;
    auto sorted = sortedWindowDataStore->sortedWindows();
    items.reserve(sorted.size());
    for (auto& [process, window] : sorted) {
        if (pids && !pids->contains(process->pid)) {
            continue;
        }
        if (workspaces) {
            auto spaces = windowWorkspaceRetriever->workspaces(window->windowID);
            // A window without any reported Space yields false here, so even a non-empty set drops
            // it.
            bool onAdmittedSpace = std::any_of(spaces.begin(), spaces.end(), [&](std::uint64_t space) {
                return workspaces->contains(space);
            });
            if (!onAdmittedSpace) {
                continue;
            }
        }
        // The references are moved out of the local list, whose pair is not read again.
        items.push_back(std::make_shared<WindowMixedListDataItem>(std::move(process), std::move(window)));
    }
    return items;
}

}  // namespace velmar
