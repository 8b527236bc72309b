#pragma once

namespace hotkey {

// Tells whether the program's default hotkeys have yet to be registered.
class ShouldRegisterHotkeyDefaultsPredicate {
public:
    virtual ~ShouldRegisterHotkeyDefaultsPredicate() = default;

    virtual bool shouldRegisterHotkeyDefaults() const = 0;
};

}  // namespace hotkey
