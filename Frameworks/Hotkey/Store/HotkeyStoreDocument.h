#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Frameworks/Hotkey/Store/StoredHotkey.h"

namespace hotkey {

// The stored form of the hotkey store: JSON text, kept in the user defaults.
//
//     {"version": 2,
//      "hotkeys": [{"name": "nextCycle", "flags": 1048576, "keycode": 48, "enabled": true,
//                   "userModified": false, "actionName": "switcherCycle",
//                   "actionParams": {"filters": {...}, "enabledItems": {...}, ...},
//                   "children": [{"name": "previousCycle", "flags": 1179648, "keycode": 48,
//                                 "enabled": true, "userModified": false}]}]}
//
// Hotkeys and children keep their order. A text that is not exactly this shape (not JSON, another
// version, a field missing or of the wrong kind, a name given twice, nesting deeper than
// `platform::maximumJsonNesting`) is damaged as a whole: no part
// of it is read, so that nothing of it is lost by writing back a part.
namespace hotkeyStoreDocument {

inline constexpr int currentVersion = 2;

struct Damaged {
    std::string reason;
};

std::variant<std::vector<StoredHotkey>, Damaged> decode(const std::string& text);
std::string encode(const std::vector<StoredHotkey>& hotkeys);

}  // namespace hotkeyStoreDocument
}  // namespace hotkey
