#pragma once

#include <map>
#include <string>

#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"

namespace hotkey::testing {

// Binds the program's default cycle hotkey the way the program does: "nextCycle", Command and Tab,
// the cycle action, no filters, windows only and the preview in the cycle and drill-down views,
// with one child, Command, Shift and Tab, both on.
inline void bindDefaultCycleHotkey(HotkeyStore& store) {
    using platform::Value;
    const std::string cycle(rawValue(SwitcherViewTypeName::cycle));
    const std::string drillDown(rawValue(SwitcherViewTypeName::drillDown));
    const Value::List windows{Value(rawValue(SwitchableItemName::window))};
    Value::Dictionary actionParams{
        {"filters", Value::Dictionary{{cycle, Value::List{}}, {drillDown, Value::List{}}}},
        {"enabledItems", Value::Dictionary{{cycle, windows}, {drillDown, windows}}},
        {"previewViewEnabled", Value::Dictionary{{cycle, true}, {drillDown, true}}},
    };
    store.bindDefault("nextCycle", 0x100000, 48, std::string(rawValue(HotkeyActionName::switcherCycle)),
                      actionParams, true,
                      {{std::string(rawValue(ChildHotkeyName::previousCycle)), {0x120000, 48, true}}});
}

}  // namespace hotkey::testing
