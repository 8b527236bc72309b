#pragma once

#include "Application/Switcher/MixedList/MixedListDataItem.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// One event per completed switch to an item, sent after the item shower ran. One instance per
// process; nothing is replayed to a later subscriber.
class ActionPerformedSubject {
public:
    struct Action {
        enum class Type { switch_ };

        MixedListDataItemRef onItem;
        Type type = Type::switch_;
    };

    rx::PublishSubject<Action> subject;
};

}  // namespace velmar
