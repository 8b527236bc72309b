#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Model/WindowBuilder.h"
#include "Platform/Foundation/URL.h"

namespace velmar {
namespace {

std::optional<std::string> standardizedPath(const std::string& urlText) {
    auto url = platform::URL::parse(urlText);
    if (!url) {
        return std::nullopt;
    }
    return url->standardized().path();
}

// A window item is shown through its tabs when a tab's window is the same window: same window
// number, or the tab's window has an element equal to the item's. An item without an element never
// matches.
bool isShownAsTabs(const WindowMixedListDataItem& item,
                   const std::vector<std::pair<Window, std::vector<TabMixedListDataItem>>>& tabs) {
    if (!item.window->element) {
        return false;
    }
    for (const auto& [window, tabItems] : tabs) {
        for (const auto& tabItem : tabItems) {
            if (item.window->windowID == tabItem.window.windowID ||
                (tabItem.window.element && *tabItem.window.element == *item.window->element)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

MixedListDataItems FilteredMixedListDataItemsRetriever::retrieve(const ItemTypes& types,
                                                                 const ItemFilters& filters) const {
    // 1. Process restriction.
    std::optional<std::set<Pid>> pids;
    std::optional<Pid> namedPid;
    for (const auto& filter : filters) {
        // Should a set ever name several processes, the smallest identifier decides, so that the
        // answer does not depend on the set's order.
        if (filter.kind() == ItemFilter::Case::applicationWithPid &&
            (!namedPid || *filter.pid() < *namedPid)) {
            namedPid = *filter.pid();
        }
    }
    if (namedPid) {
        pids = std::set<Pid>{*namedPid};
    } else if (filters.contains(ItemFilter::activeApplication())) {
        pids = std::set<Pid>{};
        if (activeApplicationRetriever->activeApplication) {
            pids->insert(activeApplicationRetriever->activeApplication->processIdentifier());
        }
    }

    // 2. Space restriction.
    std::optional<std::set<std::uint64_t>> spaces;
    if (filters.contains(ItemFilter::activeWorkspaces())) {
        spaces = activeWorkspacesRetriever->activeWorkspaces();
    }

    // 3. Windows, an empty title replaced by the process's name.
    std::vector<std::shared_ptr<WindowMixedListDataItem>> windowItems;
    if (types.contains(ItemType::window)) {
        windowItems = windowMixedListDataItemRetriever->retrieve(pids, spaces);
        for (auto& item : windowItems) {
            if (item->window->title.empty()) {
                item->window = std::make_shared<const Window>(copy(*item->window, item->process->name));
            }
        }
    }

    // 4. Tabs.
    std::vector<std::pair<Window, std::vector<TabMixedListDataItem>>> tabPairs;
    if (types.contains(ItemType::tab)) {
        tabPairs = tabMixedListDataItemRetriever->retrieve(pids, spaces);
    }

    // The running applications' bundles, for step 6.
    std::vector<std::string> runningPaths;
    if (types.contains(ItemType::application)) {
        for (const auto& item : windowItems) {
            if (item->process->bundleURL) {
                if (auto path = standardizedPath(*item->process->bundleURL)) {
                    runningPaths.push_back(std::move(*path));
                }
            }
        }
    }

    MixedListDataItems items;
    items.reserve(windowItems.size());
    // 5. Windows shown as tabs are left out.
    for (auto& item : windowItems) {
        if (!isShownAsTabs(*item, tabPairs)) {
            items.push_back(std::move(item));
        }
    }
    for (const auto& [window, tabItems] : tabPairs) {
        for (const auto& tabItem : tabItems) {
            items.push_back(std::make_shared<const TabMixedListDataItem>(tabItem));
        }
    }

    // 6. Installed applications that no listed window's process is running.
    if (types.contains(ItemType::application)) {
        for (auto& application : installedApplicationMixedListDataItemRetriever->retrieve()) {
            auto path = standardizedPath(application.installedApplication.url);
            bool running =
                path && std::find(runningPaths.begin(), runningPaths.end(), *path) != runningPaths.end();
            if (!running) {
                items.push_back(
                    std::make_shared<const InstalledApplicationMixedListDataItem>(std::move(application)));
            }
        }
    }
    return items;
}

rx::Single<MixedListDataItems> FilteredMixedListDataItemsRetriever::retrieveSingle(
    const ItemTypes& types,
    const ItemFilters& filters) const {
    // The retrievers are shared and never change; the single keeps copies of them, not this object.
    auto retriever = std::make_shared<const FilteredMixedListDataItemsRetriever>(*this);
    return rx::Single<MixedListDataItems>::create([retriever, types, filters](const auto& observer) {
        observer.onSuccess(retriever->retrieve(types, filters));
        return rx::Disposable();
    });
}

}  // namespace velmar
