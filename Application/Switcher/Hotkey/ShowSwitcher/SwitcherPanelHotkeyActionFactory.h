/*
 * Declares the factory that the hotkey framework calls through its own interface to get a panel
 * switcher's action. It keeps no state between calls: the two mappers translate the model's items
 * and filters, and the shared action factory builds the result.
 */
#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/MapsEnabledItemsToItemTypes.h"
#include "Application/Switcher/Hotkey/MapsHotkeyFiltersToItemFilters.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyActionFactory.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"

namespace velmar {

// The framework's factory for panel hotkeys: reads the search, panel and drill-down parts of the
// hotkey's parameters. Throws `Error::expectedSwitcherActionHotkeyModel` for a model that is not a
// switcher hotkey's.
class SwitcherPanelHotkeyActionFactory final : public hotkey::HotkeyActionFactory {
public:
    // Thrown as a bare enum value, so a handler has to catch this type; catching std::exception
    // does not match it.
    enum class Error { expectedSwitcherActionHotkeyModel };

    SwitcherPanelHotkeyActionFactory(std::shared_ptr<ShowSwitcherHotkeyActionFactory> showSwitcherHotkeyActionFactory,
                                     std::shared_ptr<MapsEnabledItemsToItemTypes> mapsEnabledItemsToItemTypes,
                                     std::shared_ptr<MapsHotkeyFiltersToItemFilters> mapsHotkeyFiltersToItemFilters)
        : showSwitcherHotkeyActionFactory(std::move(showSwitcherHotkeyActionFactory)),
          mapsEnabledItemsToItemTypes(std::move(mapsEnabledItemsToItemTypes)),
          mapsHotkeyFiltersToItemFilters(std::move(mapsHotkeyFiltersToItemFilters)) {}

    std::shared_ptr<hotkey::HotkeyAction> createAction(const hotkey::ActionHotkeyModel& hotkeyModel) override;

    // None of the three pointers may be null, since createAction dereferences them without a
    // check.
    const std::shared_ptr<ShowSwitcherHotkeyActionFactory> showSwitcherHotkeyActionFactory;
    const std::shared_ptr<MapsEnabledItemsToItemTypes> mapsEnabledItemsToItemTypes;
    const std::shared_ptr<MapsHotkeyFiltersToItemFilters> mapsHotkeyFiltersToItemFilters;
};

}  // namespace velmar
