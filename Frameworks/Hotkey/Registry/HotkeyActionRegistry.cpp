/*
 * Keeps two maps from combination to action behind one mutex and looks a pressed key up in them,
 * direct registrations first. Keys are reduced with combination() both when stored and when looked
 * up, so the two sides match. Each change is made under the lock and then announced through
 * changed() after the lock is released.
 */
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"

#include <algorithm>
#include <utility>

namespace hotkey {

void HotkeyActionRegistry::registerAction(std::shared_ptr<HotkeyAction> action, HotkeyModel hotkeyModel) {
    if (!action) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        registered_[hotkeyModel.combination()] = Binding{hotkeyModel.combination(), std::move(action), {}};
    }
    // Must stay outside the block above: changed() takes the same non-recursive mutex, and the
    // handler may call back into the registry.
    changed();
}

void HotkeyActionRegistry::unregister(HotkeyModel hotkeyModel) {
    {
        std::lock_guard lock(mutex_);
        registered_.erase(hotkeyModel.combination());
    }
    changed();
}

void HotkeyActionRegistry::replaceStoredBindings(std::vector<Binding> bindings) {
    std::unordered_map<HotkeyModel, Binding> replacement;
    for (auto& binding : bindings) {
        if (binding.action) {
            binding.hotkeyModel = binding.hotkeyModel.combination();
            // emplace() keeps the first of two bindings with the same combination, whereas
            // registerAction() lets the last one win. Bindings without an action are dropped.
            replacement.emplace(binding.hotkeyModel, std::move(binding));
        }
    }
    std::unordered_map<HotkeyModel, Binding> previous;
    {
        std::lock_guard lock(mutex_);
        // Swapping whole maps means a lookup sees either the old set or the new one, not a
        // mixture.
        previous = std::exchange(stored_, std::move(replacement));
    }
    changed();
    // The previous actions are released here, outside the lock.
}

std::vector<HotkeyModel> HotkeyActionRegistry::combinations() const {
    std::lock_guard lock(mutex_);
    std::vector<HotkeyModel> all;
    for (const auto* layer : {&registered_, &stored_}) {
        for (const auto& [combination, binding] : *layer) {
            // A combination present in both layers is listed once.
            if (std::find(all.begin(), all.end(), combination) == all.end()) {
                all.push_back(combination);
            }
        }
    }
    return all;
}

void HotkeyActionRegistry::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    changeHandler_ = std::move(handler);
}

void HotkeyActionRegistry::changed() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it can run unlocked; a handler being replaced at this moment may
        // therefore still be called once.
        handler = changeHandler_;
    }
    if (handler) {
        handler();
    }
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
