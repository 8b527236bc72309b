#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Headless/DesktopDescriptions.h"

// A scene: a whole desktop described in a JSON file, which the headless desktop loads in one step.
//
//     {
//       "displays": [{"id": "Built-in", "frame": [0, 0, 1440, 900], "scale": 2,
//                     "spaces": [1, 2, {"id": 3, "fullScreen": true}], "currentSpace": 1}],
//       "mainDisplay": "Built-in",
//       "mouse": [720, 450],
//       "accessibility": true,
//       "spaceSwitchDelay": 0.25,
//       "applications": [
//         {"name": "Safari", "bundleIdentifier": "com.apple.Safari", "pid": 412,
//          "windows": [{"label": "docs", "title": "Docs", "frame": [80, 60, 1000, 700], "space": 1}]}
//       ],
//       "installed": [{"name": "Calculator", "bundleIdentifier": "com.apple.calculator"}],
//       "frontmost": "Safari"
//     }
//
// Applications are listed front to back: the first one's windows are in front; "frontmost" (an
// application's name or bundle identifier) is the active application, the first listed regular
// application when absent. An application with "current": true is this process. Display frames
// and the mouse are in screen coordinates (origin bottom left, y up), window frames in global
// display coordinates (origin top left of the primary display, y down). Every field but the
// applications' "name" or "bundleIdentifier" may be left out; see DesktopDescriptions.h for defaults.
//
// Mistakes are reported with the file and the field ("desktop.json: applications[1].windows[0]
// .frame: expected [x, y, width, height], found [1, 2]"), or the line and column of a JSON
// syntax error.
namespace platform::headless {

class HeadlessDesktop;

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SceneApplication {
    ApplicationSpec spec;
    bool current = false;
};

struct Scene {
    std::string source = "scene";       // the file name, for messages
    std::vector<DisplaySpec> displays;  // one default display when empty
    std::optional<std::string> mainDisplay;
    std::optional<Point> mouse;
    bool accessibility = true;
    std::optional<double> spaceSwitchDelay;
    std::vector<SceneApplication> applications;
    std::vector<ApplicationSpec> installed;
    std::optional<std::string> frontmost;

    static Scene parse(std::string_view text, std::string_view source = "scene");
    static Scene load(const std::filesystem::path& path);

    // Replaces the desktop's displays, applications and windows with the scene's, posting no
    // notification. Observers, event taps, injected faults and records stay.
    void applyTo(HeadlessDesktop& desktop) const;
};

}  // namespace platform::headless
