#pragma once

#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// One event per opened switcher, panel or cycle, sent just before its window is shown. One instance
// per process; nothing is replayed to a later subscriber.
class SwitcherOpenSubject {
public:
    struct Options {
        SwitcherType switcherType;
        bool operator==(const Options&) const = default;
    };

    rx::PublishSubject<Options> publishSubject;
};

}  // namespace velmar
