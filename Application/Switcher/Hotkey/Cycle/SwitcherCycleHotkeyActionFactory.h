#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/MapsEnabledItemsToItemTypes.h"
#include "Application/Switcher/Hotkey/MapsHotkeyFiltersToItemFilters.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"

namespace velmar {

// The framework's factory for cycle hotkeys of one direction: reads the drill-down and cycle parts
// of the hotkey's parameters. Throws `Error::expectedSwitcherActionHotkeyModel` for a model that is
// not a switcher hotkey's.
class SwitcherCycleHotkeyActionFactory final : public hotkey::HotkeyActionFactory {
public:
    enum class Error { expectedSwitcherActionHotkeyModel };

    // The names under which the composition registers the forward and the reverse factory.
    static constexpr const char* forwardName = "switcherCycleHotkeyActionFactory";
    static constexpr const char* reverseName = "reverseSwitcherCycleHotkeyActionFactory";

    SwitcherCycleHotkeyActionFactory(std::shared_ptr<CycleHotkeyActionFactory> cycleHotkeyActionFactory,
                                     CycleDirection direction,
                                     std::shared_ptr<MapsEnabledItemsToItemTypes> mapsEnabledItemsToItemTypes,
                                     std::shared_ptr<MapsHotkeyFiltersToItemFilters> mapsHotkeyFiltersToItemFilters)
        : cycleHotkeyActionFactory(std::move(cycleHotkeyActionFactory)),
          direction(direction),
          mapsEnabledItemsToItemTypes(std::move(mapsEnabledItemsToItemTypes)),
          mapsHotkeyFiltersToItemFilters(std::move(mapsHotkeyFiltersToItemFilters)) {}

    std::shared_ptr<hotkey::HotkeyAction> createAction(const hotkey::ActionHotkeyModel& hotkeyModel) override;

    const std::shared_ptr<CycleHotkeyActionFactory> cycleHotkeyActionFactory;
    const CycleDirection direction;
    const std::shared_ptr<MapsEnabledItemsToItemTypes> mapsEnabledItemsToItemTypes;
    const std::shared_ptr<MapsHotkeyFiltersToItemFilters> mapsHotkeyFiltersToItemFilters;
};

}  // namespace velmar
