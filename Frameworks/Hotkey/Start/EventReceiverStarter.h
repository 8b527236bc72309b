#pragma once

namespace hotkey {

// Starts the framework's receiver of key events: from then on the event tap acts on bound hotkeys (until then
// it passes every key on). Called once, at start-up, on the main thread.
class EventReceiverStarter {
public:
    virtual ~EventReceiverStarter() = default;

    virtual void start() = 0;
};

}  // namespace hotkey
