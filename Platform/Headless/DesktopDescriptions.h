#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Process/Pid.h"
#include "Platform/WindowServer/WindowNumber.h"
#include "Platform/Workspace/RunningApplication.h"

// What the control API of the headless desktop is given to make displays, applications and
// windows. Every field has a sensible default, so a test names only what it cares about:
//
//     desktop.launch({.name = "Safari", .bundleIdentifier = "com.apple.Safari",
//                     .windows = {{.title = "Docs"}, {.title = "Mail"}}});
namespace platform::headless {

using SpaceID = std::uint64_t;

struct SpaceSpec {
    std::optional<SpaceID> id{};  // assigned when absent
    bool fullScreen = false;
};

struct DisplaySpec {
    std::optional<std::string> identifier{};  // assigned (a UUID-like text) when absent
    // In screen coordinates (origin bottom left of the primary display, y up).
    Rect frame{0, 0, 1440, 900};
    double backingScaleFactor = 2.0;
    std::vector<SpaceSpec> spaces{SpaceSpec{}};
    // Which space it shows; the first when absent.
    std::optional<SpaceID> currentSpace{};
};

// How the window server draws a window.
struct WindowImage {
    enum class Kind { drawn, none, given };
    Kind kind = Kind::drawn;  // drawn: a flat picture of the window's size in a colour of its own
    std::optional<Bitmap> image{};

    static WindowImage drawn() { return {}; }
    static WindowImage none() { return {Kind::none, std::nullopt}; }
    static WindowImage given(Bitmap image) { return {Kind::given, std::move(image)}; }
};

struct WindowSpec {
    std::string title{};
    // A name tests and input scripts use to refer to the window; not visible to the program.
    std::string label{};
    std::optional<std::string> subrole = "AXStandardWindow";
    bool closeButton = true;
    bool minimizeButton = true;
    // In global display coordinates (origin top left of the primary display, y down); cascaded on
    // the main display when absent.
    std::optional<Rect> frame{};
    // The space that holds it; the current space of the main display when absent.
    std::optional<SpaceID> space{};
    bool allSpaces = false;  // shown on every space
    bool minimized = false;
    // Other sources of a title: the value of a title element, the identifier, the label value.
    std::optional<std::string> titleElementValue{};
    std::optional<std::string> identifier{};
    std::optional<std::string> labelValue{};
    WindowImage image{};
    std::int32_t level = 0;
    // False for windows the window server draws but accessibility does not show (the desktop
    // picture, panels of system processes).
    bool accessible = true;
    // Whether opening it makes it its application's focused window.
    bool focus = true;
};

struct ApplicationSpec {
    std::optional<Pid> pid{};  // assigned when absent
    std::optional<std::string> name{};
    std::optional<std::string> bundleIdentifier{};
    // File URL texts; when absent and the application has a name, "file:///Applications/<name>.app/"
    // and its executable inside.
    std::optional<std::string> bundleURL{};
    std::optional<std::string> executableURL{};
    // A 64 × 64 icon is drawn when absent.
    std::optional<Bitmap> icon{};
    bool noIcon = false;
    workspace::ActivationPolicy activationPolicy = workspace::ActivationPolicy::regular;
    // Front to back: the first window is the application's front window.
    std::vector<WindowSpec> windows{};
    // Whether launching it makes it the active application.
    bool activate = true;
    bool hidden = false;
};

}  // namespace platform::headless
