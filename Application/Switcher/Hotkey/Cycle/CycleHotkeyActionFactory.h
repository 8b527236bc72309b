/*
 * Keeps the collaborators that are common to all cycle hotkeys and combines them with per-hotkey
 * settings to build actions. The constructor takes the shared part once, and makeAction takes the
 * direction, item types, filters and preview configuration each time. Because the actions get the
 * same tracker, a cycle opened by the forward action is seen as active by the backward one, which
 * then moves the highlight.
 */
#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyAction.h"

namespace velmar {

// Makes cycle actions; every action it makes shares its tracker and wrapper (one of each per
// process).
class CycleHotkeyActionFactory {
public:
    CycleHotkeyActionFactory(std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction,
                             std::shared_ptr<CycleActiveTracker> cycleActiveTracker,
                             std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                             std::shared_ptr<CycleLifecycleManagerOptionalWrapper> cycleLifecycleManagerOptionalWrapper,
                             std::shared_ptr<logging::Logger> log)
        : showWindowSwitcherAction(std::move(showWindowSwitcherAction)),
          cycleActiveTracker(std::move(cycleActiveTracker)),
          analyticsEventTracker(std::move(analyticsEventTracker)),
          cycleLifecycleManagerOptionalWrapper(std::move(cycleLifecycleManagerOptionalWrapper)),
          log(std::move(log)) {}

    // Const and without caching: two calls with equal arguments give two separate actions, which
    // the caller then owns.
    std::shared_ptr<CycleHotkeyAction> makeAction(CycleDirection direction,
                                                  ItemTypes drillDownTypes,
                                                  ItemFilters drillDownFilters,
                                                  ItemTypes rootTypes,
                                                  ItemFilters rootFilters,
                                                  PreviewViewEnabledConfiguration configuration) const {
        // The shared pointers are copied, so the factory can be used again and an action may
        // outlive it. The settings came in by value and are moved on, as they belong to this
        // action alone.
        return std::make_shared<CycleHotkeyAction>(showWindowSwitcherAction, cycleActiveTracker, direction,
                                                   analyticsEventTracker, cycleLifecycleManagerOptionalWrapper,
                                                   std::move(drillDownTypes), std::move(drillDownFilters),
                                                   std::move(rootTypes), std::move(rootFilters),
                                                   std::move(configuration), log);
    }

    // Const members fix the collaborators for the factory's lifetime, so actions made early and
    // late cannot end up with different trackers or wrappers.
    const std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction;
    const std::shared_ptr<CycleActiveTracker> cycleActiveTracker;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    const std::shared_ptr<CycleLifecycleManagerOptionalWrapper> cycleLifecycleManagerOptionalWrapper;
    const std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
