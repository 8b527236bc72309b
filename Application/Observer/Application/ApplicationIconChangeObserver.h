#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Applications that show another icon, from the moment of subscription on, tracked or not.
class ApplicationIconChangeObserver {
public:
    explicit ApplicationIconChangeObserver(std::shared_ptr<RxNotificationCenter> rxNotificationCenter)
        : rxNotificationCenter_(std::move(rxNotificationCenter)) {}

    // Delivered on the notification centre's thread; the consumer moves it.
    rx::Observable<Pid> getProcessesWithNewIcons() const;

private:
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
};

}  // namespace velmar
