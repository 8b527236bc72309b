#pragma once

#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItemRetriever.h"
#include "Support/Rx/BehaviorSubject.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The reporter's list: every tracked window, most recently focused first, read afresh each time
// `subject` emits (once for each subscriber at once, then on each value put in), on the main thread.
class ExtraneousWindowReporterViewModel {
public:
    using Items = std::vector<std::shared_ptr<const WindowMixedListDataItem>>;

    explicit ExtraneousWindowReporterViewModel(
        WindowMixedListDataItemRetriever windowMixedListDataItemRetriever)
        : windowMixedListDataItemRetriever_(std::move(windowMixedListDataItemRetriever)) {}

    // Never fails.
    rx::Observable<Items> items() const;

    // Its values only ask for a fresh read.
    const rx::BehaviorSubject<int> subject{0};

private:
    WindowMixedListDataItemRetriever windowMixedListDataItemRetriever_;
};

}  // namespace velmar
