/*
 * Turns a hotkey model into a cycle action by reading its drill-down and cycle settings and
 * passing them on with this factory's direction.
 */
#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"

#include "Application/Switcher/Hotkey/SwitcherHotkeyParameters.h"

namespace velmar {

std::shared_ptr<hotkey::HotkeyAction> SwitcherCycleHotkeyActionFactory::createAction(
    const hotkey::ActionHotkeyModel& hotkeyModel) {
    using hotkey::SwitcherViewTypeName;
    // The model is checked here, so a wrong kind throws before any action is made.
    const SwitcherHotkeyParameters parameters{
        SwitcherHotkeyParameters::switcherModel(hotkeyModel, Error::expectedSwitcherActionHotkeyModel),
        *mapsEnabledItemsToItemTypes, *mapsHotkeyFiltersToItemFilters};
    // Drill-down sets go before cycle sets; swapping the pairs would still compile.
    return cycleHotkeyActionFactory->makeAction(
        direction, parameters.types(SwitcherViewTypeName::drillDown), parameters.filters(SwitcherViewTypeName::drillDown),
        parameters.types(SwitcherViewTypeName::cycle), parameters.filters(SwitcherViewTypeName::cycle),
        parameters.previewConfiguration({SwitcherViewTypeName::drillDown, SwitcherViewTypeName::cycle}));
}

}  // namespace velmar
