#pragma once

namespace hotkey {

// Starts dispatching hotkey events to the client side, beginning with the ones held until now. Called once,
// at start-up, on the main thread, after the receivers have started.
class AllEventsDispatcher {
public:
    virtual ~AllEventsDispatcher() = default;

    virtual void dispatchAll() = 0;
};

}  // namespace hotkey
