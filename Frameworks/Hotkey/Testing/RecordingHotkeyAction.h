#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/Model/HotkeyAction.h"

namespace hotkey {

// An action for tests: keeps every press it is given, with the queue and thread it ran on.
// Thread-safe.
class RecordingHotkeyAction final : public HotkeyAction {
public:
    struct Call {
        EventFlags flags = 0;
        std::int64_t keycode = 0;
        std::string queueLabel;  // the dispatch queue the action ran on; empty when none
        bool onMainThread = false;
    };

    explicit RecordingHotkeyAction(bool result = true) : result_(result) {}

    bool performAction(EventFlags flags, std::int64_t keycode) override;

    std::vector<Call> calls() const;
    std::size_t count() const;

private:
    const bool result_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace hotkey
