/*
 * Makes input events, turns them into text and posts them into the system. The create functions
 * start from makeEvent(), which sets type and time, and then fill in the rest; those not given a
 * location take it from the pointer of the shared HeadlessDesktop. post() has two ways out: a
 * Control-arrow may go to a real desktop as a space switch, and anything else is recorded in the
 * headless state and then routed.
 */
#include "Platform/Events/Event.h"

#include <cstdio>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::events {
namespace {

using headless::DesktopState;
using headless::HeadlessDesktop;

// Control with the left or right arrow: the system's shortcut to the neighbouring space.
bool isSpaceSwitchKey(const Event& event) {
    return (event.type() == EventType::keyDown || event.type() == EventType::keyUp) &&
           (event.flags() & maskControl) != 0 &&
           (event.keyCode() == keys::leftArrow || event.keyCode() == keys::rightArrow);
}

// The state keeps the pointer in screen coordinates, while events carry global ones. Pointer and
// conversion are taken from the same state within one read.
Point mouseInGlobalCoordinates() {
    return HeadlessDesktop::shared().read(
        [](const DesktopState& state) { return state.globalFromScreen(state.mouse); });
}

// Decides what createMouseEvent() accepts; a type missing from this list makes it return nothing.
bool isMouseType(EventType type) {
    switch (type) {
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
        case EventType::mouseMoved:
        case EventType::leftMouseDragged:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view typeName(EventType type) {
    switch (type) {
        case EventType::null:
            return "null";
        case EventType::leftMouseDown:
            return "leftMouseDown";
        case EventType::leftMouseUp:
            return "leftMouseUp";
        case EventType::rightMouseDown:
            return "rightMouseDown";
        case EventType::rightMouseUp:
            return "rightMouseUp";
        case EventType::mouseMoved:
            return "mouseMoved";
        case EventType::leftMouseDragged:
            return "leftMouseDragged";
        case EventType::rightMouseDragged:
            return "rightMouseDragged";
        case EventType::mouseEntered:
            return "mouseEntered";
        case EventType::mouseExited:
            return "mouseExited";
        case EventType::keyDown:
            return "keyDown";
        case EventType::keyUp:
            return "keyUp";
        case EventType::flagsChanged:
            return "flagsChanged";
        case EventType::cursorUpdate:
            return "cursorUpdate";
        case EventType::scrollWheel:
            return "scrollWheel";
    }
    // Reached for a value that matches no enumerator, which a std::uint32_t enum can hold. With no
    // default label above, compilers can warn when a new enumerator is left out.
    return "event";
}

std::string Event::description() const {
    // Room enough for "0x", at most 16 hex digits and the closing null, 19 characters in all.
    char flags[32];
    std::snprintf(flags, sizeof flags, "0x%llx", static_cast<unsigned long long>(flags_));
    std::string text(typeName(type_));
    // Key events are told apart by key and all others by place. Tab with Command held gives
    // "keyDown keyCode=48 (tab) flags=0x100000".
    if (type_ == EventType::keyDown || type_ == EventType::keyUp || type_ == EventType::flagsChanged) {
        text += " keyCode=" + std::to_string(keyCode_) + " (" + keyName(keyCode_) + ")";
    } else {
        text += " location=" + describe(location_);
    }
    return text + " flags=" + flags;
}

// A friend of Event because the timestamp has no setter. Equality compares timestamps too, so two
// events made alike at different times are not equal.
Event makeEvent(EventType type) {
    Event event;
    event.type_ = type;
    event.timestamp_ = dispatch::now();
    return event;
}

std::optional<Event> createEvent() {
    Event event = makeEvent(EventType::null);
    event.setLocation(mouseInGlobalCoordinates());
    return event;
}

// Modifiers held at the moment are not merged in: flags stay 0 and characters stay empty until the
// caller sets them. The optional is always filled.
std::optional<Event> createKeyboardEvent(KeyCode keyCode, bool keyDown) {
    Event event = makeEvent(keyDown ? EventType::keyDown : EventType::keyUp);
    event.setKeyCode(keyCode);
    event.setLocation(mouseInGlobalCoordinates());
    return event;
}

std::optional<Event> createMouseEvent(EventType type, Point location, MouseButton button) {
    if (!isMouseType(type)) {
        return std::nullopt;
    }
    Event event = makeEvent(type);
    event.setLocation(location);
    event.setMouseButton(button);
    return event;
}

void post(TapLocation tap, const Event& event) {
    auto& desktop = HeadlessDesktop::shared();
    // A real desktop gets only Control-arrows posted at the HID tap. Other events take the
    // headless path below even when a real desktop exists.
    if (auto* real = backend::realDesktop();
        real != nullptr && tap == TapLocation::hid && isSpaceSwitchKey(event)) {
        // The system's Control-arrow space switch is asked of the real desktop's window manager.
        if (event.type() == EventType::keyDown) {
            // Only the press switches, one space left (-1) or right (1), so a release still
            // flagged with Control does not switch a second time.
            real->switchSpace(event.keyCode() == keys::leftArrow ? -1 : 1);
        }
        // Leaves before the recording and routing below, so a switch handed to the real desktop
        // appears neither in postedEvents nor at the taps.
        return;
    }
    desktop.change([&](DesktopState& state, headless::Outbox&) {
        // Noted before routing, so the record shows the event as posted, not as a tap may have
        // changed it.
        state.records.note(state.records.postedEvents, headless::PostedEvent{tap, event});
        // The pointer follows a posted move at once, before any tap sees it.
        if (event.type() == EventType::mouseMoved || event.type() == EventType::leftMouseDragged) {
            // The inverse of mouseInGlobalCoordinates(). On a 900-high primary display, global
            // (1500, 100) becomes screen (1500, 800).
            state.mouse = state.screenFromGlobal(event.location());
        }
    });
    desktop.route(event);
}

EventFlags currentModifierFlags() {
    return HeadlessDesktop::shared().modifierFlags();
}

}  // namespace platform::events
