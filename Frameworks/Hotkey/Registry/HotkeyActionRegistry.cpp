#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"

#include <utility>

namespace hotkey {

void HotkeyActionRegistry::registerAction(std::shared_ptr<HotkeyAction> action, HotkeyModel hotkeyModel) {
    if (!action) {
        return;
    }
    std::lock_guard lock(mutex_);
    registered_[hotkeyModel.combination()] = Binding{hotkeyModel.combination(), std::move(action), {}};
}

void HotkeyActionRegistry::unregister(HotkeyModel hotkeyModel) {
    std::lock_guard lock(mutex_);
    registered_.erase(hotkeyModel.combination());
}

void HotkeyActionRegistry::replaceStoredBindings(std::vector<Binding> bindings) {
    std::unordered_map<HotkeyModel, Binding> replacement;
    for (auto& binding : bindings) {
        if (binding.action) {
            binding.hotkeyModel = binding.hotkeyModel.combination();
            replacement.emplace(binding.hotkeyModel, std::move(binding));
        }
    }
    std::unordered_map<HotkeyModel, Binding> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(stored_, std::move(replacement));
    }
    // The previous actions are released here, outside the lock.
}

std::optional<HotkeyActionRegistry::Binding> HotkeyActionRegistry::binding(const HotkeyModel& pressed) const {
    const HotkeyModel combination = pressed.combination();
    std::lock_guard lock(mutex_);
    if (auto found = registered_.find(combination); found != registered_.end()) {
        return found->second;
    }
    if (auto found = stored_.find(combination); found != stored_.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::size_t HotkeyActionRegistry::storedBindingCount() const {
    std::lock_guard lock(mutex_);
    return stored_.size();
}

std::size_t HotkeyActionRegistry::registeredActionCount() const {
    std::lock_guard lock(mutex_);
    return registered_.size();
}

}  // namespace hotkey
