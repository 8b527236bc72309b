/*
 * Simulates a desktop in memory: displays, applications, windows, keyboard and accessibility
 * answers live in one DesktopState guarded by mutex_. Simple setters write to it under the lock,
 * while operations that others may hear about run as lambdas given to change() and fill an Outbox,
 * whose posts deliver() sends to observers and the notification center. Key events update the
 * state first, then pass through route() to a serial input queue, where the taps, the space
 * switching keys and the frontmost application get their turn. Handlers and overrides are called
 * without the lock, so they may use the desktop themselves.
 */
#include "Platform/Headless/HeadlessDesktop.h"

#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::headless {
namespace {

// In seconds. admitLocked() falls back to it when neither the element nor the system-wide setting
// gives a timeout.
constexpr float kDefaultMessagingTimeout = 6.0f;

// elementTimeouts is looked up by this text, so whatever stores a timeout there must build its key
// in the same way.
std::string elementKey(const ax::Element& element) {
    return element.description();
}

// Decodes one code point of UTF-8 text; invalid bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& index) {
    // The caller guarantees index < text.size(). At least one byte is consumed even when it is
    // invalid, which is what lets the loop in typeText() come to an end.
    auto byte = static_cast<unsigned char>(text[index++]);
    if (byte < 0x80) {
        return byte;
    }
    // The lead byte tells how many continuation bytes follow. A value from 0x80 to 0xBF is itself
    // a continuation byte without a lead, marked by -1.
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. For the bytes C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29, which is
    // U+00E9.
    char32_t value = byte & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, so it is read as a character of its
        // own next: C3 41 gives U+FFFD and then "A".
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    return value;
}

}  // namespace

HeadlessDesktop& HeadlessDesktop::shared() {
    static HeadlessDesktop desktop;
    return desktop;
}

HeadlessDesktop::HeadlessDesktop()
    : inputQueue_(dispatch::Queue::serial("platform.eventTap", dispatch::QoS::userInteractive)) {
    // reset() drains the input queue, so the queue has to exist already, which the initializer
    // above sees to.
    reset();
}

HeadlessDesktop::~HeadlessDesktop() {
    // The order matters: once input is closed, queued events return without being routed, and the
    // drain then waits until the queue has no earlier block left that uses this object.
    inputOpen_ = false;
    drainInput();
}

// The queue is serial, so an empty block waited for returns after the blocks queued before it have
// finished.
void HeadlessDesktop::drainInput() {
    // On the input queue itself (a tap handler) this runs in place: everything earlier is done.
    inputQueue_->sync([] {});
}

void HeadlessDesktop::reset() {
    // Draining must come before the lock is taken: a queued event takes mutex_ while it is routed,
    // and waiting for it with the lock held would not end.
    drainInput();
    {
        std::lock_guard lock(mutex_);
        // A pid of 0 means none has been set yet, as in the constructor, and the real process
        // identifier is used. A pid from setCurrentApplicationPid() survives later resets.
        Pid current = state_.currentPid == 0 ? static_cast<Pid>(::getpid()) : state_.currentPid;
        state_ = DesktopState();
        state_.currentPid = current;
        // The fresh state needs a display before the next line takes displays.front() to put the
        // mouse in the middle of it.
        state_.addDisplay(DisplaySpec{});
        state_.mouse = {state_.displays.front().frame.midX(), state_.displays.front().frame.midY()};
        faults_.clear();
        displaySpacesOverride_ = nullptr;
        windowSpacesOverride_ = nullptr;
        currentApplicationEventHandler_ = nullptr;
    }
    // These lie outside the state that mutex_ guards, and the other methods here also use them
    // without it. The notification center is shared, so observers registered by other code are
    // removed as well.
    observers_.clear();
    taps_.clear();
    workspace::notificationCenter().removeAllObservers();
}

// ---- Displays and spaces -------------------------------------------------------------------

const DisplayState& HeadlessDesktop::displayNamed(const DesktopState& state,
                                                  std::string_view identifier) const {
    // An empty identifier means the main display, or the primary one when there is no main
    // display. The result refers into the given state, so the caller must hold the lock for as
    // long as it uses it.
    const DisplayState* display = identifier.empty() ? state.mainDisplay() : state.display(identifier);
    if (!display && identifier.empty()) {
        display = state.primaryDisplay();
    }
    if (!display) {
        throw std::invalid_argument(identifier.empty()
                                        ? std::string("there is no display")
                                        : "no display is named \"" + std::string(identifier) + "\"");
    }
    return *display;
}

