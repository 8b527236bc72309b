#pragma once

#include <memory>
#include <vector>

#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"

namespace velmar {

// Turns the records of the installed-application store into switcher entries.
class InstalledApplicationMixedListDataItemRetriever {
public:
    explicit InstalledApplicationMixedListDataItemRetriever(
        std::shared_ptr<InstalledApplicationStore> installedApplicationStore)
        : installedApplicationStore(std::move(installedApplicationStore)) {}

    // One entry per record, in the store's order, without matched ranges.
    std::vector<InstalledApplicationMixedListDataItem> retrieve() const;

    std::shared_ptr<InstalledApplicationStore> installedApplicationStore;
};

}  // namespace velmar
