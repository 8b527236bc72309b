/*
 * Keeps what panel actions have in common and adds what differs per hotkey on each call, so a
 * caller that has mapped a hotkey's parameters needs no access to the opener, tracker or logger.
 */
#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyAction.h"

namespace velmar {

// Makes panel actions with the shared opening action, tracker and logger.
class ShowSwitcherHotkeyActionFactory {
public:
    // The three objects are shared by every action this factory makes.
    ShowSwitcherHotkeyActionFactory(std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction,
                                    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                                    std::shared_ptr<logging::Logger> log)
        : showWindowSwitcherAction(std::move(showWindowSwitcherAction)),
          analyticsEventTracker(std::move(analyticsEventTracker)),
          log(std::move(log)) {}

    // Types and filters alternate for search, root and drill-down. The three pairs have the same
    // types, so swapping two of them still compiles and would only show in what the switcher
    // lists.
    std::shared_ptr<ShowSwitcherHotkeyAction> makeAction(ItemTypes searchTypes,
                                                         ItemFilters searchFilters,
                                                         ItemTypes rootTypes,
                                                         ItemFilters rootFilters,
                                                         ItemTypes drillDownTypes,
                                                         ItemFilters drillDownFilters,
                                                         PreviewViewEnabledConfiguration configuration) const {
        // The per-hotkey values are moved into the new action, while the shared pointers are
        // copied so the factory can be used again.
        return std::make_shared<ShowSwitcherHotkeyAction>(
            showWindowSwitcherAction, analyticsEventTracker, std::move(searchTypes), std::move(searchFilters),
            std::move(rootTypes), std::move(rootFilters), std::move(drillDownTypes), std::move(drillDownFilters),
            std::move(configuration), log);
    }

    const std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    const std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
