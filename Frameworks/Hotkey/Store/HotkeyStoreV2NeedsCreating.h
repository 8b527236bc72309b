#pragma once

namespace hotkey {

// Tells whether the hotkey store still has to be created, so that the program binds its default
// hotkeys first.
class HotkeyStoreV2NeedsCreating {
public:
    virtual ~HotkeyStoreV2NeedsCreating() = default;

    virtual bool needsCreating() const = 0;
};

}  // namespace hotkey
