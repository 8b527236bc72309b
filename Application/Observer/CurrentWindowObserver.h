#pragma once

#include <memory>

#include "Application/Model/WindowFilter.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The accepted windows that an application has at the moment of subscription.
class CurrentWindowObserver {
public:
    CurrentWindowObserver(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                          std::shared_ptr<logging::Logger> log,
                          std::shared_ptr<WindowFilter> windowFilter)
        : accessibilityAPI_(std::move(accessibilityAPI)),
          log_(std::move(log)),
          windowFilter_(std::move(windowFilter)) {}

    // Each subscription reads the application's windows on the subscribing thread, emits the
    // accepted ones in the application's order and completes. A second subscription reads again.
    rx::Observable<platform::ax::Element> getWindowElements(Pid processes) const;

private:
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<logging::Logger> log_;
    const std::shared_ptr<WindowFilter> windowFilter_;
};

}  // namespace velmar
