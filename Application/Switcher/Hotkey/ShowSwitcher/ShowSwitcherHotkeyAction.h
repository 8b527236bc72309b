#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/ShowWindowSwitcherAction.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The action of a panel hotkey: opens a switcher that stays open for typing and choosing, with no
// first move, in the panel view type. The framework calls it on its own thread; the opening runs on
// the main thread, and the press returns once the switcher is open.
class ShowSwitcherHotkeyAction final : public hotkey::HotkeyAction {
public:
    ShowSwitcherHotkeyAction(std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction,
                             std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                             ItemTypes searchTypes,
                             ItemFilters searchFilters,
                             ItemTypes rootTypes,
                             ItemFilters rootFilters,
                             ItemTypes drillDownTypes,
                             ItemFilters drillDownFilters,
                             PreviewViewEnabledConfiguration previewViewEnabledConfiguration,
                             std::shared_ptr<logging::Logger> log)
        : showWindowSwitcherAction(std::move(showWindowSwitcherAction)),
          analyticsEventTracker(std::move(analyticsEventTracker)),
          searchTypes(std::move(searchTypes)),
          searchFilters(std::move(searchFilters)),
          rootTypes(std::move(rootTypes)),
          rootFilters(std::move(rootFilters)),
          drillDownTypes(std::move(drillDownTypes)),
          drillDownFilters(std::move(drillDownFilters)),
          previewViewEnabledConfiguration(std::move(previewViewEnabledConfiguration)),
          log(std::move(log)) {}

    // Always true.
    bool performAction(hotkey::EventFlags flags, std::int64_t keycode) override;

    const std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    const ItemTypes searchTypes;
    const ItemFilters searchFilters;
    const ItemTypes rootTypes;
    const ItemFilters rootFilters;
    const ItemTypes drillDownTypes;
    const ItemFilters drillDownFilters;
    const PreviewViewEnabledConfiguration previewViewEnabledConfiguration;
    const std::shared_ptr<logging::Logger> log;
};

// The current time as seconds since 1970 with their fraction, as the timing lines end.
std::string timestampText();

}  // namespace velmar