std::string HeadlessDesktop::addDisplay(const DisplaySpec& spec) {
    std::lock_guard lock(mutex_);
    return state_.addDisplay(spec).identifier;
}

void HeadlessDesktop::removeAllDisplays() {
    std::lock_guard lock(mutex_);
    // Just the list is emptied. Windows, the mouse and mainDisplayID keep their values, and no
    // Outbox is filled.
    state_.displays.clear();
}

void HeadlessDesktop::setMainDisplay(std::string_view identifier) {
    std::lock_guard lock(mutex_);
    // An unknown name throws here, before mainScreenAbsent is changed. Naming a main display also
    // ends a period without a main screen.
    state_.mainDisplayID = displayNamed(state_, identifier).displayID;
    state_.mainScreenAbsent = false;
}

void HeadlessDesktop::setMainScreenAbsent(bool absent) {
    std::lock_guard lock(mutex_);
    state_.mainScreenAbsent = absent;
}

std::string HeadlessDesktop::mainDisplayIdentifier() const {
    std::lock_guard lock(mutex_);
    const auto* display = state_.mainDisplay();
    return display ? display->identifier : std::string();
}

std::vector<std::string> HeadlessDesktop::displayIdentifiers() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> identifiers;
    for (const auto& display : state_.displays) {
        identifiers.push_back(display.identifier);
    }
    return identifiers;
}

SpaceID HeadlessDesktop::addSpace(std::string_view display, bool fullScreen) {
    std::lock_guard lock(mutex_);
    // displayNamed() takes and returns const so that the reading methods can share it. Casting
    // that away is allowed here because state_ itself is not const in this method.
    auto& target = const_cast<DisplayState&>(displayNamed(state_, display));
    return state_.addSpace(target, SpaceSpec{std::nullopt, fullScreen});
}

std::vector<SpaceID> HeadlessDesktop::spaces(std::string_view display) const {
    std::lock_guard lock(mutex_);
    std::vector<SpaceID> ids;
    for (const auto& space : displayNamed(state_, display).spaces) {
        ids.push_back(space.id);
    }
    return ids;
}

SpaceID HeadlessDesktop::currentSpace(std::string_view display) const {
    std::lock_guard lock(mutex_);
    return displayNamed(state_, display).currentSpace;
}

void HeadlessDesktop::switchToSpace(SpaceID space) {
    change([&](DesktopState& state, Outbox& out) {
        const auto* display = state.displayOfSpace(space);
        if (!display) {
            // Thrown before the state is touched, so an unknown space leaves the current ones as
            // they were.
            throw std::invalid_argument("no display has the space " + std::to_string(space));
        }
        state.switchSpace(*const_cast<DisplayState*>(display), space, out);
    });
}

void HeadlessDesktop::setSpaceSwitchDelay(dispatch::Duration delay) {
    std::lock_guard lock(mutex_);
    // Applied in routeOnInputQueue(), where a control and arrow key press schedules its step on
    // the main queue after this delay.
    state_.spaceSwitchDelay = delay;
}

void HeadlessDesktop::overrideDisplaySpaces(SpacesOverride rewrite) {
    std::lock_guard lock(mutex_);
    displaySpacesOverride_ = std::move(rewrite);
}

void HeadlessDesktop::overrideWindowSpaces(SpacesOverride rewrite) {
    std::lock_guard lock(mutex_);
    windowSpacesOverride_ = std::move(rewrite);
}

std::optional<Value> HeadlessDesktop::applyDisplaySpacesOverride(std::optional<Value> proper) const {
    SpacesOverride rewrite;
    {
        std::lock_guard lock(mutex_);
        // The override is copied under the lock and called after it is released, so it may call
        // methods of the desktop that take the lock, and may be replaced while it runs.
        rewrite = displaySpacesOverride_;
    }
    // Without an override the proper value passes through unchanged. An override may also return
    // nothing in its place.
    return rewrite ? rewrite(std::move(proper)) : proper;
}

std::optional<Value> HeadlessDesktop::applyWindowSpacesOverride(std::optional<Value> proper) const {
    SpacesOverride rewrite;
    {
        std::lock_guard lock(mutex_);
        rewrite = windowSpacesOverride_;
    }
    return rewrite ? rewrite(std::move(proper)) : proper;
}

