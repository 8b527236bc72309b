#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Windows/ApplicationDelegate.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/Responder.h"

// The application object: one per process (shared()), with a delegate, the main event loop,
// activation, termination, the windows, local event monitors and the sending of actions.
//
// Events: key events reach the application from the headless desktop while it is the active
// application (the desktop's current-application handler, which the application installs); tests
// may also hand events to sendEvent() directly. Local monitors see each event of their mask first,
// in the order they were added; a monitor that returns nothing swallows the event. Then key events
// go to the key window, mouse events to their window.
//
// Activation and termination are recorded for tests (activationCount, terminationCount). In
// deterministic dispatch mode run() only finishes launching (the test drives the main run loop)
// and terminate() ends nothing but records; in real mode run() runs the main run loop until
// terminate() stops it.
namespace platform::ui {

class Image;
class Window;

using EventMonitorHandler = std::function<std::optional<Event>(const Event&)>;
// Keeps a monitor; hand it to removeMonitor to remove it.
using EventMonitor = std::shared_ptr<const void>;

class Application : public Responder {
public:
    static std::shared_ptr<Application> shared();

    // Back to a fresh application: no delegate, windows, monitors, status items or recorded
    // activations and terminations; inactive; the desktop hooks installed again. For tests (after
    // the headless desktop's reset) and the executable.
    static void reset();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the process entry keeps its delegate.
    void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) {
        displayMayHaveChanged();
        delegate_ = delegate;
    }

    // Tells the delegate that launching finished (once).
    void finishLaunching();
    bool didFinishLaunching() const { return launched_; }
    // Finishes launching, then runs the main run loop until terminate() (real mode only).
    void run();
    bool isRunning() const { return running_; }
    // Asks the delegate, tells it the application will terminate, and ends the run loop.
    void terminate(const std::shared_ptr<Object>& sender = nullptr);
    bool isTerminated() const { return terminations_ > 0; }
    int terminationCount() const { return terminations_; }
    // Runs after a termination (the executable exits there); none by default.
    void setTerminationHandler(std::function<void()> handler) {
        displayMayHaveChanged();
        terminationHandler_ = std::move(handler);
    }

    void activate(bool ignoringOtherApps);
    void deactivate();
    bool isActive() const;
    int activationCount() const { return activations_; }

    std::shared_ptr<Image> applicationIconImage() const;
    void setApplicationIconImage(const std::shared_ptr<Image>& image) {
        displayMayHaveChanged();
        icon_ = image;
    }

    // Every window that exists, and the ones on screen front to back (by level, then order).
    std::vector<std::shared_ptr<Window>> windows() const;
    std::vector<std::shared_ptr<Window>> orderedWindows() const;
    std::shared_ptr<Window> keyWindow() const;
    std::shared_ptr<Window> mainWindow() const;

    // ---- Events

    void sendEvent(const Event& event);
    EventMonitor addLocalMonitorForEvents(EventMask mask, EventMonitorHandler handler);
    void removeMonitor(const EventMonitor& monitor);
    std::size_t monitorCount() const { return monitors_.size(); }

    // Sends an action to a target, or (no target) to the first responder of the key window and up
    // its chain, then the main window's, then the application and its delegate. False when nobody
    // performed it.
    bool sendAction(const Selector& action,
                    const std::shared_ptr<Object>& target,
                    const std::shared_ptr<Object>& sender);
    // Who would perform an action with no target, if anyone.
    std::shared_ptr<Object> targetForAction(const Selector& action) const;

    // ---- What a user does (headless controls)

    // Moves the mouse to a point of the screen: the desktop's mouse moves and the window under it
    // tracks it.
    void moveMouse(Point screenLocation);
    // A click at a point of the screen on the window there (mouse down and up).
    void click(Point screenLocation, int clickCount = 1);
    // A key pressed while this application is active: key down (and up) to the key window.
    void typeKey(std::uint16_t keyCode, ModifierFlags modifiers = 0);

    Application();

private:
    friend class Window;

    struct Monitor {
        EventMask mask;
        EventMonitorHandler handler;
    };

    void registerWindow(const std::shared_ptr<Window>& window);
    void windowOrderedIn(const std::shared_ptr<Window>& window);
    void windowOrderedOut(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);
    void setMainWindow(const std::shared_ptr<Window>& window);
    void becomeActive();
    void resignActive();
    void installDesktopHooks();
    std::shared_ptr<Window> windowAt(Point screenLocation) const;

    std::weak_ptr<ApplicationDelegate> delegate_;
    bool launched_ = false;
    bool running_ = false;
    int terminations_ = 0;
    std::function<void()> terminationHandler_;
    bool active_ = false;
    int activations_ = 0;
    std::shared_ptr<Image> icon_;
    std::vector<std::weak_ptr<Window>> windows_;
    std::vector<std::shared_ptr<Window>> onScreen_;  // back to front within the application
    std::weak_ptr<Window> keyWindow_;
    std::weak_ptr<Window> mainWindow_;
    std::vector<std::shared_ptr<Monitor>> monitors_;
    std::shared_ptr<const void> activationObserver_;
    std::weak_ptr<Window> windowUnderMouse_;
};

}  // namespace platform::ui
