/*
 * Connects the headless desktop to the windows: desktop events and activation notices come in
 * through two hooks, and user-like calls such as click() and typeKey() join the same path at
 * sendEvent(). Monitors may replace or drop an event before a window gets it. Key and main window
 * are remembered while the application is inactive but reported only while it is active, so
 * activation changes and window changes both have to notify them. Windows on screen are owned
 * here; the list of known windows, the key and main windows and the delegate are weak references
 * and are locked before use.
 */
#include "Platform/UI/Windows/Application.h"

#include <algorithm>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Windows/Alert.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/RunLoop.h"

namespace platform::ui {

namespace {

// Prefers the application object in the notification and falls back to the plain process number.
// The result is empty when there is no user info or neither entry can be read.
std::optional<platform::Pid> activatedPid(const workspace::Notification& notification) {
    if (!notification.userInfo) {
        return std::nullopt;
    }
    const auto& info = *notification.userInfo;
    if (auto found = info.find(std::string(workspace::keys::application)); found != info.end()) {
        if (const auto* application = found->second.as<workspace::RunningApplication>()) {
            return application->processIdentifier();
        }
    }
    if (auto found = info.find(std::string(workspace::keys::processIdentifier)); found != info.end()) {
        return found->second.numberAs<platform::Pid>();
    }
    return std::nullopt;
}

}  // namespace

Application::Application() = default;

std::shared_ptr<Application> Application::shared() {
    static std::shared_ptr<Application> instance = [] {
        auto application = std::make_shared<Application>();
        // The hooks may call shared() only when they fire later. A call during this initializer
        // would re-enter the initialization of the same static, which C++ leaves undefined.
        application->installDesktopHooks();
        return application;
    }();
    return instance;
}

void Application::reset() {
    // The shared object itself stays, so pointers to it remain valid. Its state is cleared
    // directly: neither the delegate nor the windows get a resign or status callback from this.
    auto app = shared();
    app->delegate_.reset();
    app->launched_ = false;
    app->running_ = false;
    app->terminations_ = 0;
    app->terminationHandler_ = nullptr;
    app->active_ = false;
    app->activations_ = 0;
    app->icon_.reset();
    app->windows_.clear();
    app->onScreen_.clear();
    app->keyWindow_.reset();
    app->mainWindow_.reset();
    app->windowUnderMouse_.reset();
    app->monitors_.clear();
    StatusBar::system()->removeAllItems();
    Alert::resetAnswers();
    app->installDesktopHooks();
}

void Application::installDesktopHooks() {
    auto& desktop = headless::HeadlessDesktop::shared();
    desktop.setCurrentApplicationEventHandler([](const events::Event& event) {
        if (auto converted = Event::from(event)) {
            Application::shared()->sendEvent(*converted);
        }
    });
    auto& center = workspace::notificationCenter();
    // reset() comes through here again, so the previous observer is taken out first and repeated
    // resets do not pile up observers.
    if (activationObserver_) {
        center.removeObserver(activationObserver_);
    }
    activationObserver_ = center.addObserver(std::string(workspace::notifications::didActivateApplication),
                                             std::nullopt, [](const workspace::Notification& notification) {
                                                 auto pid = activatedPid(notification);
                                                 // A notification that names no process leaves the
                                                 // activation state as it was.
                                                 if (!pid) {
                                                     return;
                                                 }
                                                 auto app = Application::shared();
                                                 if (*pid == workspace::currentProcessIdentifier()) {
                                                     app->becomeActive();
                                                 } else {
                                                     app->resignActive();
                                                 }
                                             });
}

// ---- Launching and terminating

void Application::finishLaunching() {
    if (launched_) {
        return;
    }
    // Set before the delegate is called, so a callback that calls finishLaunching() or run() does
    // not launch a second time.
    launched_ = true;
    if (auto delegate = this->delegate()) {
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
    }
}

void Application::run() {
    finishLaunching();
    // A delegate may terminate during launching, when running_ is still false and there is no loop
    // to stop. The count catches that case, and it keeps later calls out of the loop until
    // reset().
    if (dispatch::isDeterministic() || terminations_ > 0) {
        return;
    }
    running_ = true;
    dispatch::RunLoop::main().run();
    running_ = false;
}

void Application::terminate(const std::shared_ptr<Object>&) {
    // The local shared pointer keeps the delegate alive across both calls, although the
    // application holds it only weakly.
    auto delegate = this->delegate();
    if (delegate && !delegate->applicationShouldTerminate()) {
        return;
    }
    if (delegate) {
        delegate->applicationWillTerminate();
    }
    // Counted before the handler runs, so the handler already sees isTerminated() as true, and
    // counted whether or not a loop is running.
    ++terminations_;
    if (running_) {
        dispatch::RunLoop::main().stop();
    }
    if (terminationHandler_) {
        terminationHandler_();
    }
}

// ---- Activation

void Application::activate(bool ignoringOtherApps) {
    // Counts requests, not changes of state: activating an already active application still adds
    // one.
    ++activations_;
    if (auto current = workspace::currentApplication()) {
        current->activate(ignoringOtherApps ? workspace::activateIgnoringOtherApps : 0);
    }
    // Takes effect at once instead of waiting for the desktop's notification. If that arrives as
    // well, becomeActive() returns early and nobody is told twice.
    becomeActive();
}

void Application::deactivate() {
    resignActive();
}

bool Application::isActive() const {
    return active_;
}

void Application::becomeActive() {
    if (active_) {
        return;
    }
    // Set before the callbacks, so a window or delegate that asks for keyWindow() from inside one
    // gets the remembered window rather than null.
    active_ = true;
    if (auto key = keyWindow_.lock()) {
        key->keyStatusChanged(true);
    }
    if (auto main = mainWindow_.lock()) {
        main->mainStatusChanged(true);
    }
    if (auto delegate = this->delegate()) {
        delegate->applicationDidBecomeActive();
    }
}

void Application::resignActive() {
    if (!active_) {
        return;
    }
    // Cleared first, so keyWindow() and mainWindow() already return null during the callbacks. The
    // weak references stay, which lets becomeActive() restore the same windows.
    active_ = false;
    if (auto key = keyWindow_.lock()) {
        key->keyStatusChanged(false);
    }
    if (auto main = mainWindow_.lock()) {
        main->mainStatusChanged(false);
    }
    if (auto delegate = this->delegate()) {
        delegate->applicationDidResignActive();
    }
}

std::shared_ptr<Image> Application::applicationIconImage() const {
    if (icon_) {
        return icon_;
    }
    auto bundle = Bundle::main();
    if (const auto* file = bundle.objectForInfoDictionaryKey("CFBundleIconFile"); file && file->asText()) {
        std::string name = *file->asText();
        // Cuts from the last dot on: "App.icns" becomes "App", and "My.App.icns" becomes "My.App".
        // A name without a dot is used whole.
        if (auto dot = name.rfind('.'); dot != std::string::npos) {
            name.resize(dot);
        }
        if (auto image = Image::named(name, bundle)) {
            return image;
        }
    }
    // Made on the first call that needs it and then shared by later callers.
    static auto generic = Image::withBitmap(platform::Bitmap(64, 64, 0xFF8E8E93, "application icon"));
    return generic;
}

// ---- Windows

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    // Windows do not unregister when they are destroyed, so dead entries are dropped here, before
    // the search for a duplicate.
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.expired(); }),
        windows_.end());
    for (const auto& known : windows_) {
        if (known.lock() == window) {
            return;
        }
    }
    windows_.push_back(window);
}

