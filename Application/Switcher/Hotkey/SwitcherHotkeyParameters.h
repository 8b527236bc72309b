#pragma once

#include "Application/Switcher/Hotkey/MapsEnabledItemsToItemTypes.h"
#include "Application/Switcher/Hotkey/MapsHotkeyFiltersToItemFilters.h"
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"

namespace velmar {

// Reads one switcher view type's part of a switcher hotkey's parameters; a view type the model
// does not name gives empty sets and no preview.
struct SwitcherHotkeyParameters {
    const hotkey::SwitcherActionHotkeyModel& model;
    const MapsEnabledItemsToItemTypes& mapsEnabledItemsToItemTypes;
    const MapsHotkeyFiltersToItemFilters& mapsHotkeyFiltersToItemFilters;

    ItemTypes types(hotkey::SwitcherViewTypeName viewType) const {
        auto found = model.enabledItems().find(viewType);
        return found == model.enabledItems().end() ? ItemTypes{} : mapsEnabledItemsToItemTypes.map(found->second);
    }
    ItemFilters filters(hotkey::SwitcherViewTypeName viewType) const {
        auto found = model.filters().find(viewType);
        return found == model.filters().end() ? ItemFilters{} : mapsHotkeyFiltersToItemFilters.map(found->second);
    }
    bool preview(hotkey::SwitcherViewTypeName viewType) const {
        auto found = model.previewViewEnabled().find(viewType);
        return found != model.previewViewEnabled().end() && found->second;
    }
};

}  // namespace velmar
