#pragma once

namespace hotkey {

// Reports which hotkeys are on.
class DispatchesHotkeyEnabledSnapshotEvents {
public:
    virtual ~DispatchesHotkeyEnabledSnapshotEvents() = default;

    virtual void dispatchHotkeyEnabledSnapshotEvents() = 0;
    // The same operation under its shorter name.
    void dispatchHotkeyEnabledSnapshot() { dispatchHotkeyEnabledSnapshotEvents(); }
};

}  // namespace hotkey
