/*
 * Brings a window to the front, switching its display to another space first when needed. The work
 * runs on the raiser's queue and goes from cheap to costly: the element in the record, then a
 * lookup, then the window server's knowledge of the window's space. After a switch, the raise
 * waits for a space-change notification or a time-out, whichever comes first. Each path ends in
 * one call of `done`, if there is one, so the result may arrive on a different thread from one
 * raise to the next.
 */
#include "Application/Model/WindowRaiser.h"

#include <mutex>

#include "Application/Model/FindWindowElement.h"
#include "Application/Model/WorkspaceSwitcher.h"
#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/WindowServer/Spaces.h"
#include "Platform/Workspace/NotificationCenter.h"

namespace velmar {

namespace ax = platform::ax;
namespace windowserver = platform::windowserver;
namespace workspace = platform::workspace;

namespace {

// One raise waiting for its display to show the target space: the registration with the notification
// centre, removed exactly once (by the handler that sees the space, or by the time-out).
class SpaceChangeWait {
public:
    // The handler may run, and finish the wait, before addObserver() has returned the token.
    // finish() then has nothing to remove, so the registration is removed here.
    void setToken(workspace::NotificationCenter::ObserverToken token) {
        std::lock_guard lock(mutex_);
        if (finished_) {
            workspace::notificationCenter().removeObserver(token);
            return;
        }
        token_ = std::move(token);
    }

    // True for the first caller only; removes the registration.
    bool finish() {
        workspace::NotificationCenter::ObserverToken token;
        {
            std::lock_guard lock(mutex_);
            if (finished_) {
                return false;
            }
            finished_ = true;
            token = std::move(token_);
            // Leaves the member empty whatever state the move left it in.
            token_.reset();
        }
        // Empty when finish() came before setToken(), which then does the removal.
        if (token) {
            workspace::notificationCenter().removeObserver(token);
        }
        return true;
    }

private:
    std::mutex mutex_;
    bool finished_ = false;
    workspace::NotificationCenter::ObserverToken token_;
};

}  // namespace

// The queued work holds the raiser weakly, so a pending raise does not keep it alive; if it is
// gone by then, the caller still hears false.
void WindowRaiser::raise(const Window& window, RaiseDone done) {
    queue_->async([weakSelf = weak_from_this(), window, done = std::move(done)] {
        if (auto self = weakSelf.lock()) {
            self->raiseAcrossSpaces(window, done);
        } else if (done) {
            done(false);
        }
    });
}

bool WindowRaiser::raiseFoundElement(const Window& window) {
    if (std::optional<ax::Element> element = findWindowElement(window, *accessibilityAPI_)) {
        return axRaise(*element);
    }
    return false;
}

void WindowRaiser::raiseAcrossSpaces(const Window& window, RaiseDone done) {
    auto report = [&done](bool raised) {
        if (done) {
            done(raised);
        }
    };
    // An element in the record settles the matter: if raising it fails, false is reported and no
    // lookup or space switch follows.
    if (window.element) {
        report(axRaise(*window.element));
        return;
    }
    if (std::optional<ax::Element> element = findWindowElement(window, *accessibilityAPI_)) {
        report(axRaise(*element));
        return;
    }

    const windowserver::ConnectionID connection = windowserver::defaultConnection();
    std::optional<platform::Value> spaces =
        windowserver::copySpacesForWindows(connection, windowserver::spaceAll, {window.windowID});
    const platform::Value::List* spaceList = spaces ? spaces->asList() : nullptr;
    // A window the window server reports on no space has closed since it was listed: nothing to do.
    if (spaceList == nullptr || spaceList->empty()) {
        report(false);
        return;
    }
    // Space identifiers are 64-bit; they are never narrowed.
    std::optional<windowserver::SpaceID> target = spaceList->front().numberAs<windowserver::SpaceID>();
    // Only the first space listed is used, even when the window is on several.
    if (!target) {
        report(false);
        return;
    }
    // The current space is a property of each display, so the display that owns the target space
    // has to be known before the two can be compared.
    std::optional<std::string> display = windowserver::copyManagedDisplayForSpace(connection, *target);
    if (!display) {
        report(false);
        return;
    }
    const windowserver::SpaceID current = windowserver::managedDisplayGetCurrentSpace(connection, *display);
    // The display already shows the space, so no change would be announced; waiting would only run
    // into the time-out.
    if (current == *target) {
        report(raiseFoundElement(window));
        return;
    }

    WorkspaceSwitcher switcher;
    const platform::Value displaySpaces =
        windowserver::copyManagedDisplaySpaces(connection).value_or(platform::Value(platform::Value::List{}));
    // The two halves of the pair are handed over in reverse order, second before first. Without a
    // distance no switch is made, but the wait below still starts and ends at the latest with the
    // time-out.
    if (auto distance = switcher.spacesDistance(*display, current, *target, displaySpaces)) {
        platform::Rect point = switcher.switchPoint(*display, displaySpaces);
        switcher.switchSpace(distance->second, distance->first, point.origin);
    }

    // Shared by the handler and the time-out, so that whichever calls finish() first reports and
    // the other stays silent.
    auto wait = std::make_shared<SpaceChangeWait>();
    std::weak_ptr<WindowRaiser> weakSelf = weak_from_this();
    const windowserver::SpaceID targetSpace = *target;
    const std::string targetDisplay = *display;
    wait->setToken(workspace::notificationCenter().addObserver(
        std::string(workspace::notifications::activeSpaceDidChange), std::nullopt,
        [wait, connection, targetDisplay, targetSpace, window, weakSelf, done](const workspace::Notification&) {
            // The notification does not tell this code which display changed, so the display is
            // asked again. A change elsewhere, or a space passed on the way, leaves the
            // registration in place for the next one.
            if (windowserver::managedDisplayGetCurrentSpace(connection, targetDisplay) != targetSpace) {
                return;
            }
            if (!wait->finish()) {
                return;
            }
            auto self = weakSelf.lock();
            // The element is looked up afresh, since the lookup before the switch found none.
            bool raised = self && self->raiseFoundElement(window);
            if (done) {
                done(raised);
            }
        }));
    dispatch::Queue::main()->asyncAfter(spaceChangeTimeout, [wait, done] {
        // finish() has to come first in the condition: it removes the registration even when there
        // is no `done` to call.
        if (wait->finish() && done) {
            done(false);
        }
    });
}

bool WindowRaiser::axRaise(const ax::Element& windowElement) {
    // Getting the process identifier also tests whether the element can be used, before anything
    // is changed.
    ax::Result<platform::Pid> pid = ax::getPid(windowElement);
    if (pid.error == ax::Error::apiDisabled) {
        accessibilityAPI_->handOffAPIDisabled();
        return false;
    }
    if (!pid.ok()) {
        return false;
    }
    // The results of these four calls are not looked at; the return value depends on the process
    // switch alone.
    ax::setAttributeValue(windowElement, ax::attribute::mainWindow, platform::Value(true));
    ax::setAttributeValue(windowElement, ax::attribute::main, platform::Value(true));
    ax::setAttributeValue(windowElement, ax::attribute::raise, platform::Value(true));
    ax::performAction(windowElement, ax::action::raise);

    platform::process::ProcessSerialNumber psn = GetProcessSerialNumberForPID(*pid.value);
    // Only the front window of the process comes forward with it, so the window must have been
    // made its main and raised window beforehand.
    return SetFrontProcessWithOptions2(&psn, platform::process::setFrontProcessFrontWindowOnly) ==
           platform::process::noErr;
}

}  // namespace velmar
