/*
 * Creates a session-level keyboard tap and keeps it in eventTap_, whose being set is what makes a
 * repeated install() return early. The tap's callback gives the handler each event and returns the
 * handler's answer.
 */
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"

#include <utility>

namespace hotkey {

KeyboardEventTapInstaller::KeyboardEventTapInstaller(std::shared_ptr<EventTapHandler> eventTapHandler,
                                                     std::shared_ptr<logging::Logger> log)
    : eventTapHandler_(std::move(eventTapHandler)), log_(std::move(log)) {}

void KeyboardEventTapInstaller::install() {
    std::lock_guard lock(mutex_);
    if (eventTap_) {
        log_->debug("Event tap already installed.", "install()");
        return;
    }
    // Captured weakly, so the callback does not keep the handler alive; once the handler is gone,
    // events come back unchanged.
    std::weak_ptr<EventTapHandler> weakHandler = eventTapHandler_;
    eventTap_ = platform::events::EventTap::create(
        platform::events::TapLocation::session, platform::events::maskKeyboard,
        [weakHandler](const platform::events::Event& event) -> std::optional<platform::events::Event> {
            if (auto handler = weakHandler.lock()) {
                return handler->handle(event);
            }
            return event;
        });
    if (!eventTap_) {
        log_->error("Could not install the event tap.", "install()");
        return;
    }
    log_->info("Event tap installed.", "install()");
    // Runs with mutex_ still held, so claimBoundKeys() must not call back into install() or
    // isInstalled().
    eventTapHandler_->claimBoundKeys();
}

bool KeyboardEventTapInstaller::isInstalled() const {
    std::lock_guard lock(mutex_);
    return eventTap_ != nullptr;
}

}  // namespace hotkey