void Application::windowOrderedIn(const std::shared_ptr<Window>& window) {
    registerWindow(window);
    // Removing before appending moves a window that is already on screen to the front and keeps it
    // in the list once. This list owns its windows, so one stays alive at least until it is
    // ordered out.
    onScreen_.erase(std::remove(onScreen_.begin(), onScreen_.end(), window), onScreen_.end());
    onScreen_.push_back(window);
    windowsDidChange();
}

void Application::windowOrderedOut(const std::shared_ptr<Window>& window) {
    // Taken off the list before any callback runs, so code called from them no longer finds this
    // window through orderedWindows() or windowAt().
    onScreen_.erase(std::remove(onScreen_.begin(), onScreen_.end(), window), onScreen_.end());
    windowsDidChange();
    if (keyWindow_.lock() == window) {
        setKeyWindow(nullptr);
    }
    if (mainWindow_.lock() == window) {
        setMainWindow(nullptr);
    }
    if (windowUnderMouse_.lock() == window) {
        window->mouseExited();
        windowUnderMouse_.reset();
    }
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& window : windows_) {
        if (auto alive = window.lock()) {
            result.push_back(alive);
        }
    }
    return result;
}

std::vector<std::shared_ptr<Window>> Application::orderedWindows() const {
    // Reversed to put the newest first; the stable sort then keeps that order within a level.
    // Windows A, B and C ordered in with levels 0, 3 and 0 become C, B, A and then B, C, A.
    std::vector<std::shared_ptr<Window>> result(onScreen_.rbegin(), onScreen_.rend());
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->level() > b->level(); });
    return result;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return active_ ? keyWindow_.lock() : nullptr;
}

