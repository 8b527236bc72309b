#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Events/Event.h"
#include "Platform/Graphics/Geometry.h"

// An input event as the toolkit hands it to responders and local monitors: key events (key code,
// characters, modifier flags), mouse events (location in the window, click count) and the
// mouse-entered/exited events of tracking areas.
namespace platform::ui {

class Window;
class TrackingArea;

using EventMask = std::uint64_t;
constexpr EventMask eventMask(events::EventType type) {
    return EventMask{1} << static_cast<std::uint32_t>(type);
}
inline constexpr EventMask eventMaskKeyDown = eventMask(events::EventType::keyDown);
inline constexpr EventMask eventMaskKeyUp = eventMask(events::EventType::keyUp);
inline constexpr EventMask eventMaskFlagsChanged = eventMask(events::EventType::flagsChanged);
inline constexpr EventMask eventMaskLeftMouseDown = eventMask(events::EventType::leftMouseDown);
inline constexpr EventMask eventMaskMouseMoved = eventMask(events::EventType::mouseMoved);
inline constexpr EventMask eventMaskAny = ~EventMask{0};

// Modifier flags: the same bits as the window server's event flags.
using ModifierFlags = std::uint64_t;
namespace modifiers {
inline constexpr ModifierFlags shift = events::maskShift;
inline constexpr ModifierFlags control = events::maskControl;
inline constexpr ModifierFlags option = events::maskAlternate;
inline constexpr ModifierFlags command = events::maskCommand;
inline constexpr ModifierFlags deviceIndependentMask = 0xFFFF0000ULL;
}  // namespace modifiers

class Event {
public:
    // A key event; `characters` is what the key types ("a", "\r"), empty for keys that type nothing.
    static Event keyEvent(events::EventType type,
                          std::uint16_t keyCode,
                          std::string characters = {},
                          ModifierFlags modifierFlags = 0,
                          const std::shared_ptr<Window>& window = nullptr,
                          bool isARepeat = false);
    // A key-down event of a key, with the characters the key types.
    static Event keyDown(std::uint16_t keyCode,
                         ModifierFlags modifierFlags = 0,
                         const std::shared_ptr<Window>& window = nullptr);
    // A mouse event at a point in the window's base coordinates (origin bottom left).
    static Event mouseEvent(events::EventType type,
                            Point locationInWindow,
                            int clickCount = 1,
                            const std::shared_ptr<Window>& window = nullptr,
                            ModifierFlags modifierFlags = 0);
    static Event enterExitEvent(events::EventType type,
                                Point locationInWindow,
                                const std::shared_ptr<Window>& window,
                                const std::shared_ptr<TrackingArea>& trackingArea);
    static Event scrollEvent(Point locationInWindow,
                             double deltaX,
                             double deltaY,
                             const std::shared_ptr<Window>& window = nullptr);
    // The toolkit's form of a window-server event (key and flags events; mouse events in screen
    // coordinates of no window).
    static std::optional<Event> from(const events::Event& event);

    // Where the mouse is now, in screen coordinates (origin bottom left of the primary display).
    static Point mouseLocation();
    // The modifier keys held now.
    static ModifierFlags currentModifierFlags();

    // The window-server event behind this one: kind, modifier flags, key code, characters and time
    // live there only, so an event taken from the window server keeps what the server said.
    const events::Event& cgEvent() const { return cgEvent_; }

    events::EventType type() const { return cgEvent_.type(); }
    std::uint16_t keyCode() const { return cgEvent_.keyCode(); }
    const std::string& characters() const { return cgEvent_.characters(); }
    const std::string& charactersIgnoringModifiers() const { return charactersIgnoringModifiers_; }
    ModifierFlags modifierFlags() const { return cgEvent_.flags(); }
    bool isARepeat() const { return isARepeat_; }
    // In the window's base coordinates, which the window-server event (global coordinates, y down)
    // does not know.
    Point locationInWindow() const { return locationInWindow_; }
    int clickCount() const { return clickCount_; }
    double deltaX() const { return deltaX_; }
    double deltaY() const { return deltaY_; }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    std::shared_ptr<TrackingArea> trackingArea() const { return trackingArea_.lock(); }
    // Seconds on the dispatch clock.
    double timestamp() const;

    bool isKeyEvent() const;
    bool isMouseEvent() const;

    // "keyDown keyCode=48 characters=\"\t\" flags=0x100000"
    std::string description() const;

    Event withWindow(const std::shared_ptr<Window>& window, Point locationInWindow) const;

private:
    explicit Event(events::Event cgEvent) : cgEvent_(std::move(cgEvent)) {}

    events::Event cgEvent_;
    std::string charactersIgnoringModifiers_;
    bool isARepeat_ = false;
    Point locationInWindow_;
    int clickCount_ = 0;
    double deltaX_ = 0;
    double deltaY_ = 0;
    std::weak_ptr<Window> window_;
    std::weak_ptr<TrackingArea> trackingArea_;
};

}  // namespace platform::ui
