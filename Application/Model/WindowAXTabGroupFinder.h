/*
 * Holds the shared objects and the scheduler given to its constructor and does no work with them;
 * with all members const, they stay the same for the object's life and the object cannot be
 * assigned to.
 */
#pragma once

#include <memory>

#include "Application/Model/ElementInterestChecker.h"
#include "Application/Model/TabGroupFinderRequestObserver.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// A declaration is enough, because the class only stores a shared_ptr to it.
class AccessibilityAPI;

// Carries what a tab-group finder over windows' accessibility trees would use; no tab is looked for.
class WindowAXTabGroupFinder {
public:
    WindowAXTabGroupFinder(std::shared_ptr<logging::Logger> logger,
                           std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                           rx::SchedulerRef scheduler,
                           std::shared_ptr<TabGroupFinderRequestObserver> tabGroupFinderRequestObserver,
                           std::shared_ptr<ElementInterestChecker> tabGroupInterestChecker)
        : logger(std::move(logger)),
          accessibilityAPI(std::move(accessibilityAPI)),
          scheduler(std::move(scheduler)),
          tabGroupFinderRequestObserver(std::move(tabGroupFinderRequestObserver)),
          tabGroupInterestChecker(std::move(tabGroupInterestChecker)) {}

    const std::shared_ptr<logging::Logger> logger;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const rx::SchedulerRef scheduler;
    const std::shared_ptr<TabGroupFinderRequestObserver> tabGroupFinderRequestObserver;
    // Held through the base type, so another ElementInterestChecker can stand in for
    // TabGroupInterestChecker.
    const std::shared_ptr<ElementInterestChecker> tabGroupInterestChecker;
};

}  // namespace velmar
