/*
 * Builds toolkit events around a window-server event, either from given values or by converting
 * one that the server delivered. Type, flags, key code, characters and time are read back from the
 * wrapped event, while the window, location, clicks, scroll deltas and tracking area are kept
 * beside it. The factories for crossings and scrolling go through mouseEvent and then fill in
 * their own fields, and keyDown does the same with keyEvent. Window and tracking area are held
 * weakly, so an event does not keep them alive.
 */
#include "Platform/UI/Windows/Event.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Screen/Screen.h"

namespace platform::ui {

Event Event::keyEvent(events::EventType type,
                      std::uint16_t keyCode,
                      std::string characters,
                      ModifierFlags modifierFlags,
                      const std::shared_ptr<Window>& window,
                      bool isARepeat) {
    events::Event cgEvent = events::makeEvent(type);
    cgEvent.setKeyCode(keyCode);
    cgEvent.setFlags(modifierFlags);
    cgEvent.setCharacters(std::move(characters));
    Event event(std::move(cgEvent));
    // Without a key table lookup the typed text is the best value for both strings; keyDown
    // overwrites this one afterwards.
    event.charactersIgnoringModifiers_ = event.characters();
    event.window_ = window;
    event.isARepeat_ = isARepeat;
    return event;
}

Event Event::keyDown(std::uint16_t keyCode,
                     ModifierFlags modifierFlags,
                     const std::shared_ptr<Window>& window) {
    bool shift = (modifierFlags & modifiers::shift) != 0;
    // Only shift affects the lookup; other modifiers travel in the flags alone. The A key with
    // shift gives "A" as characters and "a" as the characters ignoring modifiers.
    std::string characters = events::charactersFor(keyCode, shift);
    Event event = keyEvent(events::EventType::keyDown, keyCode, characters, modifierFlags, window);
    event.charactersIgnoringModifiers_ = events::charactersFor(keyCode, false);
    return event;
}

Event Event::mouseEvent(events::EventType type,
                        Point locationInWindow,
                        int clickCount,
                        const std::shared_ptr<Window>& window,
                        ModifierFlags modifierFlags) {
    events::Event cgEvent = events::makeEvent(type);
    cgEvent.setFlags(modifierFlags);
    Event event(std::move(cgEvent));
    event.locationInWindow_ = locationInWindow;
    event.clickCount_ = clickCount;
    event.window_ = window;
    return event;
}

Event Event::enterExitEvent(events::EventType type,
                            Point locationInWindow,
                            const std::shared_ptr<Window>& window,
                            const std::shared_ptr<TrackingArea>& trackingArea) {
    // A crossing is no click, so the count is 0 instead of mouseEvent's default of 1.
    Event event = mouseEvent(type, locationInWindow, 0, window);
    event.trackingArea_ = trackingArea;
    return event;
}

Event Event::scrollEvent(Point locationInWindow,
                         double deltaX,
                         double deltaY,
                         const std::shared_ptr<Window>& window) {
    Event event = mouseEvent(events::EventType::scrollWheel, locationInWindow, 0, window);
    event.deltaX_ = deltaX;
    event.deltaY_ = deltaY;
    return event;
}

// Converts by kind and returns nothing for kinds not listed, so callers must check the result. The
// source is copied, never changed, and its timestamp stays that of the original event.
std::optional<Event> Event::from(const events::Event& source) {
    const auto type = source.type();
    switch (type) {
        case events::EventType::keyDown:
        case events::EventType::keyUp:
        case events::EventType::flagsChanged: {
            events::Event cgEvent = source;
            // Text the server supplied wins: "ß" stays "ß" even with shift held. Only an empty
            // text is filled from the key, so the A key with shift becomes "A". A modifier change
            // types nothing and is left empty.
            if (cgEvent.characters().empty() && type != events::EventType::flagsChanged) {
                cgEvent.setCharacters(
                    events::charactersFor(source.keyCode(), (source.flags() & events::maskShift) != 0));
            }
            Event event(std::move(cgEvent));
            if (type != events::EventType::flagsChanged) {
                event.charactersIgnoringModifiers_ = events::charactersFor(source.keyCode(), false);
            }
            // Reached with an empty string for every modifier change, and for keys whose unshifted
            // lookup gives no text; the event's own characters then stand in.
            if (event.charactersIgnoringModifiers_.empty()) {
                event.charactersIgnoringModifiers_ = event.characters();
            }
            return event;
        }
        case events::EventType::leftMouseDown:
        case events::EventType::leftMouseUp:
        case events::EventType::rightMouseDown:
        case events::EventType::rightMouseUp:
        case events::EventType::mouseMoved:
        case events::EventType::leftMouseDragged: {
            // The position is asked for during conversion, so it is where the pointer is now and
            // not a value read from the source event.
            Event event(source);
            // Of no window, so its location is in screen coordinates.
            event.locationInWindow_ = mouseLocation();
            // Every kind in this group gets 1, moves and drags included, because nothing here
            // counts repeated clicks.
            event.clickCount_ = 1;
            return event;
        }
        default:
            // Kinds the window server does not deliver (crossings, cursor updates, scrolling), and null.
            return std::nullopt;
    }
}

Point Event::mouseLocation() {
    return screen::mouseLocation();
}

ModifierFlags Event::currentModifierFlags() {
    return events::currentModifierFlags();
}

double Event::timestamp() const {
    // Converting to a duration of double keeps fractions of a second, whatever tick the clock
    // uses.
    return std::chrono::duration<double>(cgEvent_.timestamp().time_since_epoch()).count();
}

bool Event::isKeyEvent() const {
    const auto type = cgEvent_.type();
    return type == events::EventType::keyDown || type == events::EventType::keyUp ||
           type == events::EventType::flagsChanged;
}

// Everything that is not a key event counts as a mouse event, so scrolling, crossings, cursor
// updates and even the null kind answer true.
bool Event::isMouseEvent() const {
    return !isKeyEvent();
}

std::string Event::description() const {
    std::string text(events::typeName(type()));
    // Holds only the numeric parts, whose length is bounded: the longest location text is 63
    // characters plus the terminator. The typed characters have no such bound and are appended to
    // the string directly.
    char buffer[64];
    if (isKeyEvent()) {
        text += " keyCode=" + std::to_string(keyCode()) + " characters=\"" + characters() + "\"";
        std::snprintf(buffer, sizeof buffer, " flags=0x%llx",
                      static_cast<unsigned long long>(modifierFlags()));
        text += buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, " location=(%g, %g) clickCount=%d", locationInWindow_.x,
                      locationInWindow_.y, clickCount_);
        text += buffer;
    }
    return text;
}

// Changes a copy, so the receiver keeps its own window and location; type, flags, click count and
// the other fields carry over.
Event Event::withWindow(const std::shared_ptr<Window>& window, Point locationInWindow) const {
    Event event = *this;
    event.window_ = window;
    event.locationInWindow_ = locationInWindow;
    return event;
}

}  // namespace platform::ui
