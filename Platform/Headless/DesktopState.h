#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Headless/DesktopDescriptions.h"
#include "Platform/Headless/DesktopRecords.h"
#include "Platform/Workspace/Notification.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Support/Dispatch/Clock.h"

// The model behind the headless desktop: displays and their spaces, applications, windows and
// their stacking order, the keyboard, the mouse and the permission. It is a plain value guarded
// by the desktop's lock; its changes note the notifications they cause in an Outbox, which the
// desktop delivers once the lock is released.
namespace platform::headless {

struct SpaceState {
    SpaceID id = 0;
    bool fullScreen = false;
    std::string uuid;
};

struct DisplayState {
    std::uint32_t displayID = 0;
    std::string identifier;
    Rect frame;  // screen coordinates
    double backingScaleFactor = 2.0;
    std::vector<SpaceState> spaces;  // left to right
    SpaceID currentSpace = 0;
};

// Looked up by the attribute's name as asked, without a copy of it: every attribute read asks.
using AttributeOverrides = std::map<std::string, std::optional<Value>, std::less<>>;

struct WindowState {
    WindowNumber number = 0;
    Pid pid = 0;
    std::string label;
    std::string title;
    std::optional<std::string> subrole;
    bool closeButton = true;
    bool minimizeButton = true;
    Rect frame;  // global display coordinates
    std::vector<SpaceID> spaces;
    bool allSpaces = false;
    bool minimized = false;
    std::optional<std::string> titleElementValue;
    std::optional<std::string> identifier;
    std::optional<std::string> labelValue;
    WindowImage image;
    std::int32_t level = 0;
    bool accessible = true;
    // Attribute values that replace what the model would answer; an empty value answers
    // "no value".
    AttributeOverrides attributeOverrides;
};

struct ApplicationState {
    std::shared_ptr<const workspace::RunningApplication::Identity> identity;
    bool hidden = false;
    std::vector<WindowNumber> windows;  // the application's own order, front to back
    std::optional<WindowNumber> focusedWindow;
    AttributeOverrides attributeOverrides;

    Pid pid() const { return identity->pid; }
    workspace::RunningApplication handle() const { return workspace::RunningApplication(identity); }
};

// A notification of the accessibility interface about one element.
struct AccessibilityNotice {
    ax::Element element;
    std::string notification;
};

// What a change of the model makes known, in the order it happened.
struct Outbox {
    std::vector<std::variant<AccessibilityNotice, workspace::Notification>> posts;
    // False for a change nobody is told of (a scene load): nothing is kept, so that a desktop put
    // down at once does not hold a notice for each of its windows until it is thrown away.
    bool keeps = true;

    void accessibility(ax::Element element, std::string_view notification) {
        if (keeps) {
            posts.emplace_back(AccessibilityNotice{std::move(element), std::string(notification)});
        }
    }
    void workspace(workspace::Notification notification) {
        if (keeps) {
            posts.emplace_back(std::move(notification));
        }
    }
};

class DesktopState {
public:
    DesktopState();

    // Displays and spaces.
    std::vector<DisplayState> displays;
    bool mainScreenAbsent = false;
    std::optional<std::uint32_t> mainDisplayID;  // the primary display when absent

    // Applications in launch order; windows by number; stacking order front to back. Only
    // launch and quit add or remove applications, which keeps the index of application() in step.
    std::vector<ApplicationState> applications;
    std::map<WindowNumber, WindowState> windows;
    std::vector<WindowNumber> stacking;
    std::optional<Pid> frontmost;
    Pid currentPid = 0;

    // Installed applications that can be launched by URL, by bundle URL text.
    std::map<std::string, ApplicationSpec> installed;

    Point mouse;  // screen coordinates
    events::EventFlags modifiers = 0;
    std::set<events::KeyCode> pressedKeys;

    bool trusted = true;
    // Messaging time-outs set by the program: per element, and the system-wide default.
    std::map<std::string, float> elementTimeouts;  // by element description
    std::optional<float> systemWideTimeout;

    dispatch::Duration spaceSwitchDelay{0};
    DesktopRecords records;

    // While set, opened windows are left out of `stacking`: whoever sets it (a scene putting
    // thousands of windows down at once) sets the whole order itself afterwards.
    bool stackingDeferred = false;

    WindowNumber nextWindowNumber = 100;
    Pid nextPid = 1000;
    SpaceID nextSpaceID = 1;
    std::uint32_t nextDisplayID = 1;
    std::uint64_t nextLaunch = 1;

    // Queries.
    ApplicationState* application(Pid pid);
    const ApplicationState* application(Pid pid) const;
    WindowState* window(WindowNumber number);
    const WindowState* window(WindowNumber number) const;
    const WindowState* windowLabelled(std::string_view label) const;
    DisplayState* display(std::string_view identifier);
    const DisplayState* display(std::string_view identifier) const;
    const DisplayState* displayOfSpace(SpaceID space) const;
    const DisplayState* primaryDisplay() const;
    const DisplayState* mainDisplay() const;
    // The display under a point in global display coordinates, if any.
    const DisplayState* displayAt(Point global) const;

