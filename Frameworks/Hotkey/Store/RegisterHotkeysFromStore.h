#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hotkey {

// Binds every stored hotkey to the action made by the factory registered for its action name (and
// child name).
class RegisterHotkeysFromStore {
public:
    // One hotkey (or child) that the latest binding run left unbound although it is on.
    struct BindingFailure {
        // "nextCycle", or "nextCycle.previousCycle" for a child.
        std::string hotkeyName;
        std::string reason;
        bool operator==(const BindingFailure&) const = default;
    };

    virtual ~RegisterHotkeysFromStore() = default;

    // Replaces every earlier binding of stored hotkeys, so calling it again leaves one binding per
    // hotkey. It does not throw: a hotkey that cannot be bound (no factory for its action, a factory
    // that fails, a combination already taken) is logged and left unbound, and the others are bound.
    virtual void registerStoredHotkeys() = 0;

    // The hotkeys that are on but were left unbound by the latest run of `registerStoredHotkeys`
    // (also one the store's changes started), in store order; empty when every one was bound. A
    // hotkey that is off is no failure.
    virtual std::vector<BindingFailure> bindingFailures() const { return {}; }
};

}  // namespace hotkey
