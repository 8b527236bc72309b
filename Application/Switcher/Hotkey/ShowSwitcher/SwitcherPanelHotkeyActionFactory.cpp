#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"

#include "Application/Switcher/Hotkey/SwitcherHotkeyParameters.h"

namespace velmar {

std::shared_ptr<hotkey::HotkeyAction> SwitcherPanelHotkeyActionFactory::createAction(
    const hotkey::ActionHotkeyModel& hotkeyModel) {
    const auto* model = hotkeyModel.asSwitcherActionHotkeyModel();
    if (!model) {
        throw Error::expectedSwitcherActionHotkeyModel;
    }
    using hotkey::SwitcherViewTypeName;
    const SwitcherHotkeyParameters parameters{*model, *mapsEnabledItemsToItemTypes, *mapsHotkeyFiltersToItemFilters};
    auto searchTypes = parameters.types(SwitcherViewTypeName::search);
    auto searchFilters = parameters.filters(SwitcherViewTypeName::search);
    auto panelTypes = parameters.types(SwitcherViewTypeName::panel);
    auto panelFilters = parameters.filters(SwitcherViewTypeName::panel);
    auto drillDownTypes = parameters.types(SwitcherViewTypeName::drillDown);
    auto drillDownFilters = parameters.filters(SwitcherViewTypeName::drillDown);
    PreviewViewEnabledConfiguration configuration({
        {SwitcherViewTypeName::search, parameters.preview(SwitcherViewTypeName::search)},
        {SwitcherViewTypeName::panel, parameters.preview(SwitcherViewTypeName::panel)},
        {SwitcherViewTypeName::drillDown, parameters.preview(SwitcherViewTypeName::drillDown)},
    });
    return showSwitcherHotkeyActionFactory->makeAction(std::move(searchTypes), std::move(searchFilters),
                                                       std::move(panelTypes), std::move(panelFilters),
                                                       std::move(drillDownTypes), std::move(drillDownFilters),
                                                       std::move(configuration));
}

}  // namespace velmar
