#pragma once

namespace hotkey {

// Starts listening for recording requests: from then on `EventTapHandler::recordHotkey` records (a request
// made earlier starts now). Called once, at start-up, on the main thread.
class HotkeyStartRecordListener {
public:
    virtual ~HotkeyStartRecordListener() = default;

    virtual void start() = 0;
};

}  // namespace hotkey
