#pragma once

namespace hotkey {

// Records that the program's default hotkeys have been registered.
class SetsHotkeyDefaultsRegistered {
public:
    virtual ~SetsHotkeyDefaultsRegistered() = default;

    virtual void setHotkeyDefaultsRegistered() = 0;
};

}  // namespace hotkey