// ---- The mouse ------------------------------------------------------------------------------

void HeadlessDesktop::moveMouse(Point screenLocation) {
    // Moves the position without making an event, so no tap hears of it. Later key events carry
    // the new place, converted from screen to global coordinates.
    std::lock_guard lock(mutex_);
    state_.mouse = screenLocation;
}

Point HeadlessDesktop::mouseLocation() const {
    std::lock_guard lock(mutex_);
    return state_.mouse;
}

// ---- Applications ---------------------------------------------------------------------------

Pid HeadlessDesktop::launch(const ApplicationSpec& spec) {
    // change() passes on what the lambda returns, here the pid of the new process.
    return change([&](DesktopState& state, Outbox& out) { return state.launch(spec, out); });
}

void HeadlessDesktop::quit(Pid pid) {
    change([&](DesktopState& state, Outbox& out) { state.quit(pid, out); });
}

void HeadlessDesktop::activate(Pid pid, bool allWindows) {
    change([&](DesktopState& state, Outbox& out) { state.activate(pid, allWindows, out); });
}

void HeadlessDesktop::hide(Pid pid) {
    change([&](DesktopState& state, Outbox& out) { state.setHidden(pid, true, out); });
}

void HeadlessDesktop::unhide(Pid pid) {
    change([&](DesktopState& state, Outbox& out) { state.setHidden(pid, false, out); });
}

void HeadlessDesktop::setApplicationIcon(Pid pid, std::optional<Bitmap> icon) {
    change([&](DesktopState& state, Outbox& out) { state.setIcon(pid, std::move(icon), out); });
}

void HeadlessDesktop::installApplication(const ApplicationSpec& spec) {
    // The entry is filed under its bundle URL, which can be built from a name but not from a
    // bundle identifier alone.
    if (!spec.bundleURL && !spec.name) {
        throw std::invalid_argument("an installed application needs a name or a bundle URL");
    }
    std::string url = spec.bundleURL.value_or("file:///Applications/" + spec.name.value_or("") + ".app/");
    std::lock_guard lock(mutex_);
    ApplicationSpec installed = spec;
    // The built URL is also written into the spec, because launchInstalled() recognises a running
    // copy by comparing bundle URLs.
    installed.bundleURL = url;
    // Installing again under the same URL replaces the earlier entry.
    state_.installed[url] = std::move(installed);
}

Pid HeadlessDesktop::launchInstalled(std::string_view name) {
    return change([&](DesktopState& state, Outbox& out) {
        for (const auto& [url, spec] : state.installed) {
            // The name may be the URL, the application's name or its bundle identifier. An
            // optional without a value equals no text, so missing fields do not match. The first
            // match in the order of the map wins.
            if (url != name && spec.name != name && spec.bundleIdentifier != name) {
                continue;
            }
            for (const auto& app : state.applications) {
                // A running application with this URL is brought forward and its pid returned, so
                // no second process is started.
                if (app.identity->bundleURL == url) {
                    state.activate(app.pid(), true, out);
                    return app.pid();
                }
            }
            ApplicationSpec launched = spec;
            // A pid fixed in the installed spec is dropped, so launching again after a quit does
            // not ask for the old number.
            launched.pid.reset();
            launched.activate = true;
            return state.launch(launched, out);
        }
        throw std::invalid_argument("no installed application is named \"" + std::string(name) + "\"");
    });
}

void HeadlessDesktop::setCurrentApplicationPid(Pid pid) {
    std::lock_guard lock(mutex_);
    // Decides whose key events reach the handler from setCurrentApplicationEventHandler(): routing
    // compares this pid with the frontmost one.
    state_.currentPid = pid;
}

Pid HeadlessDesktop::currentApplicationPid() const {
    std::lock_guard lock(mutex_);
    return state_.currentPid;
}

void HeadlessDesktop::setApplicationAttribute(Pid pid, std::string attribute, std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    auto* app = state_.application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    // An override without a value is stored as an entry too. That differs from
    // clearApplicationAttribute(), which removes the entry.
    app->attributeOverrides[std::move(attribute)] = std::move(value);
}

void HeadlessDesktop::clearApplicationAttribute(Pid pid, std::string_view attribute) {
    std::lock_guard lock(mutex_);
    // An unknown pid is ignored here, whereas setting an override for one throws.
    if (auto* app = state_.application(pid)) {
        app->attributeOverrides.erase(std::string(attribute));
    }
}

