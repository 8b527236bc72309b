#pragma once

#include <cstdint>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// What a bound hotkey does. Called once per press, on the framework's own serial queue (never the
// main thread, so an action may wait for the main queue), with the pressed combination: its
// modifier flags, cut to the modifier bits, and its key code. Returns whether it handled the press
// (the press is consumed either way).
class HotkeyAction {
public:
    virtual ~HotkeyAction() = default;

    virtual bool performAction(EventFlags flags, std::int64_t keycode) = 0;
};

}  // namespace hotkey
