#pragma once

#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Frameworks/Hotkey/Model/HotkeyFiltersModel.h"

namespace velmar {

// The restrictions a switcher view of a hotkey applies.
class MapsHotkeyFiltersToItemFilters {
public:
    virtual ~MapsHotkeyFiltersToItemFilters() = default;

    virtual ItemFilters map(const hotkey::HotkeyFiltersModel& filters) const = 0;
};

// The active application and the active Spaces, each when its flag is on. No hotkey narrows to one
// process or to given Spaces.
class HotkeyFiltersToItemFiltersMapper final : public MapsHotkeyFiltersToItemFilters {
public:
    ItemFilters map(const hotkey::HotkeyFiltersModel& filters) const override {
        ItemFilters itemFilters;
        if (filters.activeApplicationOnly) {
            itemFilters.insert(ItemFilter::activeApplication());
        }
        if (filters.activeWorkspacesOnly) {
            itemFilters.insert(ItemFilter::activeWorkspaces());
        }
        return itemFilters;
    }
};

}  // namespace velmar
