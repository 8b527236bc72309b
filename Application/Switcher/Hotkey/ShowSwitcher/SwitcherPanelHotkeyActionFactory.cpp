/*
 * Turns a panel hotkey's stored model into the action that opens the switcher. The model is
 * unwrapped first, then read three times, once per view type, and the results go to the shared
 * action factory.
 */
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"

#include "Application/Switcher/Hotkey/SwitcherHotkeyParameters.h"

namespace velmar {

std::shared_ptr<hotkey::HotkeyAction> SwitcherPanelHotkeyActionFactory::createAction(
    const hotkey::ActionHotkeyModel& hotkeyModel) {
    using hotkey::SwitcherViewTypeName;
    // Only references are held here, so hotkeyModel has to outlive parameters, which it does
    // within this call.
    const SwitcherHotkeyParameters parameters{
        SwitcherHotkeyParameters::switcherModel(hotkeyModel, Error::expectedSwitcherActionHotkeyModel),
        *mapsEnabledItemsToItemTypes, *mapsHotkeyFiltersToItemFilters};
    // Search, panel and drill-down pairs have the same types, so swapped pairs would still
    // compile.
    return showSwitcherHotkeyActionFactory->makeAction(
        parameters.types(SwitcherViewTypeName::search), parameters.filters(SwitcherViewTypeName::search),
        parameters.types(SwitcherViewTypeName::panel), parameters.filters(SwitcherViewTypeName::panel),
        parameters.types(SwitcherViewTypeName::drillDown), parameters.filters(SwitcherViewTypeName::drillDown),
        parameters.previewConfiguration(
            {SwitcherViewTypeName::search, SwitcherViewTypeName::panel, SwitcherViewTypeName::drillDown}));
}

}  // namespace velmar
