#pragma once

#include "Application/Switcher/MixedList/ItemType.h"
#include "Frameworks/Hotkey/Model/HotkeyEnabledItemsModel.h"

namespace velmar {

// The item kinds a switcher view of a hotkey lists.
class MapsEnabledItemsToItemTypes {
public:
    virtual ~MapsEnabledItemsToItemTypes() = default;

    virtual ItemTypes map(const hotkey::HotkeyEnabledItemsModel& enabledItems) const = 0;
};

// One kind per flag that is on: applications, tabs, windows.
class EnabledItemsToItemTypesMapper final : public MapsEnabledItemsToItemTypes {
public:
    ItemTypes map(const hotkey::HotkeyEnabledItemsModel& enabledItems) const override {
        ItemTypes types;
        if (enabledItems.applicationsEnabled) {
            types.insert(ItemType::application);
        }
        if (enabledItems.tabsEnabled) {
            types.insert(ItemType::tab);
        }
        if (enabledItems.windowsEnabled) {
            types.insert(ItemType::window);
        }
        return types;
    }
};

}  // namespace velmar