// ---- Windows --------------------------------------------------------------------------------

WindowNumber HeadlessDesktop::openWindow(Pid pid, const WindowSpec& spec) {
    return change([&](DesktopState& state, Outbox& out) { return state.openWindow(pid, spec, out); });
}

void HeadlessDesktop::closeWindow(WindowNumber window) {
    change([&](DesktopState& state, Outbox& out) { state.closeWindow(window, out); });
}

void HeadlessDesktop::retitleWindow(WindowNumber window, std::string title) {
    change([&](DesktopState& state, Outbox& out) { state.retitle(window, std::move(title), out); });
}

void HeadlessDesktop::focusWindow(WindowNumber window) {
    change([&](DesktopState& state, Outbox& out) { state.focusWindow(window, out); });
}

void HeadlessDesktop::minimizeWindow(WindowNumber window, bool minimized) {
    change([&](DesktopState& state, Outbox& out) { state.minimize(window, minimized, out); });
}

void HeadlessDesktop::moveWindowToSpace(WindowNumber window, SpaceID space) {
    change([&](DesktopState& state, Outbox& out) { state.moveToSpace(window, space, out); });
}

namespace {
WindowState& windowOrThrow(DesktopState& state, WindowNumber number) {
    // The reference points into the state, so callers take the lock first and finish with the
    // window before they release it.
    auto* window = state.window(number);
    if (!window) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    return *window;
}
}  // namespace

void HeadlessDesktop::setWindowOnAllSpaces(WindowNumber window, bool allSpaces) {
    std::lock_guard lock(mutex_);
    // Written straight into the state without an Outbox, so unlike moveWindowToSpace() this
    // notifies nobody. The same holds for the frame, subrole, button, image and attribute setters
    // below.
    windowOrThrow(state_, window).allSpaces = allSpaces;
}

void HeadlessDesktop::setWindowFrame(WindowNumber window, Rect frame) {
    std::lock_guard lock(mutex_);
    windowOrThrow(state_, window).frame = frame;
}

void HeadlessDesktop::setWindowSubrole(WindowNumber window, std::optional<std::string> subrole) {
    std::lock_guard lock(mutex_);
    windowOrThrow(state_, window).subrole = std::move(subrole);
}

void HeadlessDesktop::setWindowButtons(WindowNumber window, bool closeButton, bool minimizeButton) {
    std::lock_guard lock(mutex_);
    auto& target = windowOrThrow(state_, window);
    target.closeButton = closeButton;
    target.minimizeButton = minimizeButton;
}

void HeadlessDesktop::setWindowImage(WindowNumber window, WindowImage image) {
    std::lock_guard lock(mutex_);
    windowOrThrow(state_, window).image = std::move(image);
}

void HeadlessDesktop::setWindowAttribute(WindowNumber window,
                                         std::string attribute,
                                         std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    windowOrThrow(state_, window).attributeOverrides[std::move(attribute)] = std::move(value);
}

void HeadlessDesktop::clearWindowAttribute(WindowNumber window, std::string_view attribute) {
    std::lock_guard lock(mutex_);
    // Unlike clearApplicationAttribute(), this throws when the window does not exist.
    windowOrThrow(state_, window).attributeOverrides.erase(std::string(attribute));
}

WindowNumber HeadlessDesktop::windowLabelled(std::string_view label) const {
    std::lock_guard lock(mutex_);
    const auto* window = state_.windowLabelled(label);
    if (!window) {
        throw std::invalid_argument("no window is labelled \"" + std::string(label) + "\"");
    }
    return window->number;
}

ax::Element HeadlessDesktop::applicationElement(Pid pid) const {
    // The pid is not looked up, so an element can also be made for a process that is not running,
    // to see how accessibility answers for it.
    return ax::Element::make(ax::Element::Kind::application, pid, 0);
}

ax::Element HeadlessDesktop::windowElement(WindowNumber window) const {
    std::lock_guard lock(mutex_);
    // The window must be open at this moment because the element also carries the pid of its
    // owner. The element can be kept after the window closes.
    const auto* target = state_.window(window);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(window));
    }
    return ax::Element::make(ax::Element::Kind::window, target->pid, window);
}

// ---- Accessibility --------------------------------------------------------------------------

void HeadlessDesktop::setAccessibilityTrusted(bool trusted) {
    std::lock_guard lock(mutex_);
    state_.trusted = trusted;
}

