#include "Platform/Events/EventTap.h"

#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::events {

std::shared_ptr<EventTap> EventTap::create(TapLocation location, EventMask mask, Callback callback) {
    (void)location;  // every event enters at the device, so taps at any location see them all
    if (!callback) {
        return nullptr;
    }
    auto tap = std::shared_ptr<EventTap>(new EventTap(mask, std::move(callback)));
    headless::HeadlessDesktop::shared().eventTaps().add(tap);
    return tap;
}

void EventTap::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool EventTap::isEnabled() const {
    return enabled_;
}

EventTap::~EventTap() = default;

}  // namespace platform::events
