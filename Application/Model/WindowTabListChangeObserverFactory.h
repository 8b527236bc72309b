/*
 * Keeps five collaborators together in constant public members that the constructor fills by
 * moving its arguments in; it has no behaviour of its own.
 */
#pragma once

#include <memory>

#include "Application/Model/TabFactory.h"
#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Util/RxAXObserver.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// A forward declaration is enough here, because a shared_ptr can be stored, moved and destroyed
// while its target type is incomplete.
class AccessibilityAPI;

// Carries what an observer of a window's tab list would use; none is ever made.
class WindowTabListChangeObserverFactory {
public:
    // Parameters and members share their names. Inside the parentheses of each initialiser the
    // name means the parameter, so the argument is moved from and not the member.
    WindowTabListChangeObserverFactory(rx::SchedulerRef scheduler,
                                       std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                       std::shared_ptr<TabsUpdateRequestObserver> tabsUpdateRequestObserver,
                                       std::shared_ptr<TabFactory> tabFactory,
                                       std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory)
        : scheduler(std::move(scheduler)),
          accessibilityAPI(std::move(accessibilityAPI)),
          tabsUpdateRequestObserver(std::move(tabsUpdateRequestObserver)),
          tabFactory(std::move(tabFactory)),
          rxAXObserverFactory(std::move(rxAXObserverFactory)) {}

    // Being const, the members cannot be replaced after construction, and they make the factory
    // itself unassignable.
    const rx::SchedulerRef scheduler;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const std::shared_ptr<TabsUpdateRequestObserver> tabsUpdateRequestObserver;
    const std::shared_ptr<TabFactory> tabFactory;
    const std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory;
};

}  // namespace velmar
