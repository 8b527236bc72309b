#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Accessibility/Error.h"
#include "Platform/Events/Event.h"
#include "Platform/Headless/AccessibilityFaults.h"
#include "Platform/Headless/DesktopRecords.h"
#include "Platform/Headless/DesktopDescriptions.h"
#include "Platform/Headless/DesktopState.h"
#include "Platform/Headless/EventTapList.h"
#include "Platform/Headless/ObserverRegistry.h"
#include "Support/Dispatch/Queue.h"

// The headless desktop: the one process-wide backend behind every platform call, and its control
// API, through which tests and the executable make displays, applications and windows and act as
// the user would.
//
// Every change posts the notifications the real platform would (accessibility notifications to
// the observers registered at that moment, workspace notifications to the workspace's centre), on
// the main run loop, in the order the changes happened; in deterministic mode they arrive at the
// next dispatch::runUntilIdle(). Loading a scene posts nothing.
//
// Thread safety: any thread may read or change the desktop. One lock guards the model; nothing
// outside the desktop (observers, taps, notification blocks, overrides) is called while it is
// held.
//
// Coordinates: display frames and the mouse are in screen coordinates (origin at the bottom left
// of the primary display, y up); window frames in global display coordinates (origin at the top
// left of the primary display, y down), as the window server and accessibility report them.
namespace platform::headless {

class HeadlessDesktop {
public:
    static HeadlessDesktop& shared();

    // ---- The whole desktop -------------------------------------------------------------------

    // Back to the start: one 1440 × 900 display (scale 2) showing its one space, the mouse in its
    // centre, the accessibility permission granted, nothing running; no faults, latency, records,
    // overrides, observers, taps or workspace-notification observers. Input routed before the
    // reset first finishes passing the taps (with real threads the caller waits for it), so none of
    // it reaches the fresh desktop or runs a tap handler after the reset.
    void reset();

    // ---- Displays and spaces -----------------------------------------------------------------

    std::string addDisplay(const DisplaySpec& spec);
    void removeAllDisplays();
    // The main screen is the primary display unless another is named; it may be made absent.
    void setMainDisplay(std::string_view identifier);
    void setMainScreenAbsent(bool absent);
    std::string mainDisplayIdentifier() const;  // empty when there is none
    std::vector<std::string> displayIdentifiers() const;

    // A new space at the right end of a display (the main one when no identifier is given).
    SpaceID addSpace(std::string_view display = {}, bool fullScreen = false);
    std::vector<SpaceID> spaces(std::string_view display = {}) const;
    SpaceID currentSpace(std::string_view display = {}) const;
    // Shows the space on its display; posts the active-space notification when it changed.
    void switchToSpace(SpaceID space);
    // How long a space switch by the Control-arrow keys takes (virtual time); none by default.
    void setSpaceSwitchDelay(dispatch::Duration delay);

    // Rewrites what the window server's space calls return, to hand the program malformed
    // entries. The function gets the proper answer and returns the one to give; it runs on the
    // calling thread. An empty function removes the override.
    using SpacesOverride = std::function<std::optional<Value>(const std::optional<Value>& proper)>;
    void overrideDisplaySpaces(SpacesOverride rewrite);
    void overrideWindowSpaces(SpacesOverride rewrite);

    // ---- The mouse ---------------------------------------------------------------------------

    void moveMouse(Point screenLocation);
    Point mouseLocation() const;

    // ---- Applications ------------------------------------------------------------------------

    // Launches an application with its windows; posts the launch notification and, unless told
    // otherwise (`activate`), makes it the active application (posting the activation notification).
    Pid launch(const ApplicationSpec& spec);
    // Quits it: its windows go (no accessibility notification: the process is gone) and the
    // termination notification is posted; if it was active, the owner of the front window on
    // screen becomes active.
    void quit(Pid pid);
    void activate(Pid pid, bool allWindows = true);
    void hide(Pid pid);
    void unhide(Pid pid);
    // Gives a running application another icon (none: the placeholder a launch without an icon
    // gets) and posts the workspace's icon-change notification, unless the picture is the one the
    // application shows already.
    void setApplicationIcon(Pid pid, std::optional<Bitmap> icon);
    // Makes an application launchable by its bundle URL (workspace::launchApplication).
    void installApplication(const ApplicationSpec& spec);
    // Launches an installed application named by its name, bundle identifier or bundle URL, or
    // activates it when it runs already.
    Pid launchInstalled(std::string_view name);
    // This process: its pid (the real one at first); an application launched with it is this
    // application.
    void setCurrentApplicationPid(Pid pid);
    Pid currentApplicationPid() const;
    // Replaces what accessibility answers for one attribute of the application element; an empty
    // value answers "no value". clear... restores the model's answer.
    void setApplicationAttribute(Pid pid, std::string attribute, std::optional<Value> value);
    void clearApplicationAttribute(Pid pid, std::string_view attribute);