bool HeadlessDesktop::isAccessibilityTrusted() const {
    std::lock_guard lock(mutex_);
    return state_.trusted;
}

void HeadlessDesktop::injectAccessibilityFault(AccessibilityFault fault) {
    std::lock_guard lock(mutex_);
    faults_.add(std::move(fault));
}

void HeadlessDesktop::failAttribute(const ax::Element& element,
                                    std::string attribute,
                                    ax::Error error,
                                    std::optional<int> times) {
    AccessibilityFault fault;
    fault.error = error;
    // Ties the fault to reading one attribute of one element; without times, no count is set.
    fault.operation = AccessibilityOperation::copyAttributeValue;
    fault.element = element;
    fault.name = std::move(attribute);
    fault.times = times;
    injectAccessibilityFault(std::move(fault));
}

void HeadlessDesktop::failElement(const ax::Element& element, ax::Error error, std::optional<int> times) {
    AccessibilityFault fault;
    fault.error = error;
    // Neither an operation nor a name is set, so the fault is not tied to one kind of call on the
    // element.
    fault.element = element;
    fault.times = times;
    injectAccessibilityFault(std::move(fault));
}

void HeadlessDesktop::failNextAccessibilityCalls(int count, ax::Error error) {
    AccessibilityFault fault;
    fault.error = error;
    fault.times = count;
    injectAccessibilityFault(std::move(fault));
}

void HeadlessDesktop::failObserverCreation(int times, ax::Error error, std::optional<Pid> pid) {
    AccessibilityFault fault;
    fault.error = error;
    // admitLocked() asks for faults before it lets local calls through, so this works although
    // making an observer needs no permission.
    fault.operation = AccessibilityOperation::createObserver;
    fault.pid = pid;
    fault.times = times;
    injectAccessibilityFault(std::move(fault));
}

void HeadlessDesktop::failNotificationRegistration(int times,
                                                   ax::Error error,
                                                   std::optional<std::string> notification,
                                                   std::optional<Pid> pid) {
    AccessibilityFault fault;
    fault.error = error;
    fault.operation = AccessibilityOperation::addNotification;
    // The name field holds the notification here, where failAttribute() puts an attribute into it.
    fault.name = std::move(notification);
    fault.pid = pid;
    fault.times = times;
    injectAccessibilityFault(std::move(fault));
}

void HeadlessDesktop::clearAccessibilityFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void HeadlessDesktop::setAccessibilityLatency(dispatch::Duration latency, std::optional<Pid> pid) {
    std::lock_guard lock(mutex_);
    faults_.setLatency(pid, latency);
}

ax::Error HeadlessDesktop::admit(const AccessibilityCall& call) {
    // The verdict and the waiting time are worked out under the lock, but the waiting comes after
    // its release, so a slow application does not block other threads from the desktop.
    dispatch::Duration wait{0};
    ax::Error verdict = ax::Error::success;
    {
        std::lock_guard lock(mutex_);
        verdict = admitLocked(call, wait);
    }
    waitLatency(wait);
    return verdict;
}

void HeadlessDesktop::waitLatency(dispatch::Duration wait) {
    // In virtual time nothing sleeps. The delay then shows up just in the simulatedLatency record,
    // which admitLocked() has already raised.
    if (wait > dispatch::Duration{0} && !dispatch::isDeterministic()) {
        std::this_thread::sleep_for(wait);
    }
}

ax::Error HeadlessDesktop::admitLocked(const AccessibilityCall& call, dispatch::Duration& wait) {
    ax::Error verdict = ax::Error::success;
    // Counted before the checks, so refused and failed calls are in the total as well.
    ++state_.records.accessibilityCalls;
    // Making an observer is local to this process: it needs no permission and no answer.
    bool local = call.operation == AccessibilityOperation::createObserver;
    if (!state_.trusted && !local) {
        // Returned before the faults are asked, so a call refused for lack of permission cannot be
        // answered by an injected fault.
        return ax::Error::apiDisabled;
    }
    // An injected error is returned with wait untouched, so it comes back without latency.
    if (auto injected = faults_.take(call)) {
        return *injected;
    }
    if (local) {
        return ax::Error::success;
    }
    dispatch::Duration latency = faults_.latency(call.pid);
    if (latency > dispatch::Duration{0}) {
        float timeout = kDefaultMessagingTimeout;
        if (call.element) {
            // The element's own timeout goes before the system-wide one, and that before the
            // default of 6 seconds.
            auto own = state_.elementTimeouts.find(elementKey(*call.element));
            if (own != state_.elementTimeouts.end()) {
                timeout = own->second;
            } else if (state_.systemWideTimeout) {
                timeout = *state_.systemWideTimeout;
            }
        } else if (state_.systemWideTimeout) {
            timeout = *state_.systemWideTimeout;
        }
        dispatch::Duration limit = dispatch::seconds(timeout);
        // The caller waits no longer than the timeout. With the default, a latency of 10 seconds
        // gives a wait of 6 and cannotComplete, while 2 seconds gives a wait of 2 and success. A
        // latency equal to the limit still succeeds.
        if (latency > limit) {
            verdict = ax::Error::cannotComplete;
            wait = limit;
        } else {
            wait = latency;
        }
        state_.records.simulatedLatency += wait;
    }
    return verdict;
}

