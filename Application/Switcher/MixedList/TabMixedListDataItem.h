#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Application/Model/Process.h"
#include "Application/Model/Tab.h"
#include "Application/Model/Window.h"
#include "Application/Search/IndexRange.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"

namespace velmar {

// The switcher's entry for one browser tab of a tracked window; pressed when chosen. The application
// record is the shared one that came with the window.
struct TabMixedListDataItem final : MixedListDataItem {
    enum class SearchableAttributeKey { processName, tabTitle };
    static std::string_view name(SearchableAttributeKey key);

    // An item without matched ranges. `process` is present (never null).
    TabMixedListDataItem(ProcessRef process, Window window, Tab tab)
        : process(std::move(process)), window(std::move(window)), tab(std::move(tab)) {}
    // The same from a record of its own, shared from here on.
    TabMixedListDataItem(Process process, Window window, Tab tab)
        : TabMixedListDataItem(std::make_shared<const Process>(std::move(process)),
                               std::move(window),
                               std::move(tab)) {}
    TabMixedListDataItem(ProcessRef process,
                         Window window,
                         Tab tab,
                         std::optional<IndexRanges> processNameMatchingIndices,
                         std::optional<IndexRanges> tabTitleMatchingIndices)
        : process(std::move(process)),
          window(std::move(window)),
          tab(std::move(tab)),
          processNameMatchingIndices(std::move(processNameMatchingIndices)),
          tabTitleMatchingIndices(std::move(tabTitleMatchingIndices)) {}

    ProcessRef process;
    Window window;
    Tab tab;
    std::optional<IndexRanges> processNameMatchingIndices;
    std::optional<IndexRanges> tabTitleMatchingIndices;

    // The tab's title.
    std::string title() const override { return tab.title; }
    // "processName" from the process's name and "tabTitle" from the tab's title.
    SearchableAttributes searchableAttributes() const override;
    double weight() const override { return 1.1; }
    double bonus() const override { return 0.5; }
};

}  // namespace velmar
