#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Graphics/Geometry.h"
#include "Support/Dispatch/Clock.h"

// Input events: keyboard and mouse events as the window server carries them, events the program
// makes and posts, and the modifier flags. Event locations are in global display coordinates
// (origin at the top left of the primary display, y down).
namespace platform::events {

// The kinds of input event, one list for the window server's events and the toolkit's (which adds
// the kinds only a window sees: tracking-area crossings, cursor updates, scrolling).
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    mouseEntered = 8,
    mouseExited = 9,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    cursorUpdate = 17,
    scrollWheel = 22,
};

// "keyDown", "mouseEntered": the case's name, for descriptions and logs.
std::string_view typeName(EventType type);

using KeyCode = std::uint16_t;

using EventFlags = std::uint64_t;
inline constexpr EventFlags maskShift = 0x20000;
inline constexpr EventFlags maskControl = 0x40000;
inline constexpr EventFlags maskAlternate = 0x80000;  // Option
inline constexpr EventFlags maskCommand = 0x100000;
inline constexpr EventFlags maskModifiers = maskShift | maskControl | maskAlternate | maskCommand;

enum class MouseButton : std::uint32_t { left = 0, right = 1, center = 2 };

// Where an event is posted: the HID tap is where hardware events enter the system.
enum class TapLocation : std::uint32_t { hid = 0, session = 1, annotatedSession = 2 };

class Event {
public:
    EventType type() const { return type_; }
    void setType(EventType type) { type_ = type; }
    EventFlags flags() const { return flags_; }
    void setFlags(EventFlags flags) { flags_ = flags; }
    KeyCode keyCode() const { return keyCode_; }
    void setKeyCode(KeyCode keyCode) { keyCode_ = keyCode; }
    Point location() const { return location_; }
    void setLocation(Point location) { location_ = location; }
    MouseButton mouseButton() const { return button_; }
    void setMouseButton(MouseButton button) { button_ = button; }
    // The text a key event types, if any ("a", "A", "ß").
    const std::string& characters() const { return characters_; }
    void setCharacters(std::string characters) { characters_ = std::move(characters); }
    dispatch::TimePoint timestamp() const { return timestamp_; }

    bool operator==(const Event&) const = default;
    // "keyDown keyCode=48 flags=0x100000"
    std::string description() const;

private:
    friend Event makeEvent(EventType type);

    EventType type_ = EventType::null;
    EventFlags flags_ = 0;
    KeyCode keyCode_ = 0;
    Point location_;
    MouseButton button_ = MouseButton::left;
    std::string characters_;
    dispatch::TimePoint timestamp_{};
};

// An empty event whose location is where the mouse is now.
std::optional<Event> createEvent();
// A key-down or key-up event for the key, with no flags set.
std::optional<Event> createKeyboardEvent(KeyCode keyCode, bool keyDown);
// A mouse event of a mouse event type at a location; nothing for another type.
std::optional<Event> createMouseEvent(EventType type, Point location, MouseButton button);
// Any event of a type, stamped now; the headless keyboard makes its events with it.
Event makeEvent(EventType type);

// Posts an event into the system as if it came from the device: it passes the event taps and
// reaches the system or the active application.
void post(TapLocation tap, const Event& event);

// The modifier keys held down now (Command, Shift, Control, Option).
EventFlags currentModifierFlags();

}  // namespace platform::events
