#include "Platform/UI/Windows/Event.h"

#include <cstdio>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Screen/Screen.h"
#include "Support/Dispatch/Clock.h"

namespace platform::ui {

namespace {

double nowSeconds() {
    return std::chrono::duration<double>(dispatch::now().time_since_epoch()).count();
}

}  // namespace

Event Event::keyEvent(events::EventType type,
                      std::uint16_t keyCode,
                      std::string characters,
                      ModifierFlags modifierFlags,
                      const std::shared_ptr<Window>& window,
                      bool isARepeat) {
    Event event;
    event.type_ = type;
    event.keyCode_ = keyCode;
    event.charactersIgnoringModifiers_ = characters;
    event.characters_ = std::move(characters);
    event.modifierFlags_ = modifierFlags;
    event.window_ = window;
    event.isARepeat_ = isARepeat;
    event.timestamp_ = nowSeconds();
    return event;
}

Event Event::keyDown(std::uint16_t keyCode,
                     ModifierFlags modifierFlags,
                     const std::shared_ptr<Window>& window) {
    bool shift = (modifierFlags & modifiers::shift) != 0;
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
    Event event;
    event.type_ = type;
    event.locationInWindow_ = locationInWindow;
    event.clickCount_ = clickCount;
    event.window_ = window;
    event.modifierFlags_ = modifierFlags;
    event.timestamp_ = nowSeconds();
    return event;
}

Event Event::enterExitEvent(events::EventType type,
                            Point locationInWindow,
                            const std::shared_ptr<Window>& window,
                            const std::shared_ptr<TrackingArea>& trackingArea) {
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

std::optional<Event> Event::from(const events::Event& source) {
    const auto type = source.type();
    switch (type) {
        case events::EventType::keyDown:
        case events::EventType::keyUp:
        case events::EventType::flagsChanged: {
            std::string characters = source.characters();
            if (characters.empty() && type != events::EventType::flagsChanged) {
                characters =
                    events::charactersFor(source.keyCode(), (source.flags() & events::maskShift) != 0);
            }
            Event event = keyEvent(type, source.keyCode(), characters, source.flags());
            event.charactersIgnoringModifiers_ = type == events::EventType::flagsChanged
                                                     ? std::string()
                                                     : events::charactersFor(source.keyCode(), false);
            if (event.charactersIgnoringModifiers_.empty()) {
                event.charactersIgnoringModifiers_ = event.characters_;
            }
            return event;
        }
        case events::EventType::leftMouseDown:
        case events::EventType::leftMouseUp:
        case events::EventType::rightMouseDown:
        case events::EventType::rightMouseUp:
        case events::EventType::mouseMoved:
        case events::EventType::leftMouseDragged:
            return mouseEvent(type, mouseLocation(), 1, nullptr, source.flags());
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

bool Event::isKeyEvent() const {
    return type_ == events::EventType::keyDown || type_ == events::EventType::keyUp ||
           type_ == events::EventType::flagsChanged;
}

bool Event::isMouseEvent() const {
    return !isKeyEvent();
}

std::string Event::description() const {
    std::string text(events::typeName(type_));
    char buffer[64];
    if (isKeyEvent()) {
        text += " keyCode=" + std::to_string(keyCode_) + " characters=\"" + characters_ + "\"";
        std::snprintf(buffer, sizeof buffer, " flags=0x%llx",
                      static_cast<unsigned long long>(modifierFlags_));
        text += buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, " location=(%g, %g) clickCount=%d", locationInWindow_.x,
                      locationInWindow_.y, clickCount_);
        text += buffer;
    }
    return text;
}

Event Event::withWindow(const std::shared_ptr<Window>& window, Point locationInWindow) const {
    Event event = *this;
    event.window_ = window;
    event.locationInWindow_ = locationInWindow;
    return event;
}

}  // namespace platform::ui
