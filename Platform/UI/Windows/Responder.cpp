/*
 * Passes events and actions along a chain of responders, each link found through the virtual
 * nextResponder, so subclasses can supply their own. The link is weak, so a responder that is gone
 * ends the chain.
 */
#include "Platform/UI/Windows/Responder.h"

namespace platform::ui {

std::shared_ptr<Responder> Responder::nextResponder() const {
    return nextResponder_.lock();
}

// The call is virtual: an override that does not call this default stops the event there, and at
// the end of the chain it is dropped.
#define PLATFORM_UI_FORWARD(method)              \
    void Responder::method(const Event& event) { \
        if (auto next = nextResponder()) {       \
            next->method(event);                 \
        }                                        \
    }

PLATFORM_UI_FORWARD(keyDown)
PLATFORM_UI_FORWARD(keyUp)
PLATFORM_UI_FORWARD(flagsChanged)
PLATFORM_UI_FORWARD(mouseDown)
PLATFORM_UI_FORWARD(mouseUp)
PLATFORM_UI_FORWARD(mouseDragged)
PLATFORM_UI_FORWARD(rightMouseDown)
PLATFORM_UI_FORWARD(mouseMoved)
PLATFORM_UI_FORWARD(mouseEntered)
PLATFORM_UI_FORWARD(mouseExited)
PLATFORM_UI_FORWARD(scrollWheel)
PLATFORM_UI_FORWARD(cursorUpdate)

#undef PLATFORM_UI_FORWARD

bool Responder::tryToPerform(const Selector& action, const std::shared_ptr<Object>& sender) {
    // The search starts with this responder, and the shared pointer keeps each one alive while it
    // performs.
    std::shared_ptr<Responder> responder = self<Responder>();
    while (responder) {
        if (responder->perform(action, sender)) {
            return true;
        }
        responder = responder->nextResponder();
    }
    return false;
}

void Responder::doCommand(const Selector& command) {
    tryToPerform(command, shared_from_this());
}

}  // namespace platform::ui
