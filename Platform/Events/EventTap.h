#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/Events/Event.h"

// An event tap sees input events before the active application does and may change or swallow
// them. Taps are called one after the other, in the order they were made, on the system's input
// queue ("platform.eventTap", a serial dispatch queue; never the main thread): the event waits
// for each tap's answer. Returning nothing swallows the event.
//
//     auto tap = events::EventTap::create(events::TapLocation::session,
//                                         events::maskOf(events::EventType::keyDown), callback);
//
// The tap listens while it exists and is enabled; releasing it removes it.
namespace platform::events {

using EventMask = std::uint64_t;
constexpr EventMask maskOf(EventType type) {
    return EventMask{1} << static_cast<std::uint32_t>(type);
}
inline constexpr EventMask maskKeyboard =
    maskOf(EventType::keyDown) | maskOf(EventType::keyUp) | maskOf(EventType::flagsChanged);

class EventTap {
public:
    using Callback = std::function<std::optional<Event>(const Event& event)>;

    static std::shared_ptr<EventTap> create(TapLocation location, EventMask mask, Callback callback);

    void setEnabled(bool enabled);
    bool isEnabled() const;
    EventMask mask() const { return mask_; }

    ~EventTap();

    // Called by the input system.
    std::optional<Event> handle(const Event& event) const { return callback_(event); }

private:
    EventTap(EventMask mask, Callback callback) : mask_(mask), callback_(std::move(callback)) {}
    EventMask mask_;
    Callback callback_;
    std::atomic<bool> enabled_{true};
};

}  // namespace platform::events
