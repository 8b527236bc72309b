#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/ShowWindowSwitcherAction.h"
#include "Application/Switcher/MixedList/CycleDirection.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The action of a cycle hotkey (forward, or its reverse child). A first press opens a cycle
// switcher with the next (or previous) window highlighted; a press while that cycle is active only
// moves the highlight. The framework calls it on its own thread; the decision and the opening run
// on the main thread, in the order of the presses, and the press returns once they are done, so a
// second press always sees the cycle the first one started.
class CycleHotkeyAction final : public hotkey::HotkeyAction {
public:
    CycleHotkeyAction(std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction,
                      std::shared_ptr<CycleActiveTracker> cycleActiveTracker,
                      CycleDirection direction,
                      std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker,
                      std::shared_ptr<CycleLifecycleManagerOptionalWrapper> cycleLifecycleManagerOptionalWrapper,
                      ItemTypes drillDownTypes,
                      ItemFilters drillDownFilters,
                      ItemTypes rootTypes,
                      ItemFilters rootFilters,
                      PreviewViewEnabledConfiguration previewViewEnabledConfiguration,
                      std::shared_ptr<logging::Logger> log)
        : showWindowSwitcherAction(std::move(showWindowSwitcherAction)),
          cycleActiveTracker(std::move(cycleActiveTracker)),
          direction(direction),
          analyticsEventTracker(std::move(analyticsEventTracker)),
          cycleLifecycleManagerOptionalWrapper(std::move(cycleLifecycleManagerOptionalWrapper)),
          drillDownTypes(std::move(drillDownTypes)),
          drillDownFilters(std::move(drillDownFilters)),
          rootTypes(std::move(rootTypes)),
          rootFilters(std::move(rootFilters)),
          previewViewEnabledConfiguration(std::move(previewViewEnabledConfiguration)),
          log(std::move(log)) {}

    // Always true.
    bool performAction(hotkey::EventFlags flags, std::int64_t keycode) override;

    const std::shared_ptr<ShowWindowSwitcherAction> showWindowSwitcherAction;
    const std::shared_ptr<CycleActiveTracker> cycleActiveTracker;
    const CycleDirection direction;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    const std::shared_ptr<CycleLifecycleManagerOptionalWrapper> cycleLifecycleManagerOptionalWrapper;
    const ItemTypes drillDownTypes;
    const ItemFilters drillDownFilters;
    const ItemTypes rootTypes;
    const ItemFilters rootFilters;
    const PreviewViewEnabledConfiguration previewViewEnabledConfiguration;
    const std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
