#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"

namespace hotkey {

// The action factories of stored hotkeys, by action name, and by action name with a child name for
// child hotkeys. Binding a stored hotkey asks for the factory under its action name (and its child
// name, for a child). Registering again under the same name replaces the factory; the hotkeys bound
// with the old one keep their actions until they are bound again. Safe to use from any thread.
class StoredHotkeyRegistry {
public:
    // `register(actionFactory:forActionName:)`; "register" is a reserved word here.
    void registerActionFactory(std::shared_ptr<HotkeyActionFactory> actionFactory,
                               std::string_view actionName);
    // `register(actionFactory:forActionName:childHotkeyName:)`.
    void registerActionFactory(std::shared_ptr<HotkeyActionFactory> actionFactory,
                               std::string_view actionName,
                               std::string_view childHotkeyName);

    // The factory for an action name (and child name); null when none is registered. A child
    // hotkey has only the factory registered with its child name, never its parent's.
    std::shared_ptr<HotkeyActionFactory> actionFactory(
        std::string_view actionName,
        const std::optional<std::string>& childHotkeyName) const;

private:
    using Key = std::pair<std::string, std::optional<std::string>>;

    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<HotkeyActionFactory>> factories_;
};

}  // namespace hotkey