    // ---- Windows -----------------------------------------------------------------------------

    WindowNumber openWindow(Pid pid, const WindowSpec& spec);
    void closeWindow(WindowNumber window);
    void retitleWindow(WindowNumber window, std::string title);
    // As a click on the window: its space is shown, its application activated, it comes first.
    void focusWindow(WindowNumber window);
    void minimizeWindow(WindowNumber window, bool minimized = true);
    void moveWindowToSpace(WindowNumber window, SpaceID space);
    void setWindowOnAllSpaces(WindowNumber window, bool allSpaces);
    void setWindowFrame(WindowNumber window, Rect frame);
    void setWindowSubrole(WindowNumber window, std::optional<std::string> subrole);
    void setWindowButtons(WindowNumber window, bool closeButton, bool minimizeButton);
    void setWindowImage(WindowNumber window, WindowImage image);
    void setWindowAttribute(WindowNumber window, std::string attribute, std::optional<Value> value);
    void clearWindowAttribute(WindowNumber window, std::string_view attribute);
    // The window with a label; throws std::invalid_argument when there is none.
    WindowNumber windowLabelled(std::string_view label) const;

    // The elements accessibility hands out for an application and a window.
    ax::Element applicationElement(Pid pid) const;
    ax::Element windowElement(WindowNumber window) const;

    // ---- Accessibility: permission, faults, latency --------------------------------------------

    // Without the permission every accessibility call fails with Error::apiDisabled and the
    // trusted-process check says false.
    void setAccessibilityTrusted(bool trusted);
    void revokeAccessibility() { setAccessibilityTrusted(false); }
    void grantAccessibility() { setAccessibilityTrusted(true); }
    bool isAccessibilityTrusted() const;

    void injectAccessibilityFault(AccessibilityFault fault);
    void failAttribute(const ax::Element& element,
                       std::string attribute,
                       ax::Error error,
                       std::optional<int> times = std::nullopt);
    void failElement(const ax::Element& element, ax::Error error, std::optional<int> times = std::nullopt);
    void failNextAccessibilityCalls(int count, ax::Error error);
    // Observer creation, and notification registration, fail (with Error::cannotComplete unless
    // told otherwise) for the first `times` tries, for every process or one.
    void failObserverCreation(int times,
                              ax::Error error = ax::Error::cannotComplete,
                              std::optional<Pid> pid = std::nullopt);
    void failNotificationRegistration(int times,
                                      ax::Error error = ax::Error::cannotComplete,
                                      std::optional<std::string> notification = std::nullopt,
                                      std::optional<Pid> pid = std::nullopt);
    void clearAccessibilityFaults();
    // How long applications (one, or all) take to answer; see AccessibilityFaults.h.
    void setAccessibilityLatency(dispatch::Duration latency, std::optional<Pid> pid = std::nullopt);

    // ---- Keyboard ----------------------------------------------------------------------------

    // Key presses go through the event taps to the system or the active application, in order;
    // pressing a modifier key changes the modifier flags and makes a flags-changed event. With
    // real threads input passes the taps on the input queue, after the call returns.
    void pressKey(events::KeyCode key);
    void releaseKey(events::KeyCode key);
    void pressModifiers(events::EventFlags modifiers);
    void releaseModifiers(events::EventFlags modifiers);
    // Presses the modifiers, presses and releases the key, releases the modifiers.
    void tapKey(events::KeyCode key, events::EventFlags modifiers = 0);
    // Types UTF-8 text key by key (Shift where a character needs it; characters without a key are
    // typed as key events that carry the character).
    void typeText(std::string_view text);
    events::EventFlags modifierFlags() const;
    // Receives, on the main run loop, the input events that reach this process while it is the
    // active application (the UI kit installs it).
    void setCurrentApplicationEventHandler(std::function<void(const events::Event&)> handler);

    // ---- Reading the desktop -----------------------------------------------------------------

