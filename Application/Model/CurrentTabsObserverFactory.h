#pragma once

#include <memory>

#include "Application/Model/TabFactory.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

class AccessibilityAPI;

// Carries what an observer of a window's current tabs would use; none is ever made.
class CurrentTabsObserverFactory {
public:
    CurrentTabsObserverFactory(rx::SchedulerRef scheduler,
                               std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                               std::shared_ptr<TabFactory> tabFactory)
        : scheduler(std::move(scheduler)),
          accessibilityAPI(std::move(accessibilityAPI)),
          tabFactory(std::move(tabFactory)) {}

    const rx::SchedulerRef scheduler;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const std::shared_ptr<TabFactory> tabFactory;
};

}  // namespace velmar