// ---- Keyboard -------------------------------------------------------------------------------

void HeadlessDesktop::keyEvent(events::KeyCode key, bool down) {
    // A modifier key makes a flagsChanged event both when pressed and when released; other keys
    // make keyDown or keyUp.
    events::EventFlags modifierFlag = events::modifierFlagOfKey(key);
    events::Event event =
        events::makeEvent(modifierFlag ? events::EventType::flagsChanged
                                       : (down ? events::EventType::keyDown : events::EventType::keyUp));
    event.setKeyCode(key);
    {
        std::lock_guard lock(mutex_);
        // The set of held keys changes before the flags are worked out from it, and before the
        // taps see the event. A tap that swallows the event therefore does not undo the press or
        // the release.
        if (down) {
            state_.pressedKeys.insert(key);
        } else {
            state_.pressedKeys.erase(key);
        }
        if (modifierFlag) {
            // A flag stays while either key of the pair is held.
            events::EventFlags held = 0;
            for (events::KeyCode pressed : state_.pressedKeys) {
                held |= events::modifierFlagOfKey(pressed);
            }
            state_.modifiers = held;
        } else {
            // Shift is the one modifier that affects the text. A modifier key itself gets no
            // characters.
            event.setCharacters(events::charactersFor(key, (state_.modifiers & events::maskShift) != 0));
        }
        // The flags are those after the change: the event for pressing shift already carries the
        // shift flag, and the one for releasing it does not, unless the other shift key is held.
        event.setFlags(state_.modifiers);
        event.setLocation(state_.globalFromScreen(state_.mouse));
    }
    // The lock must be free by now, because in virtual time the event is routed before this call
    // returns, and routing takes the lock.
    route(std::move(event));
}

void HeadlessDesktop::pressKey(events::KeyCode key) {
    keyEvent(key, true);
}

void HeadlessDesktop::releaseKey(events::KeyCode key) {
    keyEvent(key, false);
}

void HeadlessDesktop::pressModifiers(events::EventFlags modifiers) {
    for (events::EventFlags flag :
         {events::maskCommand, events::maskShift, events::maskAlternate, events::maskControl}) {
        if ((modifiers & flag) != 0) {
            // The lookup is dereferenced without a test, which relies on a key existing for the
            // four flags listed. Other bits in modifiers are ignored.
            pressKey(*events::keyOfModifierFlag(flag));
        }
    }
}

void HeadlessDesktop::releaseModifiers(events::EventFlags modifiers) {
    for (events::EventFlags flag :
         {events::maskControl, events::maskAlternate, events::maskShift, events::maskCommand}) {
        // Released in the reverse of the order in which pressModifiers() presses them, so the
        // combination unwinds as it was built.
        if ((modifiers & flag) != 0) {
            releaseKey(*events::keyOfModifierFlag(flag));
        }
    }
}

void HeadlessDesktop::tapKey(events::KeyCode key, events::EventFlags modifiers) {
    pressModifiers(modifiers);
    pressKey(key);
    releaseKey(key);
    // The keys used for these modifiers are up afterwards, even if one was already held before the
    // call.
    releaseModifiers(modifiers);
}

