/*
 * Records each press under a mutex and hands out copies, so a test can read while other threads
 * press. The queue label and thread flag are taken in performAction, on the pressing thread.
 */
#include "Frameworks/Hotkey/Testing/RecordingHotkeyAction.h"

#include "Support/Dispatch/Queue.h"

namespace hotkey {

bool RecordingHotkeyAction::performAction(EventFlags flags, std::int64_t keycode) {
    Call call{flags, keycode, dispatch::currentQueueLabel(), dispatch::isMainThread()};
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    return result_;
}

std::vector<RecordingHotkeyAction::Call> RecordingHotkeyAction::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t RecordingHotkeyAction::count() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

}  // namespace hotkey