    bool isSpaceShown(SpaceID space) const;
    bool isOnShownSpace(const WindowState& window) const;
    // Drawn on screen now: on a shown space, not minimised, its application not hidden.
    bool isOnScreen(const WindowState& window) const;
    // The windows accessibility lists for an application: on a shown space, in its own order.
    std::vector<WindowNumber> accessibleWindows(Pid pid) const;
    std::optional<WindowNumber> focusedWindow(Pid pid) const;

    // Coordinates: screen (bottom left, y up) and global display (top left, y down).
    Point globalFromScreen(Point screen) const;
    Point screenFromGlobal(Point global) const;
    Rect globalBounds(const DisplayState& display) const;

    // Changes; each notes what it makes known.
    DisplayState& addDisplay(const DisplaySpec& spec);
    SpaceID addSpace(DisplayState& display, const SpaceSpec& spec);
    void switchSpace(DisplayState& display, SpaceID space, Outbox& out);
    // The display under the mouse, else the main display.
    const DisplayState* displayUnderMouse() const;
    // One space to the left or right on a display (the system's Control-arrow keys).
    void stepSpace(std::string_view display, bool right, Outbox& out);

    Pid launch(const ApplicationSpec& spec, Outbox& out);
    // As launch, with the process identifier and the activation given apart from the application's
    // description, so that a scene launches what it lists without copying it.
    Pid launch(const ApplicationSpec& spec, std::optional<Pid> pid, bool activates, Outbox& out);
    // Room for this many more windows, made once before a scene opens them all.
    void reserveWindows(std::size_t count);
    void quit(Pid pid, Outbox& out);
    void activate(Pid pid, bool allWindows, Outbox& out);
    // A process brought to the front: when the window that comes first (its focused window, else
    // its first window) lies only on a space its display does not show, that space is shown first,
    // as the system does when it switches to an application whose front window is elsewhere.
    void bringProcessToFront(Pid pid, bool allWindows, Outbox& out);
    void setHidden(Pid pid, bool hidden, Outbox& out);
    // A new icon for a running application (none: the placeholder it would have had at launch);
    // the icon-change notification is noted only when the picture differs from the one it shows.
    void setIcon(Pid pid, std::optional<Bitmap> icon, Outbox& out);

    WindowNumber openWindow(Pid pid, const WindowSpec& spec, Outbox& out);
    void closeWindow(WindowNumber number, Outbox& out);
    void retitle(WindowNumber number, std::string title, Outbox& out);
    // The user clicks the window: its space is shown, its application activated, it comes first.
    void focusWindow(WindowNumber number, Outbox& out);
    // The accessibility raise: first in its application and on screen, focused in its application;
    // the application is not activated.
    void raiseWindow(WindowNumber number, Outbox& out);
    void minimize(WindowNumber number, bool minimized, Outbox& out);
    void moveToSpace(WindowNumber number, SpaceID space, Outbox& out);

private:
    WindowNumber openWindow(Pid pid, const WindowSpec& spec, bool focus, Outbox& out);
    void setFocused(ApplicationState& app, std::optional<WindowNumber> number, Outbox& out);
    void refocusAfterLoss(ApplicationState& app, Outbox& out);
    void activateNextApplication(Outbox& out);
    void bringToFront(const std::vector<WindowNumber>& numbers);
    void placeBehindFrontmost(WindowNumber number, Pid pid);
    ax::Element windowElement(const WindowState& window) const;
    void reindexApplications() const;
    const DisplayState* indexedDisplayOfSpace(SpaceID space) const;
    void reindexSpaces() const;
    void forgetLabel(WindowNumber number);
    workspace::Notification applicationNotification(std::string_view name,
                                                    const ApplicationState& app,
                                                    bool withPid) const;

    // Each application's place in `applications`, by process identifier. Every window of a list
    // or an image looks its application up, so a scan of the applications would make those
    // reads cost windows × applications. Mutable: a lookup mends an index left behind (checked
    // on every use), and lookups run under the desktop's one lock.
    mutable std::unordered_map<Pid, std::size_t> applicationIndex_;
    // Labelled windows by label (openWindow, the only place windows are added, checks every new
    // label against all of them, and keeps it), and each space's place: its display in
    // `displays` and its own place in that display's spaces. addSpace, the only place spaces are
    // added, adds each to the index, so that adding one costs the same however many there are;
    // a hit is checked on use and a stale index mended.
    struct SpacePlace {
        std::size_t display = 0;
        std::size_t position = 0;
    };
    std::unordered_map<std::string, WindowNumber> labelIndex_;
    mutable std::unordered_map<SpaceID, SpacePlace> spaceIndex_;
};

}  // namespace platform::headless
