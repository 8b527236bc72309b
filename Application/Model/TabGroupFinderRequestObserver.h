#pragma once

#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// A channel of requests to look for tab groups again; nothing receives them (no tabs are tracked).
class TabGroupFinderRequestObserver {
public:
    TabGroupFinderRequestObserver(double updateInterval, rx::SchedulerRef schedulerType)
        : updateInterval(updateInterval), schedulerType(std::move(schedulerType)) {}

    const double updateInterval;
    const rx::SchedulerRef schedulerType;
    rx::PublishSubject<rx::Unit> publishSubject;
};

}  // namespace velmar
