#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Application/Model/InstalledApplication.h"
#include "Application/Search/IndexRange.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"

namespace velmar {

// The switcher's entry for an installed application that is not running, launched when chosen.
struct InstalledApplicationMixedListDataItem final : MixedListDataItem {
    enum class SearchableAttributeKey { applicationName };
    static std::string_view name(SearchableAttributeKey key);

    // An item without matched ranges.
    explicit InstalledApplicationMixedListDataItem(InstalledApplication installedApplication)
        : installedApplication(std::move(installedApplication)) {}
    InstalledApplicationMixedListDataItem(InstalledApplication installedApplication,
                                          std::optional<IndexRanges> applicationNameMatchingIndices)
        : installedApplication(std::move(installedApplication)),
          applicationNameMatchingIndices(std::move(applicationNameMatchingIndices)) {}

    InstalledApplication installedApplication;
    std::optional<IndexRanges> applicationNameMatchingIndices;

    // The application's name.
    std::string title() const override { return installedApplication.name; }
    // "applicationName" from the application's name.
    SearchableAttributes searchableAttributes() const override;
    double weight() const override { return 1.0; }
    // 0.2 for an application directly in the top-level Applications folder (the second component
    // of its standardized path is exactly "Applications"), else 0.
    double bonus() const override;
};

}  // namespace velmar
