/*
 * Bundles the services and scheduler passed in at construction and exposes them as read-only
 * members, with no behaviour of its own.
 */
#pragma once

#include <memory>

#include "Application/Model/TabGroupFinderRequestObserver.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

class AccessibilityAPI;

// Carries what a tab-group finder of one browser would use; no tab is looked for.
class FirefoxTabGroupFinder {
public:
    // In the initializers the inner name is the parameter, so each shared pointer is moved into
    // its member. Code added to the body would see the emptied parameter under that name.
    FirefoxTabGroupFinder(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                          rx::SchedulerRef scheduler,
                          std::shared_ptr<TabGroupFinderRequestObserver> tabGroupFinderRequestObserver,
                          std::shared_ptr<logging::Logger> logger)
        : accessibilityAPI(std::move(accessibilityAPI)),
          scheduler(std::move(scheduler)),
          tabGroupFinderRequestObserver(std::move(tabGroupFinderRequestObserver)),
          logger(std::move(logger)) {}

    // The const members keep their services alive as long as this object and rule out assigning
    // one finder to another.
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const rx::SchedulerRef scheduler;
    const std::shared_ptr<TabGroupFinderRequestObserver> tabGroupFinderRequestObserver;
    const std::shared_ptr<logging::Logger> logger;
};

}  // namespace velmar
