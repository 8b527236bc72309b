#pragma once

#include <initializer_list>

#include "Application/Switcher/Hotkey/MapsEnabledItemsToItemTypes.h"
#include "Application/Switcher/Hotkey/MapsHotkeyFiltersToItemFilters.h"
#include "Application/Switcher/MixedList/PreviewViewEnabledConfiguration.h"
#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"

namespace velmar {

// Reads one switcher view type's part of a switcher hotkey's parameters; a view type the model
// does not name gives empty sets and no preview.
struct SwitcherHotkeyParameters {
    const hotkey::SwitcherActionHotkeyModel& model;
    const MapsEnabledItemsToItemTypes& mapsEnabledItemsToItemTypes;
    const MapsHotkeyFiltersToItemFilters& mapsHotkeyFiltersToItemFilters;

    // The switcher hotkey's model behind a framework model; another kind of model throws the
    // factory's own `error`, so each factory keeps its error type.
    template <class Error>
    static const hotkey::SwitcherActionHotkeyModel& switcherModel(const hotkey::ActionHotkeyModel& hotkeyModel,
                                                                  Error error) {
        const auto* model = hotkeyModel.asSwitcherActionHotkeyModel();
        if (!model) {
            throw error;
        }
        return *model;
    }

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
    // The preview flag of each of the action's view types, and only of those.
    PreviewViewEnabledConfiguration previewConfiguration(
        std::initializer_list<hotkey::SwitcherViewTypeName> viewTypes) const {
        PreviewViewEnabledConfiguration::Map map;
        for (auto viewType : viewTypes) {
            map.emplace(viewType, preview(viewType));
        }
        return PreviewViewEnabledConfiguration(std::move(map));
    }
};

}  // namespace velmar
