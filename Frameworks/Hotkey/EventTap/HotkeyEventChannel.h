#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Support/Dispatch/Queue.h"

namespace hotkey {

// The way from the event tap to the framework's own thread.
//
// The tap side (the server) receives key events and turns them into hotkey events: an action to
// run, a recording result to hand over. The other side (the client) runs them, one at a time, in
// the order they came, as blocks of one serial queue, "com.hestovar.velmar.hotkey.events": the
// framework's thread. It is never the main thread, so an action may wait for the main queue.
//
// It starts in three steps, as the program starts the framework:
// - `startServerReceiver()`: from now on the tap acts on key events. Until then it passes every
//   key event on untouched: a framework that has not started takes no key from the user.
// - `startClientReceiver()` and `dispatchAll()`: once both have happened, the events held so far
//   run, in order, and every later one is sent to the queue as it comes. Until then they are held,
//   so nothing pressed in between is lost.
// Each step may be repeated without effect. Safe to use from any thread.
class HotkeyEventChannel {
public:
    static constexpr const char* queueLabel = "com.hestovar.velmar.hotkey.events";

    HotkeyEventChannel();

    void startServerReceiver();
    void startClientReceiver();
    void dispatchAll();

    bool isServerReceiving() const;
    bool isDispatching() const;

    // Runs `event` on the framework's queue, now or once dispatching starts.
    void post(std::function<void()> event);

    const dispatch::QueueRef& queue() const { return queue_; }

private:
    void flushIfReadyLocked(std::unique_lock<std::mutex>& lock);

    dispatch::QueueRef queue_;
    mutable std::mutex mutex_;
    bool serverReceiving_ = false;
    bool clientReceiving_ = false;
    bool dispatchAllRequested_ = false;
    std::vector<std::function<void()>> held_;
};

}  // namespace hotkey