    std::vector<ApplicationState> applications() const;
    std::optional<ApplicationState> application(Pid pid) const;
    std::optional<WindowState> window(WindowNumber window) const;
    // Every window, front to back.
    std::vector<WindowState> windows() const;
    std::optional<Pid> frontmostPid() const;
    std::optional<WindowNumber> focusedWindow(Pid pid) const;

    DesktopRecords records() const;
    // Clearing keeps whether records are kept.
    void clearRecords();
    // Whether what the program does is recorded (on by default; off for a program on a real desktop).
    void keepRecords(bool kept);
    std::size_t liveObserverCount();
    std::size_t liveEventTapCount();

    // ---- The platform's side: used by the platform:: calls -----------------------------------

    // Runs `f(state)` under the lock.
    template <typename F>
    auto read(F&& f) const {
        std::lock_guard lock(mutex_);
        return f(static_cast<const DesktopState&>(state_));
    }
    // Runs `f(state, outbox)` under the lock, then delivers the outbox.
    template <typename F>
    auto change(F&& f) {
        Outbox out;
        if constexpr (std::is_void_v<decltype(f(state_, out))>) {
            {
                std::lock_guard lock(mutex_);
                f(state_, out);
            }
            deliver(std::move(out));
        } else {
            std::unique_lock lock(mutex_);
            auto result = f(state_, out);
            lock.unlock();
            deliver(std::move(out));
            return result;
        }
    }

    // Runs `f(state)` under the lock and posts nothing (a scene load).
    template <typename F>
    void changeSilently(F&& f) {
        std::lock_guard lock(mutex_);
        f(state_);
    }

    // Admits one accessibility call: the permission, injected faults, then latency against the
    // element's messaging time-out. Success means the call goes ahead.
    ax::Error admit(const AccessibilityCall& call);
    // Admits a call that reads, then runs `f(state)` for its answer (an ax::Result), under one
    // taking of the lock when no latency is to be waited for: reads come by the thousand when an
    // application with many windows is read again.
    template <typename F>
    auto admitAndRead(const AccessibilityCall& call, F&& f) -> decltype(f(std::declval<const DesktopState&>())) {
        dispatch::Duration wait{0};
        ax::Error verdict = ax::Error::success;
        {
            std::lock_guard lock(mutex_);
            verdict = admitLocked(call, wait);
            if (wait <= dispatch::Duration{0}) {
                if (verdict != ax::Error::success) {
                    return {verdict, std::nullopt};
                }
                return f(static_cast<const DesktopState&>(state_));
            }
        }
        waitLatency(wait);
        if (verdict != ax::Error::success) {
            return {verdict, std::nullopt};
        }
        return read(std::forward<F>(f));
    }
    ObserverRegistry& observers() { return observers_; }
    EventTapList& eventTaps() { return taps_; }
    // Sends an event through the event taps (on the input queue) to where it goes.
    void route(events::Event event);
    std::optional<Value> applyDisplaySpacesOverride(std::optional<Value> proper) const;
    std::optional<Value> applyWindowSpacesOverride(std::optional<Value> proper) const;

    HeadlessDesktop(const HeadlessDesktop&) = delete;
    HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;
    // The process-wide desktop goes at exit: the input queue is closed and drained first, so that
    // no worker is still routing an event into a desktop that is gone.
    ~HeadlessDesktop();

private:
    // The part of admit() done under the lock; `wait` is the latency to wait for after it.
    ax::Error admitLocked(const AccessibilityCall& call, dispatch::Duration& wait);
    static void waitLatency(dispatch::Duration wait);

    HeadlessDesktop();
    // Waits until the input routed so far has passed the taps.
    void drainInput();
    void deliver(Outbox out);
    void routeOnInputQueue(events::Event event);
    void keyEvent(events::KeyCode key, bool down);
    const DisplayState& displayNamed(const DesktopState& state, std::string_view identifier) const;

    mutable std::mutex mutex_;
    DesktopState state_;
    AccessibilityFaults faults_;
    SpacesOverride displaySpacesOverride_;
    SpacesOverride windowSpacesOverride_;
    std::function<void(const events::Event&)> currentApplicationEventHandler_;
    ObserverRegistry observers_;
    EventTapList taps_;
    dispatch::QueueRef inputQueue_;
    std::atomic<bool> inputOpen_{true};
};

}  // namespace platform::headless
