/*
 * Keeps posted events in a backlog until both the client start and the dispatch request have
 * happened, then feeds a serial queue. The two steps may come in either order, since whichever
 * completes the pair flushes the backlog. One mutex guards the flags and the backlog; events are
 * enqueued under it, not run under it.
 */
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"

#include <utility>

namespace hotkey {

HotkeyEventChannel::HotkeyEventChannel()
    : queue_(dispatch::Queue::serial(queueLabel, dispatch::QoS::userInteractive)) {}

void HotkeyEventChannel::startServerReceiver() {
    std::lock_guard lock(mutex_);
    serverReceiving_ = true;
}

void HotkeyEventChannel::startClientReceiver() {
    std::unique_lock lock(mutex_);
    clientReceiving_ = true;
    flushIfReadyLocked(lock);
}

void HotkeyEventChannel::dispatchAll() {
    std::unique_lock lock(mutex_);
    dispatchAllRequested_ = true;
    flushIfReadyLocked(lock);
}

bool HotkeyEventChannel::isServerReceiving() const {
    std::lock_guard lock(mutex_);
    return serverReceiving_;
}

bool HotkeyEventChannel::isDispatching() const {
    std::lock_guard lock(mutex_);
    return clientReceiving_ && dispatchAllRequested_;
}

void HotkeyEventChannel::post(std::function<void()> event) {
    std::unique_lock lock(mutex_);
    if (!(clientReceiving_ && dispatchAllRequested_)) {
        held_.push_back(std::move(event));
        return;
    }
    // Sent under the lock, so that events keep their order against a concurrent flush.
    queue_->async(std::move(event));
}

// The lock parameter makes callers show that they hold mutex_, which is not recursive and must not
// be locked again here.
void HotkeyEventChannel::flushIfReadyLocked(std::unique_lock<std::mutex>& lock) {
    (void)lock;
    if (!(clientReceiving_ && dispatchAllRequested_)) {
        return;
    }
    // The exchange leaves held_ empty, so repeating a start step sends nothing twice.
    for (auto& event : std::exchange(held_, {})) {
        queue_->async(std::move(event));
    }
}

}  // namespace hotkey
