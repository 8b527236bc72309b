/*
 * Builds new entries from the store's records at every call, so a list already returned keeps its
 * contents when the store changes later. An empty store gives an empty list.
 */
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItemRetriever.h"

namespace velmar {

std::vector<InstalledApplicationMixedListDataItem> InstalledApplicationMixedListDataItemRetriever::retrieve()
    const {
    const auto installedApplications = installedApplicationStore->installedApplications;
    std::vector<InstalledApplicationMixedListDataItem> items;
    items.reserve(installedApplications.size());
    for (const auto& installedApplication : installedApplications) {
        items.emplace_back(installedApplication);
    }
    return items;
}

}  // namespace velmar