void HeadlessDesktop::typeText(std::string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t start = index;
        char32_t character = nextCodePoint(text, index);
        auto stroke = events::keyStrokeFor(character);
        if (stroke) {
            // Shift is pressed just when it is not down yet. A shift held by the caller is thus
            // not released here and still holds for the rest of the text.
            bool needShift = stroke->shift && (modifierFlags() & events::maskShift) == 0;
            if (needShift) {
                pressKey(events::keys::shift);
            }
            tapKey(stroke->keyCode);
            if (needShift) {
                releaseKey(events::keys::shift);
            }
            continue;
        }
        // A character without a key arrives as key events that carry it.
        for (bool down : {true, false}) {
            events::Event event =
                events::makeEvent(down ? events::EventType::keyDown : events::EventType::keyUp);
            // The event carries the original bytes from start to index, not an encoding of the
            // decoded code point. No key code is set and pressedKeys stays as it is.
            event.setCharacters(std::string(text.substr(start, index - start)));
            {
                std::lock_guard lock(mutex_);
                event.setFlags(state_.modifiers);
                event.setLocation(state_.globalFromScreen(state_.mouse));
            }
            route(std::move(event));
        }
    }
}

events::EventFlags HeadlessDesktop::modifierFlags() const {
    std::lock_guard lock(mutex_);
    return state_.modifiers;
}

void HeadlessDesktop::setCurrentApplicationEventHandler(std::function<void(const events::Event&)> handler) {
    std::lock_guard lock(mutex_);
    currentApplicationEventHandler_ = std::move(handler);
}

// ---- Input routing --------------------------------------------------------------------------

void HeadlessDesktop::route(events::Event event) {
    // Taps answer one event at a time, on the input queue. In virtual time the caller waits for
    // the event to pass (the queue's earlier events first); with real threads input is
    // asynchronous, as from a device.
    if (!inputOpen_) {
        return;
    }
    if (dispatch::isDeterministic()) {
        // Capturing the event by reference works because sync() returns after the block has run.
        // An event made inside a tap handler is already on this queue, so it is routed in place,
        // before the outer event goes on.
        inputQueue_->sync([this, &event] { routeOnInputQueue(std::move(event)); });
    } else {
        // The caller does not wait, so the block owns the event; it is mutable so that the event
        // can be moved out again.
        inputQueue_->async(
            [this, event = std::move(event)]() mutable { routeOnInputQueue(std::move(event)); });
    }
}

void HeadlessDesktop::routeOnInputQueue(events::Event event) {
    if (!inputOpen_) {
        return;  // the desktop is going away: what is still queued is dropped
    }
    // The list is taken once, for the type the event arrives with, and stays the same even if a
    // tap changes the event. mutex_ is not held while a tap runs, so its handler may call the
    // desktop.
    for (const auto& tap : taps_.tapsFor(event.type())) {
        auto passed = tap->handle(event);
        // A swallowed event ends here: later taps, the space keys and the application do not get
        // it. The record holds the event as this tap received it.
        if (!passed) {
            std::lock_guard lock(mutex_);
            state_.records.note(state_.records.inputOutcomes,
                               InputOutcome{event, InputOutcome::Kind::swallowed, {}, {}});
            return;
        }
        // The next tap sees the event as this one left it, so the order in which the taps were
        // made counts.
        event = std::move(*passed);
    }

    using events::EventType;
    // Looked at after the taps, so a tap can swallow or change the keys before they switch spaces.
    // Control must be held without command or alternate; shift makes no difference. The matching
    // keyUp does not qualify and takes the ordinary way below.
    bool spaceKey =
        event.type() == EventType::keyDown &&
        (event.keyCode() == events::keys::leftArrow || event.keyCode() == events::keys::rightArrow) &&
        (event.flags() & events::maskControl) != 0 &&
        (event.flags() & (events::maskCommand | events::maskAlternate)) == 0;
    if (spaceKey) {
        bool right = event.keyCode() == events::keys::rightArrow;
        std::string display;
        dispatch::Duration delay{0};
        {
            std::lock_guard lock(mutex_);
            state_.records.note(state_.records.inputOutcomes, InputOutcome{event, InputOutcome::Kind::system, {}, {}});
            if (const auto* target = state_.displayUnderMouse()) {
                // The identifier is copied, not the pointer: the step may run after a delay, when
                // the list of displays has changed. Without a display under the mouse it stays
                // empty.
                display = target->identifier;
            }
            delay = state_.spaceSwitchDelay;
        }
        auto step = [this, display, right] {
            change([&](DesktopState& state, Outbox& out) { state.stepSpace(display, right, out); });
        };
        if (delay > dispatch::Duration{0}) {
            // A delayed step applies to the display that was under the mouse when the key was
            // pressed, wherever the mouse is by then.
            dispatch::Queue::main()->asyncAfter(delay, step);
        } else {
            step();
        }
        return;
    }

    std::function<void(const events::Event&)> handler;
    {
        std::lock_guard lock(mutex_);
        // The outcome starts as nobody and stays so when no application is frontmost. Mouse
        // movements are the system's, whichever application is in front.
        InputOutcome outcome{event, InputOutcome::Kind::nobody, {}, {}};
        if (event.type() == EventType::mouseMoved || event.type() == EventType::leftMouseDragged) {
            outcome.kind = InputOutcome::Kind::system;
        } else if (state_.frontmost) {
            outcome.kind = InputOutcome::Kind::application;
            outcome.pid = state_.frontmost;
            outcome.window = state_.focusedWindow(*state_.frontmost);
            if (*state_.frontmost == state_.currentPid) {
                // The handler is copied under the lock so that it can be called without it. An
                // event for another frontmost application is recorded but handed to no one.
                handler = currentApplicationEventHandler_;
            }
        }
        state_.records.note(state_.records.inputOutcomes, std::move(outcome));
    }
    if (handler) {
        // The handler runs later on the main queue with its own copy of the event, so the input
        // queue does not wait for it.
        dispatch::Queue::main()->async([handler = std::move(handler), event] { handler(event); });
    }
}

