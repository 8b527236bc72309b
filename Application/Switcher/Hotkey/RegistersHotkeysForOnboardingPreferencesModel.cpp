#include "Application/Switcher/Hotkey/RegistersHotkeysForOnboardingPreferencesModel.h"

#include <string>

#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"
#include "Platform/Foundation/PropertyValue.h"

namespace velmar {

bool RegistersHotkeysForOnboardingPreferencesModel::registerDefaultHotkeys() {
    using platform::PropertyValue;
    using hotkey::SwitcherViewTypeName;
    const std::string cycle(hotkey::rawValue(SwitcherViewTypeName::cycle));
    const std::string drillDown(hotkey::rawValue(SwitcherViewTypeName::drillDown));
    const PropertyValue::Array items{PropertyValue(std::string(hotkey::rawValue(hotkey::SwitchableItemName::window)))};

    PropertyValue::Dictionary actionParams;
    actionParams.emplace("filters",
                         PropertyValue::Dictionary{{cycle, PropertyValue::Array{}}, {drillDown, PropertyValue::Array{}}});
    actionParams.emplace("enabledItems", PropertyValue::Dictionary{{cycle, items}, {drillDown, items}});
    actionParams.emplace("previewViewEnabled", PropertyValue::Dictionary{{cycle, true}, {drillDown, true}});

    const std::map<std::string, hotkey::ChildHotkeyDefault> childHotkeys{
        {std::string(hotkey::rawValue(hotkey::ChildHotkeyName::previousCycle)),
         hotkey::ChildHotkeyDefault{platform::events::maskCommand | platform::events::maskShift, hotkey::keycodes::tab,
                                    true}}};

    hotkeyStore->bindDefault("nextCycle", platform::events::maskCommand, hotkey::keycodes::tab,
                             std::string(hotkey::rawValue(hotkey::HotkeyActionName::switcherCycle)), actionParams, true,
                             childHotkeys);
    setsHotkeyDefaultsRegistered->setHotkeyDefaultsRegistered();
    registerHotkeysFromStore->registerStoredHotkeys();
    if (!registerHotkeysFromStore->bindingFailures().empty()) {
        return false;
    }
    dispatchesHotkeyEnabledSnapshotEvents->dispatchHotkeyEnabledSnapshot();
    return true;
}

}  // namespace velmar
