#pragma once

#include "Application/Switcher/MixedList/MixedListData.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// The stream on which the switcher view announces every item it highlights; the tutorial follows it
// to see what the user has reached. One per process; it keeps nothing, so a listener sees only the
// highlights after it subscribed.
class ItemHighlightedSubject {
public:
    struct HighlightEvent {
        MixedListDataItemRef item;
        // The source of the list in which the item was highlighted.
        MixedListData::Source dataSource = MixedListData::Source::root;
    };

    rx::PublishSubject<HighlightEvent> publishSubject;
};

}  // namespace velmar
