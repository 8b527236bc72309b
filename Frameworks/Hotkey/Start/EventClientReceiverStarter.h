#pragma once

namespace hotkey {

// Starts the framework's client side, which runs hotkey actions and hands over recording results on the
// framework's thread. Called once, at start-up, on the main thread.
class EventClientReceiverStarter {
public:
    virtual ~EventClientReceiverStarter() = default;

    virtual void start() = 0;
};

}  // namespace hotkey
