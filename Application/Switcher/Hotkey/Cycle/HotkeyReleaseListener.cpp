/*
 * Ends a cycle once none of the watched modifiers is held. After start, it learns of releases as
 * the event tap's flags-changed listener and calls stopCycle on the manager, which it holds weakly
 * and which must be set before start.
 */
#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"

#include "Platform/Events/Event.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

HotkeyReleaseListener::HotkeyReleaseListener(std::shared_ptr<logging::Logger> log,
                                             hotkey::EventFlags cgEventFlags,
                                             std::shared_ptr<hotkey::EventTapHandler> eventTapHandler)
    : log_(std::move(log)),
      cgEventFlags_(cgEventFlags),
      watchedFlags_(hotkey::modifierBits(cgEventFlags)),
      eventTapHandler_(std::move(eventTapHandler)) {}

// Needs a shared_ptr owner, because shared_from_this throws without one.
void HotkeyReleaseListener::start() {
    log_->debug("HotkeyReleaseListener started", "start()");
    stopScheduled_ = false;
    // Listening begins before the held modifiers are read, so a release between the two steps is
    // not missed. A quick tap that ended before this point is caught by the check below.
    eventTapHandler_->setFlagsChangedListener(shared_from_this());
    const auto held = platform::events::currentModifierFlags();
    log_->debug(
        [&] {
            return std::string("current modifierFlags: command=") +
                   ((held & platform::events::maskCommand) != 0 ? "true" : "false");
        },
        "start()");
    if ((held & watchedFlags_) != 0) {
        return;
    }
    if (auto manager = cycleLifecycleManager.load().lock()) {
        log_->debug("calling stopCycle(   )", "start()");
        manager->stopCycle();
    } else {
        log_->warning("cycleLifecycleManager is nil", "start()");
    }
}

// An event with any watched bit still set is passed on: with two watched modifiers, letting go of
// one changes nothing, and letting go of the second stops the cycle.
std::optional<platform::events::Event> HotkeyReleaseListener::flagsChanged(const platform::events::Event& event) {
    if ((event.flags() & watchedFlags_) != 0) {
        return event;
    }
    log_->debug("calling stopCycle() from EventTapFlagsChangedListener", "flagsChanged(event:)");
    // The exchange lets only the first such event after start queue a stop.
    if (!stopScheduled_.exchange(true)) {
        // The weak pointer keeps the queued task from prolonging the listener's life, and the log
        // is captured separately so the warning can be written even when the listener is gone.
        std::weak_ptr<HotkeyReleaseListener> weak = weak_from_this();
        dispatch::Queue::main()->async([weak, log = log_] {
            auto self = weak.lock();
            auto manager = self ? self->cycleLifecycleManager.load().lock() : nullptr;
            if (!manager) {
                log->warning("cycleLifecycleManager is nil", "flagsChanged(event:)");
                return;
            }
            manager->stopCycle();
        });
    }
    return std::nullopt;
}

void HotkeyReleaseListener::stop() {
    log_->debug("HotkeyReleaseListener stopped", "stop()");
    // Only when it is still this listener: a newer switcher's listener may have taken the tap.
    if (eventTapHandler_->flagsChangedListener().get() == this) {
        eventTapHandler_->setFlagsChangedListener(nullptr);
    }
}

}  // namespace velmar
