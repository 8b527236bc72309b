#pragma once

namespace hotkey {

// Puts the framework's event tap in place, so that bound hotkeys fire and modifier changes reach
// the flags-changed listener. A second call does nothing.
class EventTapInstaller {
public:
    virtual ~EventTapInstaller() = default;

    virtual void install() = 0;
};

}  // namespace hotkey