std::shared_ptr<Window> Application::mainWindow() const {
    return active_ ? mainWindow_.lock() : nullptr;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    auto old = keyWindow_.lock();
    if (old == window) {
        return;
    }
    keyWindow_ = window;
    // While inactive the choice is only remembered; becomeActive() tells the window later.
    if (!active_) {
        return;
    }
    if (old) {
        old->keyStatusChanged(false);
    }
    // The old window's callback may itself choose another key window. Checking again avoids
    // telling this one that it is key when it no longer is.
    if (window && keyWindow_.lock() == window) {
        window->keyStatusChanged(true);
    }
}

void Application::setMainWindow(const std::shared_ptr<Window>& window) {
    auto old = mainWindow_.lock();
    if (old == window) {
        return;
    }
    mainWindow_ = window;
    if (!active_) {
        return;
    }
    if (old) {
        old->mainStatusChanged(false);
    }
    if (window) {
        window->mainStatusChanged(true);
    }
}

std::shared_ptr<Window> Application::windowAt(Point screenLocation) const {
    for (const auto& window : orderedWindows()) {
        if (window->frame().contains(screenLocation)) {
            return window;
        }
    }
    return nullptr;
}

// ---- Events

void Application::sendEvent(const Event& event) {
    Event current = event;
    // Handlers may add or remove monitors, which would invalidate iteration over the member. The
    // copy also keeps each entry alive, so a monitor removed during the loop still sees this
    // event, and one added starts with the next.
    auto monitors = monitors_;
    for (const auto& monitor : monitors) {
        if ((monitor->mask & eventMask(current.type())) == 0) {
            continue;
        }
        auto passed = monitor->handler(current);
        if (!passed) {
            return;
        }
        // Later monitors and the window see the replacement, and the next mask test uses its type.
        current = *passed;
    }
    // keyWindow() is null while the application is inactive, so key events are dropped then. Other
    // events carry their own window, and one without a window goes no further than the monitors.
    std::shared_ptr<Window> target = current.isKeyEvent() ? keyWindow() : current.window();
    if (!target && current.isKeyEvent()) {
        return;
    }
    if (target) {
        target->sendEvent(current);
    }
}

