#pragma once

namespace hotkey {

// Binds every stored hotkey to the action made by the factory registered for its action name (and
// child name).
class RegisterHotkeysFromStore {
public:
    virtual ~RegisterHotkeysFromStore() = default;

    // Replaces every earlier binding of stored hotkeys, so calling it again leaves one binding per
    // hotkey. It does not throw: a hotkey that cannot be bound (no factory for its action, a factory
    // that fails, a combination already taken) is logged and left unbound, and the others are bound.
    virtual void registerStoredHotkeys() = 0;
};

}  // namespace hotkey
