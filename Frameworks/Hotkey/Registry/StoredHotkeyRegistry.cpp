/*
 * Maps an action name, with or without a child name, to the factory for its actions, with a mutex
 * held around each access. Lookups hand out a shared pointer, so a factory in use survives being
 * replaced here.
 */
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"

namespace hotkey {

void StoredHotkeyRegistry::registerActionFactory(std::shared_ptr<HotkeyActionFactory> actionFactory,
                                                 std::string_view actionName) {
    std::lock_guard lock(mutex_);
    // The absent child name is a key of its own, distinct even from an empty one, so parent and
    // child entries cannot overwrite each other.
    factories_[Key(std::string(actionName), std::nullopt)] = std::move(actionFactory);
}

void StoredHotkeyRegistry::registerActionFactory(std::shared_ptr<HotkeyActionFactory> actionFactory,
                                                 std::string_view actionName,
                                                 std::string_view childHotkeyName) {
    std::lock_guard lock(mutex_);
    factories_[Key(std::string(actionName), std::string(childHotkeyName))] = std::move(actionFactory);
}

std::shared_ptr<HotkeyActionFactory> StoredHotkeyRegistry::actionFactory(
    std::string_view actionName,
    const std::optional<std::string>& childHotkeyName) const {
    std::lock_guard lock(mutex_);
    auto found = factories_.find(Key(std::string(actionName), childHotkeyName));
    return found == factories_.end() ? nullptr : found->second;
}

}  // namespace hotkey
