#pragma once

#include <mutex>
#include <optional>

#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The channel through which the switcher asks for fresh tabs each time it opens. Nothing listens to
// it in this program, so a request has no effect.
class TabsUpdateRequestObserver {
public:
    TabsUpdateRequestObserver(double updateInterval, rx::SchedulerRef schedulerType)
        : updateInterval(updateInterval), schedulerType(std::move(schedulerType)) {}

    // The requests as a stream, made on first use.
    rx::Observable<rx::Unit> observable() {
        std::lock_guard lock(mutex_);
        if (!observable_) {
            observable_ = publishSubject.asObservable();
        }
        return *observable_;
    }

    const double updateInterval;
    const rx::SchedulerRef schedulerType;
    rx::PublishSubject<rx::Unit> publishSubject;

private:
    std::mutex mutex_;
    std::optional<rx::Observable<rx::Unit>> observable_;
};

}  // namespace velmar
