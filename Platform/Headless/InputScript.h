#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Events/Event.h"
#include "Platform/Headless/DesktopDescriptions.h"

// An input script: what a user does over time, one step per line (JSON Lines). Blank lines and
// lines starting with "#" are skipped. Each step is an object with one action; steps run one
// after the other, and only "wait" lets time pass.
//
//     # Cycle to the second window and back.
//     {"wait": 0.5}
//     {"press": "command"}
//     {"tap": "tab"}
//     {"tap": "tab", "modifiers": ["shift"]}
//     {"release": "command"}
//     {"type": "mail"}
//     {"moveMouse": [200, 300]}
//     {"launch": "Calculator"}                       an installed application, or an application object
//     {"quit": "Safari"}                             applications by name, bundle identifier or pid
//     {"activate": "com.apple.mail"}   {"hide": ...}   {"unhide": ...}
//     {"openWindow": {"app": "Mail", "title": "Inbox", "label": "inbox"}}
//     {"closeWindow": "inbox"}                       windows by label, number, or {"app": ..., "title": ...}
//     {"retitleWindow": "inbox", "title": "Inbox (3)"}
//     {"focusWindow": "inbox"}
//     {"minimizeWindow": "inbox"}                    with "minimized": false to restore it
//     {"moveWindowToSpace": "inbox", "space": 2}
//     {"switchSpace": 2}
//     {"permission": "revoke"}                       or "grant"
//
// Key names are those of events::keyCodeNamed ("tab", "command", "a", "left", ...); points are in
// screen coordinates. Mistakes are reported with the file and line ("session.jsonl:7: ...").
namespace platform::headless {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An application named in a step: by process identifier, or by name or bundle identifier.
struct ApplicationRef {
    std::optional<Pid> pid;
    std::string name;
    std::string description() const;
};

// A window named in a step: by number, by label, or by its application and title.
struct WindowRef {
    std::optional<WindowNumber> number;
    std::string label;
    std::optional<ApplicationRef> application;
    std::string title;
    std::string description() const;
};

struct ScriptStep {
    enum class Action {
        wait,
        press,
        release,
        tap,
        type,
        moveMouse,
        launch,
        quit,
        activate,
        hide,
        unhide,
        openWindow,
        closeWindow,
        retitleWindow,
        focusWindow,
        minimizeWindow,
        moveWindowToSpace,
        switchSpace,
        permission,
    };
    Action action = Action::wait;
    std::size_t line = 0;

    double seconds = 0;                       // wait
    events::KeyCode key = 0;                  // press, release, tap
    events::EventFlags modifiers = 0;         // tap
    std::string text;                         // type; retitleWindow's new title
    Point point;                              // moveMouse
    std::optional<ApplicationSpec> launched;  // launch of an application object
    ApplicationRef application;  // launch of an installed one, quit, activate, hide, unhide, openWindow
    WindowRef window;            // window actions
    WindowSpec windowSpec;       // openWindow
    SpaceID space = 0;           // moveWindowToSpace, switchSpace
    bool flag = true;            // minimizeWindow: minimised; permission: granted
};

// A wait is at most a day, and the waits of a script add up to at most a year: virtual time
// beyond that would overflow the clock (and no session lasts so long).
inline constexpr int maximumWait = 24 * 60 * 60;
inline constexpr int maximumDuration = 365 * maximumWait;

struct InputScript {
    std::string source = "script";
    std::vector<ScriptStep> steps;

    // The time the whole script takes: the sum of its waits.
    dispatch::Duration duration() const;

    static InputScript parse(std::string_view text, std::string_view source = "script");
    static InputScript load(const std::filesystem::path& path);
};

}  // namespace platform::headless
