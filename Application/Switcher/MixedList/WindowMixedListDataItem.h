#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Application/Model/Process.h"
#include "Application/Model/Window.h"
#include "Application/Search/IndexRange.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"

namespace velmar {

// The switcher's entry for one open window: the window's record, its application's record, and the
// ranges of each text that the current query matched (absent until a search fills them).
//
// Both records are the shared, never-changed ones of the window model, so an item (and every copy a
// search makes of it to carry its ranges) costs two pointers for them, never a copy of the window or
// of the application's window list. The item is still a value: a retitled window is a new record,
// and an item made before keeps the old one.
struct WindowMixedListDataItem final : MixedListDataItem {
    enum class SearchableAttributeKey { processName, windowTitle };
    static std::string_view name(SearchableAttributeKey key);

    // An item without matched ranges. `process` and `window` are present (never null).
    WindowMixedListDataItem(ProcessRef process, WindowRef window)
        : process(std::move(process)), window(std::move(window)) {}
    WindowMixedListDataItem(ProcessRef process,
                            WindowRef window,
                            std::optional<IndexRanges> processNameMatchingIndices,
                            std::optional<IndexRanges> windowTitleMatchingIndices)
        : process(std::move(process)),
          window(std::move(window)),
          processNameMatchingIndices(std::move(processNameMatchingIndices)),
          windowTitleMatchingIndices(std::move(windowTitleMatchingIndices)) {}
    // The same from records of its own, shared from here on.
    WindowMixedListDataItem(ProcessRef process, Window window)
        : WindowMixedListDataItem(std::move(process), std::make_shared<const Window>(std::move(window))) {}
    WindowMixedListDataItem(ProcessRef process,
                            Window window,
                            std::optional<IndexRanges> processNameMatchingIndices,
                            std::optional<IndexRanges> windowTitleMatchingIndices)
        : WindowMixedListDataItem(std::move(process),
                                  std::make_shared<const Window>(std::move(window)),
                                  std::move(processNameMatchingIndices),
                                  std::move(windowTitleMatchingIndices)) {}
    WindowMixedListDataItem(Process process, Window window)
        : WindowMixedListDataItem(std::make_shared<const Process>(std::move(process)), std::move(window)) {}

    ProcessRef process;
    WindowRef window;
    std::optional<IndexRanges> processNameMatchingIndices;
    std::optional<IndexRanges> windowTitleMatchingIndices;

    // The window's title.
    std::string title() const override { return window->title; }
    // "processName" from the process's name and "windowTitle" from the window's title.
    SearchableAttributes searchableAttributes() const override;
    double weight() const override { return 1.1; }
    double bonus() const override { return 0.5; }
};

}  // namespace velmar