EventMonitor Application::addLocalMonitorForEvents(EventMask mask, EventMonitorHandler handler) {
    // The caller gets the same object as an opaque pointer. Dropping that handle does not end the
    // monitoring, because monitors_ owns the entry too.
    auto monitor = std::make_shared<Monitor>(Monitor{mask, std::move(handler)});
    monitors_.push_back(monitor);
    return monitor;
}

void Application::removeMonitor(const EventMonitor& monitor) {
    // Matched by address, so a null handle or one already removed changes nothing.
    monitors_.erase(
        std::remove_if(monitors_.begin(), monitors_.end(),
                       [&](const std::shared_ptr<Monitor>& entry) { return entry.get() == monitor.get(); }),
        monitors_.end());
}

std::shared_ptr<Object> Application::targetForAction(const Selector& action) const {
    auto searchChain = [&](const std::shared_ptr<Window>& window) -> std::shared_ptr<Object> {
        if (!window) {
            return nullptr;
        }
        for (auto responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
            if (responder->respondsTo(action)) {
                return responder;
            }
        }
        // The window's delegate is asked after its responder chain, and only if it is also an
        // Object; another kind of delegate is passed over.
        if (auto delegate = std::dynamic_pointer_cast<Object>(window->delegate());
            delegate && delegate->respondsTo(action)) {
            return delegate;
        }
        return nullptr;
    };
    if (auto found = searchChain(keyWindow())) {
        return found;
    }
    // Skipped when one window is both key and main, since its chain has just been searched.
    if (auto main = mainWindow(); main && main != keyWindow()) {
        if (auto found = searchChain(main)) {
            return found;
        }
    }
    auto self = std::const_pointer_cast<Application>(this->self<Application>());
    if (self->respondsTo(action)) {
        return self;
    }
    if (auto delegate = std::dynamic_pointer_cast<Object>(this->delegate());
        delegate && delegate->respondsTo(action)) {
        return delegate;
    }
    return nullptr;
}

bool Application::sendAction(const Selector& action,
                             const std::shared_ptr<Object>& target,
                             const std::shared_ptr<Object>& sender) {
    // An explicit target has the last word: if it does not perform the action, the responder chain
    // is not tried.
    if (target) {
        return target->perform(action, sender);
    }
    auto found = targetForAction(action);
    return found && found->perform(action, sender);
}

// ---- What a user does

void Application::moveMouse(Point screenLocation) {
    headless::HeadlessDesktop::shared().moveMouse(screenLocation);
    auto target = windowAt(screenLocation);
    auto previous = windowUnderMouse_.lock();
    // The window being left hears of it before the new one gets the move. Moving within one window
    // causes no exit, and moving to an empty spot only causes the exit.
    if (previous && previous != target) {
        previous->mouseExited();
    }
    windowUnderMouse_ = target;
    if (target) {
        target->mouseMovedTo(target->convertPointFromScreen(screenLocation));
    }
}

void Application::click(Point screenLocation, int clickCount) {
    auto target = windowAt(screenLocation);
    if (!target) {
        return;
    }
    // Activation comes before the events, so the window is clicked in an active application. A
    // click that hits no window has already returned and activates nothing.
    if (!active_) {
        activate(false);
    }
    Point local = target->convertPointFromScreen(screenLocation);
    sendEvent(Event::mouseEvent(events::EventType::leftMouseDown, local, clickCount, target));
    // Goes to the same window and local point as the press, even if handling the press moved the
    // window or ordered it out; target keeps it alive until then.
    sendEvent(Event::mouseEvent(events::EventType::leftMouseUp, local, clickCount, target));
}

void Application::typeKey(std::uint16_t keyCode, ModifierFlags modifiers) {
    sendEvent(Event::keyDown(keyCode, modifiers));
    // This key-down event is never sent; it only supplies the characters that the key-up event
    // needs.
    Event up = Event::keyDown(keyCode, modifiers);
    sendEvent(Event::keyEvent(events::EventType::keyUp, keyCode, up.characters(), modifiers));
}

}  // namespace platform::ui
