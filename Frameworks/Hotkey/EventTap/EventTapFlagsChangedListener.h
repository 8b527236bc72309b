#pragma once

#include <optional>

#include "Platform/Events/Event.h"

namespace hotkey {

// Sees every modifier change the event tap receives, on the tap's thread, before any application.
// Returns the event to pass on (the same one, or a changed one), or nothing to swallow it. Keep it
// short: the user's input waits for the answer.
class EventTapFlagsChangedListener {
public:
    virtual ~EventTapFlagsChangedListener() = default;

    virtual std::optional<platform::events::Event> flagsChanged(const platform::events::Event& event) = 0;
};

}  // namespace hotkey
