#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"

#include "Application/Switcher/Hotkey/SwitcherHotkeyParameters.h"

namespace velmar {

std::shared_ptr<hotkey::HotkeyAction> SwitcherCycleHotkeyActionFactory::createAction(
    const hotkey::ActionHotkeyModel& hotkeyModel) {
    const auto* model = hotkeyModel.asSwitcherActionHotkeyModel();
    if (!model) {
        throw Error::expectedSwitcherActionHotkeyModel;
    }
    using hotkey::SwitcherViewTypeName;
    const SwitcherHotkeyParameters parameters{*model, *mapsEnabledItemsToItemTypes, *mapsHotkeyFiltersToItemFilters};
    auto drillDownTypes = parameters.types(SwitcherViewTypeName::drillDown);
    auto drillDownFilters = parameters.filters(SwitcherViewTypeName::drillDown);
    auto cycleTypes = parameters.types(SwitcherViewTypeName::cycle);
    auto cycleFilters = parameters.filters(SwitcherViewTypeName::cycle);
    PreviewViewEnabledConfiguration configuration({
        {SwitcherViewTypeName::drillDown, parameters.preview(SwitcherViewTypeName::drillDown)},
        {SwitcherViewTypeName::cycle, parameters.preview(SwitcherViewTypeName::cycle)},
    });
    return cycleHotkeyActionFactory->makeAction(direction, std::move(drillDownTypes), std::move(drillDownFilters),
                                                std::move(cycleTypes), std::move(cycleFilters),
                                                std::move(configuration));
}

}  // namespace velmar
