/*
 * Holds the simulated desktop and keeps its displays, spaces, applications and windows consistent
 * while they change. Windows live in one map by number; each application lists its own front to
 * back, and the stacking list orders the windows of the whole desktop, so opening, closing and
 * raising must update all of these together. Changes that a program could observe are reported
 * through the Outbox passed in. Look-ups by process, space and label go through indexes that are
 * checked against the real lists before an answer is trusted. Displays should be added before
 * windows, since a window opened without one belongs to no space.
 */
#include "Platform/Headless/DesktopState.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <unordered_set>

#include "Platform/Accessibility/Names.h"

namespace platform::headless {
namespace {

// The number goes into both the first and the last group: display 1 becomes
// 4D0F0001-5A1D-4E2B-9C3F-000000000001.
std::string displayIdentifierFor(std::uint32_t displayID) {
    char text[48];
    std::snprintf(text, sizeof text, "%08X-5A1D-4E2B-9C3F-%012X", 0x4D0F0000u + displayID, displayID);
    return text;
}

// The last group is at least 12 hexadecimal digits, so space 26 ends in 00000000001A. A full
// 64-bit number takes 16 digits, 40 characters in all, which still fits the buffer.
std::string spaceUUIDFor(SpaceID id) {
    char text[48];
    std::snprintf(text, sizeof text, "5BACE000-0000-4000-8000-%012llX", static_cast<unsigned long long>(id));
    return text;
}

// Takes out every occurrence and keeps the order of the rest; a number that is not in the list
// changes nothing.
void removeNumber(std::vector<WindowNumber>& numbers, WindowNumber number) {
    numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
}

// A colour of its own for each drawn window or icon, so that pictures of different windows differ.
std::uint32_t colourFor(std::uint32_t seed) {
    static constexpr std::uint32_t palette[] = {0xFF4A90D9, 0xFFE2574C, 0xFF50B36B, 0xFFF5A623,
                                                0xFF9B59B6, 0xFF34495E, 0xFF1ABC9C, 0xFFD35400};
    // The seed wraps round the eight colours: 10 % 8 = 2 picks 0xFF50B36B, the same as seed 2.
    return palette[seed % (sizeof palette / sizeof palette[0])];
}

// What an application without an icon of its own shows.
Bitmap placeholderIcon(Pid pid, const std::optional<std::string>& name) {
    return Bitmap(64, 64, colourFor(static_cast<std::uint32_t>(pid)), "icon of " + name.value_or("?"));
}

}  // namespace

DesktopState::DesktopState() = default;

// Finds an application through an index from process identifier to position in the list. The
// returned pointer goes into that list, so launching or quitting an application can leave it
// dangling; look it up again after either.
ApplicationState* DesktopState::application(Pid pid) {
    // A differing size means that applications were added or removed without the index being told.
    if (applicationIndex_.size() != applications.size()) {
        reindexApplications();
    }
    auto found = applicationIndex_.find(pid);
    if (found == applicationIndex_.end()) {
        return nullptr;
    }
    // The size can match while the positions are out of date, so the entry found is checked
    // against the application actually standing there.
    if (found->second >= applications.size() || applications[found->second].pid() != pid) {
        // The list changed behind the index's back: index it again and look once more.
        reindexApplications();
        found = applicationIndex_.find(pid);
        if (found == applicationIndex_.end()) {
            return nullptr;
        }
    }
    return &applications[found->second];
}

// Runs from const look-ups as well, because the index is only a cache of the list and can be
// rebuilt at any time.
void DesktopState::reindexApplications() const {
    applicationIndex_.clear();
    for (std::size_t index = 0; index < applications.size(); ++index) {
        applicationIndex_.emplace(applications[index].pid(), index);  // the first of equal ones stands
    }
}

const ApplicationState* DesktopState::application(Pid pid) const {
    // The cast is tolerable because the other overload changes nothing but the cached index.
    return const_cast<DesktopState*>(this)->application(pid);
}

WindowState* DesktopState::window(WindowNumber number) {
    auto found = windows.find(number);
    return found == windows.end() ? nullptr : &found->second;
}

const WindowState* DesktopState::window(WindowNumber number) const {
    return const_cast<DesktopState*>(this)->window(number);
}

// The window found must still carry the label, so an index entry left over from a closed window
// yields null. Unlabelled windows are never indexed, hence the early answer for an empty label.
const WindowState* DesktopState::windowLabelled(std::string_view label) const {
    if (label.empty()) {
        return nullptr;
    }
    auto indexed = labelIndex_.find(std::string(label));
    if (indexed != labelIndex_.end()) {
        const auto* found = window(indexed->second);
        if (found && found->label == label) {
            return found;
        }
    }
    return nullptr;
}

DisplayState* DesktopState::display(std::string_view identifier) {
    for (auto& display : displays) {
        if (display.identifier == identifier) {
            return &display;
        }
    }
    return nullptr;
}

const DisplayState* DesktopState::display(std::string_view identifier) const {
    return const_cast<DesktopState*>(this)->display(identifier);
}

const DisplayState* DesktopState::displayOfSpace(SpaceID space) const {
    if (const auto* found = indexedDisplayOfSpace(space)) {
        return found;
    }
    // A miss is an answer only when the index holds every space; a list changed behind its back
    // (the displays removed, say) is indexed again once.
    std::size_t spaceCount = 0;
    for (const auto& display : displays) {
        spaceCount += display.spaces.size();
    }
    // With displays of one and two spaces the count is 3; an index of 3 entries is complete and
    // the miss stands, while any other size leads to one rebuild and a second look.
    if (spaceIndex_.size() == spaceCount) {
        return nullptr;
    }
    reindexSpaces();
    return indexedDisplayOfSpace(space);
}

// Entries hold positions rather than pointers, so they survive the lists being reallocated, but a
// position can come to name another space. Each hit is therefore checked for range and number, and
// a wrong one causes a rebuild.
const DisplayState* DesktopState::indexedDisplayOfSpace(SpaceID space) const {
    auto indexed = spaceIndex_.find(space);
    if (indexed == spaceIndex_.end()) {
        return nullptr;
    }
    auto [displayIndex, position] = indexed->second;
    if (displayIndex < displays.size() && position < displays[displayIndex].spaces.size() &&
        displays[displayIndex].spaces[position].id == space) {
        return &displays[displayIndex];
    }
    reindexSpaces();
    indexed = spaceIndex_.find(space);
    return indexed == spaceIndex_.end() ? nullptr : &displays[indexed->second.display];
}

void DesktopState::reindexSpaces() const {
    spaceIndex_.clear();
    for (std::size_t displayIndex = 0; displayIndex < displays.size(); ++displayIndex) {
        const auto& spaces = displays[displayIndex].spaces;
        for (std::size_t position = 0; position < spaces.size(); ++position) {
            // Should two spaces share a number, the first in display order keeps the entry.
            spaceIndex_.try_emplace(spaces[position].id, SpacePlace{displayIndex, position});
        }
    }
}

const DisplayState* DesktopState::primaryDisplay() const {
    return displays.empty() ? nullptr : &displays.front();
}

// The main display can be missing even though displays exist, which is why callers that need some
// display fall back to primaryDisplay() themselves. A chosen number that matches no display falls
// back to the primary one here.
const DisplayState* DesktopState::mainDisplay() const {
    if (mainScreenAbsent) {
        return nullptr;
    }
    if (mainDisplayID) {
        for (const auto& display : displays) {
            if (display.displayID == *mainDisplayID) {
                return &display;
            }
        }
    }
    return primaryDisplay();
}

// Display frames have y pointing up, so the global point is flipped first: with a primary display
// 900 high at the origin, global y 100 is tested as 800. Null means that the point lies on no
// display.
const DisplayState* DesktopState::displayAt(Point global) const {
    Point point = screenFromGlobal(global);
    for (const auto& display : displays) {
        if (display.frame.contains(point)) {
            return &display;
        }
    }
    return nullptr;
}

bool DesktopState::isSpaceShown(SpaceID space) const {
    return std::any_of(displays.begin(), displays.end(),
                       [&](const DisplayState& display) { return display.currentSpace == space; });
}

// Without displays nothing is shown, not even a window that is on all spaces. Being hidden or
// minimized is not considered here; isOnScreen() adds that.
bool DesktopState::isOnShownSpace(const WindowState& window) const {
    if (displays.empty()) {
        return false;
    }
    if (window.allSpaces) {
        return true;
    }
    return std::any_of(window.spaces.begin(), window.spaces.end(),
                       [&](SpaceID space) { return isSpaceShown(space); });
}

// Says nothing about position: a window whose frame lies outside every display still counts, and
// so does one covered by others.
bool DesktopState::isOnScreen(const WindowState& window) const {
    const auto* app = application(window.pid);
    return app && !app->hidden && !window.minimized && isOnShownSpace(window);
}

// Keeps the front-to-back order of the application's own list. Minimized windows and those of a
// hidden application are included, since only accessibility and the shown space are tested.
std::vector<WindowNumber> DesktopState::accessibleWindows(Pid pid) const {
    std::vector<WindowNumber> result;
    const auto* app = application(pid);
    if (!app) {
        return result;
    }
    for (WindowNumber number : app->windows) {
        const auto* candidate = window(number);
        if (candidate && candidate->accessible && isOnShownSpace(*candidate)) {
            result.push_back(number);
        }
    }
    return result;
}

// The stored focus is filtered, not cleared: a focused window on a space that is not shown gives
// no answer now, yet its number stays stored and is reported again once the space is back, unless
// the focus has moved meanwhile.
std::optional<WindowNumber> DesktopState::focusedWindow(Pid pid) const {
    const auto* app = application(pid);
    if (!app || !app->focusedWindow) {
        return std::nullopt;
    }
    const auto* focused = window(*app->focusedWindow);
    if (!focused || !focused->accessible || focused->minimized || !isOnShownSpace(*focused)) {
        return std::nullopt;
    }
    return focused->number;
}

// Flips y about the top edge of the primary display. The formula is its own inverse, so
// screenFromGlobal() uses the same one: with a height of 900, screen y 850 becomes global y 50,
// and 50 turns back into 850. Without displays the height is 0 and y only changes sign.
Point DesktopState::globalFromScreen(Point screen) const {
    double height = displays.empty() ? 0 : displays.front().frame.maxY();
    return {screen.x, height - screen.y};
}

Point DesktopState::screenFromGlobal(Point global) const {
    double height = displays.empty() ? 0 : displays.front().frame.maxY();
    return {global.x, height - global.y};
}

// The top left corner has the largest y in screen coordinates, hence maxY. Beside a primary
// display 900 high, a frame at (1440, 100) of 1000 by 600 has its top at 700, so its global bounds
// start at (1440, 200).
Rect DesktopState::globalBounds(const DisplayState& display) const {
    Point topLeft = globalFromScreen({display.frame.minX(), display.frame.maxY()});
    return Rect(topLeft.x, topLeft.y, display.frame.width(), display.frame.height());
}

// The returned reference points into the list of displays and holds only until that list changes.
DisplayState& DesktopState::addDisplay(const DisplaySpec& spec) {
    DisplayState display;
    display.displayID = nextDisplayID++;
    display.identifier = spec.identifier.value_or(displayIdentifierFor(display.displayID));
    // Qualified with this because the local variable hides the method of the same name.
    if (this->display(display.identifier)) {
        throw std::invalid_argument("a display named \"" + display.identifier + "\" exists already");
    }
    display.frame = spec.frame;
    display.backingScaleFactor = spec.backingScaleFactor;
    // The display must be in the list before its spaces are added, because addSpace() works out
    // its index from its address there.
    displays.push_back(std::move(display));
    DisplayState& added = displays.back();
    for (const auto& space : spec.spaces) {
        addSpace(added, space);
    }
    // Every display gets at least one space, so that front() below has something to return.
    if (added.spaces.empty()) {
        addSpace(added, SpaceSpec{});
    }
    added.currentSpace = added.spaces.front().id;
    if (spec.currentSpace) {
        bool known = std::any_of(added.spaces.begin(), added.spaces.end(),
                                 [&](const SpaceState& space) { return space.id == *spec.currentSpace; });
        if (!known) {
            throw std::invalid_argument("the current space " + std::to_string(*spec.currentSpace) +
                                        " is not a space of display \"" + added.identifier + "\"");
        }
        added.currentSpace = *spec.currentSpace;
    }
    return added;
}

// Adds a space at the right end of the display. Numbers are unique over all displays, not just
// within one. The display must be an element of the displays list.
SpaceID DesktopState::addSpace(DisplayState& display, const SpaceSpec& spec) {
    SpaceID id = spec.id.value_or(nextSpaceID);
    if (id == 0) {
        throw std::invalid_argument("a space cannot have the number 0");
    }
    if (displayOfSpace(id)) {
        throw std::invalid_argument("the space " + std::to_string(id) + " exists already");
    }
    // Keeps assigned numbers above every number given so far: with 3 next, a given 7 moves it to
    // 8, while a given 2 leaves it at 3.
    nextSpaceID = std::max(nextSpaceID, id + 1);
    display.spaces.push_back(
        SpaceState{id, spec.fullScreen, spec.fullScreen ? spaceUUIDFor(id) : std::string()});
    // The look-up above left the index complete, so one more entry keeps its size equal to the
    // number of spaces and saves a rebuild.
    spaceIndex_.emplace(
        id, SpacePlace{static_cast<std::size_t>(&display - displays.data()), display.spaces.size() - 1});
    return id;
}

// Shows another space of the display and moves the focus along with it. The space is not checked
// here, so callers must pass one that belongs to this display.
void DesktopState::switchSpace(DisplayState& display, SpaceID space, Outbox& out) {
    if (display.currentSpace == space) {
        return;
    }
    display.currentSpace = space;
    out.workspace(
        workspace::Notification{std::string(workspace::notifications::activeSpaceDidChange), {}, {}});

    // Focus follows the space: unless the active application shows a window there, the owner of
    // the front window of the space becomes active (accessory and background applications never).
    auto onThisSpace = [&](const WindowState& window) {
        const auto* app = application(window.pid);
        return app && !app->hidden && !window.minimized &&
               app->identity->activationPolicy == workspace::ActivationPolicy::regular &&
               (window.allSpaces ||
                std::find(window.spaces.begin(), window.spaces.end(), space) != window.spaces.end());
    };
    std::optional<WindowNumber> front;
    // The whole stack is walked even after a front window is found: an active application with any
    // window on the space, however far back, keeps its place and nothing else changes.
    for (WindowNumber number : stacking) {
        const auto* candidate = window(number);
        if (!candidate || !onThisSpace(*candidate) || !candidate->accessible) {
            continue;
        }
        if (frontmost && candidate->pid == *frontmost) {
            return;
        }
        if (!front) {
            front = number;
        }
    }
    // When no window qualifies, the application that was active stays active.
    if (front) {
        Pid owner = window(*front)->pid;
        // The focus is set first because activate() without all windows raises the application's
        // focused window.
        setFocused(*application(owner), *front, out);
        activate(owner, false, out);
    }
}

// The mouse position is compared with the frames directly, so it must be in screen coordinates, y
// up. Off every display the main one answers, which may be null.
const DisplayState* DesktopState::displayUnderMouse() const {
    for (const auto& display : displays) {
        if (display.frame.contains(mouse)) {
            return &display;
        }
    }
    return mainDisplay();
}

// Moves to the neighbouring space without wrapping round: with spaces 1, 2 and 3 and 2 shown, a
// step right shows 3 and another does nothing. An unknown display is ignored rather than refused.
void DesktopState::stepSpace(std::string_view identifier, bool right, Outbox& out) {
    DisplayState* target = display(identifier);
    if (!target) {
        return;
    }
    auto& spaces = target->spaces;
    auto current = std::find_if(spaces.begin(), spaces.end(),
                                [&](const SpaceState& space) { return space.id == target->currentSpace; });
    if (current == spaces.end()) {
        return;
    }
    if (right && current + 1 != spaces.end()) {
        switchSpace(*target, (current + 1)->id, out);
    } else if (!right && current != spaces.begin()) {
        switchSpace(*target, (current - 1)->id, out);
    }
}

Pid DesktopState::launch(const ApplicationSpec& spec, Outbox& out) {
    return launch(spec, spec.pid, spec.activate, out);
}

// Makes room ahead of opening many windows, so that the label index and the stacking do not grow
// step by step. It adds no windows and changes no answers.
void DesktopState::reserveWindows(std::size_t count) {
    labelIndex_.reserve(labelIndex_.size() + count);
    stacking.reserve(stacking.size() + count);
}

// Registers the application, announces it, opens its windows and only then settles focus and
// activation. The order matters: openWindow() looks the application up, and activate() raises
// windows that must already exist.
Pid DesktopState::launch(const ApplicationSpec& spec,
                         std::optional<Pid> givenPid,
                         bool activates,
                         Outbox& out) {
    Pid pid = givenPid.value_or(0);
    if (givenPid) {
        if (pid <= 0) {
            throw std::invalid_argument("a process identifier must be positive");
        }
        if (application(pid)) {
            throw std::invalid_argument("the process identifier " + std::to_string(pid) + " is in use");
        }
    } else {
        // Skips identifiers taken by launches that named their own: with 500 next and in use, the
        // application gets 501 and the following search starts at 502.
        while (application(nextPid)) {
            ++nextPid;
        }
        pid = nextPid++;
    }

    auto identity = std::make_shared<workspace::RunningApplication::Identity>();
    identity->pid = pid;
    // Grows with each launch, so two launches that use the same process identifier one after the
    // other still differ.
    identity->launch = nextLaunch++;
    identity->localizedName = spec.name;
    identity->bundleIdentifier = spec.bundleIdentifier;
    identity->bundleURL = spec.bundleURL;
    identity->executableURL = spec.executableURL;
    // Each missing URL is filled in separately, so a given bundle URL does not stop the executable
    // from being derived from the name. An application without a name gets neither.
    if (spec.name && !identity->bundleURL) {
        identity->bundleURL = "file:///Applications/" + *spec.name + ".app/";
    }
    if (spec.name && !identity->executableURL) {
        identity->executableURL = "file:///Applications/" + *spec.name + ".app/Contents/MacOS/" + *spec.name;
    }
    // A given icon wins even when noIcon is set; noIcon only suppresses the placeholder.
    if (spec.icon) {
        identity->icon = spec.icon;
    } else if (!spec.noIcon) {
        identity->icon = placeholderIcon(pid, spec.name);
    }
    identity->activationPolicy = spec.activationPolicy;

    ApplicationState app;
    app.identity = identity;
    app.hidden = spec.hidden;
    applications.push_back(std::move(app));
    // One entry is enough if the index was complete before this application was added; otherwise a
    // rebuild also picks up what it lacked.
    if (applicationIndex_.size() + 1 == applications.size()) {
        applicationIndex_.emplace(pid, applications.size() - 1);
    } else {
        reindexApplications();
    }

    if (out.keeps) {
        out.workspace(
            applicationNotification(workspace::notifications::didLaunchApplication, *application(pid), true));
    }

    // The first window listed is the front one, and the application's focused window.
    for (const auto& window : spec.windows) {
        // Passing false ignores the focus wish of each window and appends it to the application's
        // list, which keeps the listed order. With true, each one would go in front of the last
        // and the order would be reversed.
        openWindow(pid, window, false, out);
    }
    auto& launched = *application(pid);
    // Windows that cannot take the focus are passed over, so this may be a later window than the
    // first one listed.
    for (WindowNumber number : launched.windows) {
        const auto* candidate = this->window(number);
        if (candidate->accessible && !candidate->minimized) {
            setFocused(launched, number, out);
            break;
        }
    }
    // Hidden applications and those that are not regular are never activated by their launch,
    // whatever the caller asked for.
    if (activates && !spec.hidden && spec.activationPolicy == workspace::ActivationPolicy::regular) {
        activate(pid, true, out);
    }
    return pid;
}

// Removes the application with all its windows and sends a single termination notification; the
// windows report nothing of their own.
void DesktopState::quit(Pid pid, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    for (WindowNumber number : app->windows) {
        // Must come before the window is erased, because the label is read from the window.
        forgetLabel(number);
        windows.erase(number);
        removeNumber(stacking, number);
    }
    // Built while the application is still in the list, since erasing it leaves the pointer to
    // something else.
    auto notification =
        applicationNotification(workspace::notifications::didTerminateApplication, *app, true);
    applications.erase(applications.begin() + (app - applications.data()));
    reindexApplications();  // the applications after it moved up by one
    out.workspace(std::move(notification));
    // The windows are already out of the stacking, so the application cannot be chosen as its own
    // successor. If none qualifies, no application is active.
    if (frontmost == pid) {
        frontmost.reset();
        activateNextApplication(out);
    }
}

// Unhides the application, raises its windows and makes it the active one. Without allWindows just
// one window is raised: the focused one, or else the front one. Activating the application that is
// already active still raises windows but sends no notification.
void DesktopState::activate(Pid pid, bool allWindows, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    app->hidden = false;
    if (allWindows) {
        bringToFront(app->windows);
    } else if (app->focusedWindow) {
        bringToFront({*app->focusedWindow});
    } else if (!app->windows.empty()) {
        bringToFront({app->windows.front()});
    }
    if (frontmost != pid) {
        frontmost = pid;
        workspace::Notification notification{
            std::string(workspace::notifications::didActivateApplication), {}, {}};
        notification.userInfo =
            Value::Dictionary{{std::string(workspace::keys::application), Value(app->handle())}};
        out.workspace(std::move(notification));
    }
}

// Like activate(), but first goes to the space of the application's focused or front window when
// that is not shown. A minimized window causes no switch.
void DesktopState::bringProcessToFront(Pid pid, bool allWindows, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    std::optional<WindowNumber> first = app->focusedWindow;
    if (!first && !app->windows.empty()) {
        first = app->windows.front();
    }
    if (first) {
        const auto* target = window(*first);
        if (target && !target->minimized && !target->allSpaces && !target->spaces.empty() &&
            !isOnShownSpace(*target)) {
            if (const auto* display = displayOfSpace(target->spaces.front())) {
                // Switching may itself activate another application that has a window there, so
                // the activation of this one has to come last.
                switchSpace(*const_cast<DisplayState*>(display), target->spaces.front(), out);
            }
        }
    }
    activate(pid, allWindows, out);
}

void DesktopState::setIcon(Pid pid, std::optional<Bitmap> icon, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    // Taking the icon away brings back the placeholder, even for an application launched without
    // any icon.
    if (!icon) {
        icon = placeholderIcon(pid, app->identity->localizedName);
    }
    // An equal picture is no change, so no notification goes out.
    if (app->identity->icon == icon) {
        return;
    }
    // Handles taken before keep the identity they were given; every later one carries the new icon.
    auto identity = std::make_shared<workspace::RunningApplication::Identity>(*app->identity);
    identity->icon = std::move(icon);
    app->identity = std::move(identity);
    out.workspace(applicationNotification(workspace::notifications::applicationIconDidChange, *app, true));
}

// Hiding the active application passes activation on; showing one again neither activates it nor
// raises its windows.
void DesktopState::setHidden(Pid pid, bool hidden, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    // Set before a successor is sought, so that the application's own windows no longer count as
    // on screen.
    app->hidden = hidden;
    if (hidden && frontmost == pid) {
        frontmost.reset();
        activateNextApplication(out);
    }
}

WindowNumber DesktopState::openWindow(Pid pid, const WindowSpec& spec, Outbox& out) {
    return openWindow(pid, spec, spec.focus, out);
}

// Creates a window, puts it into its application's list and the stacking, and reports it if
// accessible. Focus here means focus within the application: opening a window never activates its
// application.
WindowNumber DesktopState::openWindow(Pid pid, const WindowSpec& spec, bool focus, Outbox& out) {
    auto* app = application(pid);
    if (!app) {
        throw std::invalid_argument("no application has the process identifier " + std::to_string(pid));
    }
    // Checked before anything is stored, so a refused space leaves no trace.
    if (spec.space && !displayOfSpace(*spec.space)) {
        throw std::invalid_argument("no display has the space " + std::to_string(*spec.space));
    }
    if (!spec.label.empty()) {
        // One look in the index both checks the label and keeps it.
        auto [slot, added] = labelIndex_.try_emplace(spec.label, nextWindowNumber);
        if (!added) {
            const auto* holder = window(slot->second);
            if (holder && holder->label == spec.label) {
                throw std::invalid_argument("a window labelled \"" + spec.label + "\" exists already");
            }
            // The entry was left by a window that is gone or carries another label, so it is taken
            // over for the new one.
            slot->second = nextWindowNumber;
        }
    }
    WindowState window;
    window.number = nextWindowNumber++;
    window.pid = pid;
    window.label = spec.label;
    window.title = spec.title;
    window.subrole = spec.subrole;
    window.closeButton = spec.closeButton;
    window.minimizeButton = spec.minimizeButton;
    if (spec.frame) {
        window.frame = *spec.frame;
    } else {
        // A window still needs a place when the main screen is absent, so the primary display
        // steps in; without any display a 1440 by 900 area is assumed.
        const auto* main = mainDisplay() ? mainDisplay() : primaryDisplay();
        Rect bounds = main ? globalBounds(*main) : Rect(0, 0, 1440, 900);
        // The cascade starts over after ten windows: with 13 open the step is 22 * 3 = 66, which
        // puts the window at (106, 126) on a display whose global origin is (0, 0).
        double step = 22.0 * static_cast<double>(windows.size() % 10);
        window.frame = Rect(bounds.minX() + 40 + step, bounds.minY() + 60 + step,
                            std::min(800.0, bounds.width()), std::min(600.0, bounds.height()));
    }
    // Without a given space and without displays the list of spaces stays empty, and such a window
    // is shown nowhere unless it is on all spaces and a display is added.
    if (spec.space) {
        window.spaces = {*spec.space};
    } else if (const auto* main = mainDisplay() ? mainDisplay() : primaryDisplay()) {
        window.spaces = {main->currentSpace};
    }
    window.allSpaces = spec.allSpaces;
    window.minimized = spec.minimized;
    window.titleElementValue = spec.titleElementValue;
    window.identifier = spec.identifier;
    window.labelValue = spec.labelValue;
    window.image = spec.image;
    window.level = spec.level;
    window.accessible = spec.accessible;
    // Copied out because the window is moved into the map on the next statement.
    WindowNumber number = window.number;
    // Numbers only grow, so the new window goes last: no search down the tree.
    windows.emplace_hint(windows.end(), number, std::move(window));

    // A minimized window never opens in front or focused, even if that was asked for.
    bool inFront = focus && !spec.minimized;
    if (inFront) {
        app->windows.insert(app->windows.begin(), number);
    } else {
        app->windows.push_back(number);
    }
    // Stacking: the active application's front window goes first; otherwise the window joins its
    // application's group, behind the active application's windows.
    if (stackingDeferred) {
        // set by the caller once all windows are there
    } else if (inFront && frontmost == pid) {
        bringToFront({number});
    } else {
        placeBehindFrontmost(number, pid);
    }

    const auto& opened = windows.at(number);
    // A window that accessibility does not show sends nothing and leaves the focused window as it
    // is, although it may have gone to the front of the lists above.
    if (opened.accessible) {
        out.accessibility(windowElement(opened), ax::notification::windowCreated);
        // Creation is reported before the focus change, so a listener hears of the window before
        // it hears that it has the focus.
        if (inFront) {
            setFocused(*app, number, out);
        }
    }
    return number;
}

// Removes the window from the map, the stacking, the label index and its application's list. The
// application stays active even when this was its last window.
void DesktopState::closeWindow(WindowNumber number, Outbox& out) {
    auto* closing = window(number);
    if (!closing) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    // The element, the flag and the process are copied now, because erasing the window below
    // leaves the pointer dangling.
    auto element = windowElement(*closing);
    bool accessible = closing->accessible;
    Pid pid = closing->pid;
    forgetLabel(number);
    windows.erase(number);
    removeNumber(stacking, number);
    auto* app = application(pid);
    removeNumber(app->windows, number);
    if (accessible) {
        out.accessibility(element, ax::notification::elementDestroyed);
    }
    if (app->focusedWindow == number) {
        // Cleared first, so that the application is left without a focused window if no other can
        // take over.
        app->focusedWindow.reset();
        refocusAfterLoss(*app, out);
    }
}

// The notification goes out even when the new title equals the old one. Labels are separate from
// titles, so the label index needs no update.
void DesktopState::retitle(WindowNumber number, std::string title, Outbox& out) {
    auto* target = window(number);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    target->title = std::move(title);
    if (target->accessible) {
        out.accessibility(windowElement(*target), ax::notification::titleChanged);
    }
}

// Brings a window fully to the user: shows its space, restores it if minimized, focuses it and
// activates its application.
void DesktopState::focusWindow(WindowNumber number, Outbox& out) {
    auto* target = window(number);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    // Done before the rest because a switch can give the focus to another application, which the
    // activation below then overrides.
    if (!isOnShownSpace(*target) && !target->spaces.empty()) {
        if (const auto* display = displayOfSpace(target->spaces.front())) {
            switchSpace(*const_cast<DisplayState*>(display), target->spaces.front(), out);
            target = window(number);
        }
    }
    target->minimized = false;
    auto* app = application(target->pid);
    removeNumber(app->windows, number);
    // The application's own list is front to back too and must agree with the stacking, as
    // placeBehindFrontmost() reads it to place later windows.
    app->windows.insert(app->windows.begin(), number);
    setFocused(*app, number, out);
    activate(target->pid, false, out);
    bringToFront({number});
}

// Restores the window and puts it in front of all others, but unlike focusWindow() it neither
// switches the space nor activates the application, which may therefore stay in the background.
void DesktopState::raiseWindow(WindowNumber number, Outbox& out) {
    auto* target = window(number);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    target->minimized = false;
    auto* app = application(target->pid);
    removeNumber(app->windows, number);
    app->windows.insert(app->windows.begin(), number);
    bringToFront({number});
    setFocused(*app, number, out);
}

// Restoring a window only clears the flag: it does not regain the focus or move in the stacking.
// Asking for the state it already has does nothing.
void DesktopState::minimize(WindowNumber number, bool minimized, Outbox& out) {
    auto* target = window(number);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    if (target->minimized == minimized) {
        return;
    }
    // Set before the focus is passed on, so that refocusAfterLoss() skips this window.
    target->minimized = minimized;
    auto* app = application(target->pid);
    if (minimized && app->focusedWindow == number) {
        app->focusedWindow.reset();
        refocusAfterLoss(*app, out);
    }
}

// The window ends up on exactly one space, even if it was on all of them. Its application's stored
// focus is left alone, so a focused window moved out of sight is simply no longer reported by
// focusedWindow().
void DesktopState::moveToSpace(WindowNumber number, SpaceID space, Outbox& out) {
    auto* target = window(number);
    if (!target) {
        throw std::invalid_argument("no window has the number " + std::to_string(number));
    }
    if (!displayOfSpace(space)) {
        throw std::invalid_argument("no display has the space " + std::to_string(space));
    }
    target->spaces = {space};
    target->allSpaces = false;
    (void)out;
}

// Stores the focused window of one application and reports a real change only. Clearing the focus
// and focusing a window hidden from accessibility are silent. A number that is not in the window
// map makes at() throw.
void DesktopState::setFocused(ApplicationState& app, std::optional<WindowNumber> number, Outbox& out) {
    if (app.focusedWindow == number) {
        return;
    }
    app.focusedWindow = number;
    if (number) {
        const auto& focused = windows.at(*number);
        if (focused.accessible) {
            out.accessibility(windowElement(focused), ax::notification::focusedWindowChanged);
            out.accessibility(windowElement(focused), ax::notification::mainWindowChanged);
        }
    }
}

// Gives the focus to the frontmost window of the application that can take it. When none can,
// nothing is written, so the caller must have cleared the old focus beforehand.
void DesktopState::refocusAfterLoss(ApplicationState& app, Outbox& out) {
    for (WindowNumber number : app.windows) {
        const auto& candidate = windows.at(number);
        if (candidate.accessible && !candidate.minimized && isOnShownSpace(candidate)) {
            setFocused(app, number, out);
            return;
        }
    }
}

// Picks the owner of the frontmost window that is on screen, accessible and of a regular
// application. When there is none, frontmost stays as the caller left it, which is why callers
// reset it first.
void DesktopState::activateNextApplication(Outbox& out) {
    for (WindowNumber number : stacking) {
        const auto& candidate = windows.at(number);
        const auto* app = application(candidate.pid);
        if (app && app->identity->activationPolicy == workspace::ActivationPolicy::regular &&
            candidate.accessible && isOnScreen(candidate)) {
            activate(candidate.pid, false, out);
            return;
        }
    }
}

// Has to run while the window is still in the map. The entry is dropped only if it names this very
// window, so one that has passed to another window survives.
void DesktopState::forgetLabel(WindowNumber number) {
    const auto* closing = window(number);
    if (closing && !closing->label.empty()) {
        if (auto indexed = labelIndex_.find(closing->label);
            indexed != labelIndex_.end() && indexed->second == number) {
            labelIndex_.erase(indexed);
        }
    }
}

// Puts the given windows first, in the given order, and keeps the order of the others: stacking 5,
// 3, 8, 2 with 8, 2 given becomes 8, 2, 5, 3. Windows not yet in the stacking are added, and an
// empty list changes nothing.
void DesktopState::bringToFront(const std::vector<WindowNumber>& numbers) {
    if (numbers.size() == 1) {
        removeNumber(stacking, numbers.front());
        stacking.insert(stacking.begin(), numbers.front());
        return;
    }
    // One pass over the stacking whatever the count: an application with all the windows of a
    // large desktop is brought to the front in one go.
    const std::unordered_set<WindowNumber> moving(numbers.begin(), numbers.end());
    std::vector<WindowNumber> reordered;
    reordered.reserve(numbers.size() + stacking.size());
    reordered.insert(reordered.end(), numbers.begin(), numbers.end());
    std::copy_if(stacking.begin(), stacking.end(), std::back_inserter(reordered),
                 [&](WindowNumber number) { return !moving.contains(number); });
    stacking = std::move(reordered);
}

// Finds the place of a window that does not go to the very front. Say 7 and 3 belong to the active
// application and 9 and 4 to this one, stacked 7, 3, 9, 4: a new window 10 gives 7, 3, 10, 9, 4 if
// it heads the application's list, and 7, 3, 9, 4, 10 otherwise. The window must already be in the
// map.
void DesktopState::placeBehindFrontmost(WindowNumber number, Pid pid) {
    removeNumber(stacking, number);
    // In front of the application's own windows when it has some, else behind the active
    // application's windows.
    //
    // An application with few of the windows may have them anywhere in the stack: its own are told
    // by its list of windows, not by looking up each window passed (with fifty applications that
    // made every new window cost the whole stack in look-ups). One with many of them is found at
    // once either way.
    const ApplicationState* app = application(pid);
    std::unordered_set<WindowNumber> ownNumbers;
    // The list is used when the application owns at most about a quarter of the stack: with 20
    // stacked, 5 windows go by the list (20 <= 20) and 6 by look-up (24 > 20).
    const bool byList = app != nullptr && app->windows.size() * 4 <= stacking.size();
    if (byList) {
        ownNumbers.insert(app->windows.begin(), app->windows.end());
    }
    auto isOwn = [&](WindowNumber candidate) {
        return byList ? ownNumbers.count(candidate) != 0 : windows.at(candidate).pid == pid;
    };
    const bool frontOfOwn = windows.at(number).pid == pid && app != nullptr && !app->windows.empty() &&
                            app->windows.front() == number;
    // The first window of an application also heads its list but finds none of its own in the
    // stack, so it falls through to the search behind the active application.
    if (frontOfOwn) {
        if (auto own = std::find_if(stacking.begin(), stacking.end(), isOwn); own != stacking.end()) {
            stacking.insert(own, number);
            return;
        }
    } else if (auto last = std::find_if(stacking.rbegin(), stacking.rend(), isOwn); last != stacking.rend()) {
        // The base of a reverse iterator points just past the element found, so the window lands
        // directly behind the application's last one.
        stacking.insert(last.base(), number);
        return;
    }
    auto position = stacking.begin();
    if (frontmost) {
        // Only the unbroken run at the top is passed; windows of the active application further
        // down do not count. With no active application the window goes to the very front.
        while (position != stacking.end() && windows.at(*position).pid == *frontmost) {
            ++position;
        }
    }
    stacking.insert(position, number);
}

// Built from the process and the window number alone, so an element made before a window is closed
// can still name it in the notification sent afterwards.
ax::Element DesktopState::windowElement(const WindowState& window) const {
    return ax::Element::make(ax::Element::Kind::window, window.pid, window.number);
}

// Despite its name, withPid also decides whether the name, bundle identifier and path are
// included; without it only the application handle is sent. Details the application lacks are left
// out rather than sent empty.
workspace::Notification DesktopState::applicationNotification(std::string_view name,
                                                              const ApplicationState& app,
                                                              bool withPid) const {
    Value::Dictionary info;
    info.emplace(std::string(workspace::keys::application), Value(app.handle()));
    if (withPid) {
        info.emplace(std::string(workspace::keys::processIdentifier), Value(app.pid()));
        if (app.identity->localizedName) {
            info.emplace(std::string(workspace::keys::applicationName), Value(*app.identity->localizedName));
        }
        if (app.identity->bundleIdentifier) {
            info.emplace(std::string(workspace::keys::bundleIdentifier),
                         Value(*app.identity->bundleIdentifier));
        }
        if (app.identity->bundleURL) {
            std::string path = *app.identity->bundleURL;
            if (path.starts_with("file://")) {
                path = path.substr(7);
            }
            info.emplace(std::string(workspace::keys::applicationPath), Value(path));
        }
    }
    return workspace::Notification{std::string(name), {}, std::move(info)};
}

}  // namespace platform::headless
