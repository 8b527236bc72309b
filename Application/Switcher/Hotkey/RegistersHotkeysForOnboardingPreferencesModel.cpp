/*
 * Builds the parameters of the default cycle hotkey as a dictionary, stores the hotkey with its
 * reverse child, and binds from the store. The store is written first because binding reads only
 * what is stored.
 */
#include "Application/Switcher/Hotkey/RegistersHotkeysForOnboardingPreferencesModel.h"

#include <string>

#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"
#include "Platform/Foundation/Value.h"

namespace velmar {

bool RegistersHotkeysForOnboardingPreferencesModel::registerDefaultHotkeys() {
    using hotkey::SwitcherViewTypeName;
    using platform::Value;
    const std::string cycle(hotkey::rawValue(SwitcherViewTypeName::cycle));
    const std::string drillDown(hotkey::rawValue(SwitcherViewTypeName::drillDown));
    const Value::List items{Value(std::string(hotkey::rawValue(hotkey::SwitchableItemName::window)))};

    Value::Dictionary actionParams;
    // Each dictionary is keyed by view type, and both views need an entry in all three. An empty
    // list means no filter, so windows are not narrowed by application or Space.
    actionParams.emplace("filters", Value::Dictionary{{cycle, Value::List{}}, {drillDown, Value::List{}}});
    actionParams.emplace("enabledItems", Value::Dictionary{{cycle, items}, {drillDown, items}});
    actionParams.emplace("previewViewEnabled", Value::Dictionary{{cycle, true}, {drillDown, true}});

    const std::map<std::string, hotkey::ChildHotkeyDefault> childHotkeys{
        {std::string(hotkey::rawValue(hotkey::ChildHotkeyName::previousCycle)),
         hotkey::ChildHotkeyDefault{platform::events::maskCommand | platform::events::maskShift,
                                    hotkey::keycodes::tab, true}}};

    hotkeyStore->bindDefault("nextCycle", platform::events::maskCommand, hotkey::keycodes::tab,
                             std::string(hotkey::rawValue(hotkey::HotkeyActionName::switcherCycle)),
                             actionParams, true, childHotkeys);
    // Marked before binding, so the mark stays even when a hotkey cannot be bound.
    setsHotkeyDefaultsRegistered->setHotkeyDefaultsRegistered();
    registerHotkeysFromStore->registerStoredHotkeys();
    // The early return skips only this snapshot; `HotkeyConfigurator` binds again and sends its
    // own afterwards.
    if (!registerHotkeysFromStore->bindingFailures().empty()) {
        return false;
    }
    dispatchesHotkeyEnabledSnapshotEvents->dispatchHotkeyEnabledSnapshot();
    return true;
}

}  // namespace velmar
