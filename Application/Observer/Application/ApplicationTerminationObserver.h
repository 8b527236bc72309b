#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Applications terminated from the moment of subscription on, tracked or not.
class ApplicationTerminationObserver {
public:
    explicit ApplicationTerminationObserver(std::shared_ptr<RxNotificationCenter> rxNotificationCenter)
        : rxNotificationCenter_(std::move(rxNotificationCenter)) {}

    // Delivered on the notification centre's thread; the consumer moves it.
    rx::Observable<Pid> getTerminatedProcesses() const;

private:
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
};

}  // namespace velmar