// ---- Reading --------------------------------------------------------------------------------

std::vector<ApplicationState> HeadlessDesktop::applications() const {
    // The reading methods return copies made under the lock, so a result stays valid but does not
    // follow later changes.
    std::lock_guard lock(mutex_);
    return state_.applications;
}

std::optional<ApplicationState> HeadlessDesktop::application(Pid pid) const {
    std::lock_guard lock(mutex_);
    const auto* app = state_.application(pid);
    return app ? std::optional<ApplicationState>(*app) : std::nullopt;
}

std::optional<WindowState> HeadlessDesktop::window(WindowNumber window) const {
    std::lock_guard lock(mutex_);
    const auto* target = state_.window(window);
    return target ? std::optional<WindowState>(*target) : std::nullopt;
}

std::vector<WindowState> HeadlessDesktop::windows() const {
    std::lock_guard lock(mutex_);
    std::vector<WindowState> result;
    for (WindowNumber number : state_.stacking) {
        // Windows come in stacking order. at() throws if a number in stacking has no window, so
        // the two must be kept in step when windows open and close.
        result.push_back(state_.windows.at(number));
    }
    return result;
}

std::optional<Pid> HeadlessDesktop::frontmostPid() const {
    std::lock_guard lock(mutex_);
    return state_.frontmost;
}

std::optional<WindowNumber> HeadlessDesktop::focusedWindow(Pid pid) const {
    std::lock_guard lock(mutex_);
    return state_.focusedWindow(pid);
}

DesktopRecords HeadlessDesktop::records() const {
    std::lock_guard lock(mutex_);
    return state_.records;
}

void HeadlessDesktop::clearRecords() {
    std::lock_guard lock(mutex_);
    // A new DesktopRecords would also bring back the initial value of kept, so the choice made
    // with keepRecords() is carried over.
    const bool kept = state_.records.kept;
    state_.records = DesktopRecords{};
    state_.records.kept = kept;
}

void HeadlessDesktop::keepRecords(bool kept) {
    std::lock_guard lock(mutex_);
    state_.records.kept = kept;
}

std::size_t HeadlessDesktop::liveObserverCount() {
    return observers_.liveObserverCount();
}

std::size_t HeadlessDesktop::liveEventTapCount() {
    return taps_.liveTapCount();
}

// ---- Delivery -------------------------------------------------------------------------------

void HeadlessDesktop::deliver(Outbox out) {
    // Accessibility notices reach the observers in this loop, while workspace notifications are
    // queued for the main queue. A workspace post made earlier in the Outbox can therefore arrive
    // after a later accessibility notice.
    for (auto& post : out.posts) {
        if (auto* notice = std::get_if<AccessibilityNotice>(&post)) {
            observers_.notify(notice->element, notice->notification);
        } else {
            // The block takes the notification with it, because the Outbox is gone by the time the
            // main queue runs the block.
            dispatch::Queue::main()->async(
                [notification = std::get<workspace::Notification>(std::move(post))] {
                    workspace::notificationCenter().post(notification);
                });
        }
    }
}

}  // namespace platform::headless
