#pragma once

#include <functional>
#include <memory>

#include "Application/Model/Window.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Platform/Accessibility/Element.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

// Makes a window the main, frontmost window of its application and brings the application to the
// front, on a queue of its own. Raises through the window's element; without one, through the element
// found by window number; when that fails because the window lies on another space than its display
// shows, switches the display to that space first and raises once the space is shown.
//
// Queued work and the space-change handler hold the raiser weakly. Make it with std::make_shared.
class WindowRaiser : public std::enable_shared_from_this<WindowRaiser> {
public:
    // How long a raise waits for its display to show the window's space. After that the raise is
    // given up, so that a switch that never happens does not raise the window much later, when the
    // user happens to bring that space up.
    static constexpr dispatch::Duration spaceChangeTimeout = dispatch::seconds(5.0);

    WindowRaiser(dispatch::QueueRef queue, std::shared_ptr<AccessibilityAPI> accessibilityAPI)
        : queue_(std::move(queue)), accessibilityAPI_(std::move(accessibilityAPI)) {}

    // Told, once, whether the raise brought the window's application to the front; false when
    // there was nothing to raise (the window or its application is gone, the space never showed).
    // Called on the raiser's queue or the main queue.
    using RaiseDone = std::function<void(bool raised)>;

    // Returns at once; the raise runs on the raiser's queue. Callable from any thread.
    void raise(const Window& window, RaiseDone done = {});
    // The body of a raise.
    void raiseAcrossSpaces(const Window& window, RaiseDone done = {});
    // True when the element's application was brought to the front.
    bool axRaise(const platform::ax::Element& windowElement);

    const dispatch::QueueRef& queue() const { return queue_; }
    const std::shared_ptr<AccessibilityAPI>& accessibilityAPI() const { return accessibilityAPI_; }

private:
    bool raiseFoundElement(const Window& window);

    const dispatch::QueueRef queue_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
};

}  // namespace velmar
