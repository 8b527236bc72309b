#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Frameworks/Hotkey/Store/StoredHotkey.h"
#include "Platform/Foundation/Value.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Unit.h"

namespace hotkey {

// The default of one child hotkey, as handed to `bindDefault`.
struct ChildHotkeyDefault {
    EventFlags flags = 0;
    std::int64_t keycode = 0;
    bool hotkeyEnabled = true;

    bool operator==(const ChildHotkeyDefault&) const = default;
};

// The user's global hotkeys: per hotkey name a combination, whether it is on, an action name with
// its parameters, and child hotkeys. Safe to use from any thread.
//
// Defaults and the user's choices: `bindDefault` writes the program's default for a hotkey, and
// `setHotkey` / `clearHotkey` write the user's choice (from a recorder). A combination the user
// chose is never overwritten by a default: `bindDefault` then keeps that combination and its
// on/off state, and only brings the action name and parameters (which the user cannot edit) up to
// date. A hotkey or child the user never touched takes the default in full.
class HotkeyStore {
public:
    virtual ~HotkeyStore() = default;

    virtual void bindDefault(const std::string& hotkeyName,
                             EventFlags flags,
                             std::int64_t keycode,
                             const std::string& actionName,
                             const platform::Value::Dictionary& actionParams,
                             bool hotkeyEnabled,
                             const std::map<std::string, ChildHotkeyDefault>& childHotkeys) = 0;

    // Every stored hotkey, in the order they were first bound.
    virtual std::vector<StoredHotkey> storedHotkeys() const = 0;
    virtual std::optional<StoredHotkey> storedHotkey(std::string_view hotkeyName) const = 0;
    // The combination of a hotkey, or of one of its children, while it is on; nothing when it is
    // off or does not exist.
    virtual std::optional<HotkeyModel> enabledHotkeyModel(
        std::string_view hotkeyName,
        const std::optional<std::string>& childHotkeyName) const = 0;

    // The user's choice of combination for a hotkey or one of its children; it turns the hotkey
    // on. A child that does not exist yet is added. Returns false when the hotkey does not exist.
    virtual bool setHotkey(const std::string& hotkeyName,
                           const std::optional<std::string>& childHotkeyName,
                           HotkeyModel hotkeyModel) = 0;
    // The user removes a hotkey's (or child's) combination: it is turned off and stays off whatever
    // the defaults say. Returns false when there is no such hotkey or child.
    virtual bool clearHotkey(const std::string& hotkeyName,
                             const std::optional<std::string>& childHotkeyName) = 0;

    // Whether the store exists in the user defaults in a readable state.
    virtual bool isCreated() const = 0;
    // Whether the stored value could not be read (see the implementation for what then happens).
    virtual bool isDamaged() const = 0;

    // One value after every change of the stored hotkeys, on the thread that made the change.
    virtual rx::Observable<rx::Unit> changes() const = 0;
};

}  // namespace hotkey
