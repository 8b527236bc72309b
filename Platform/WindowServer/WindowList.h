#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Process/Pid.h"
#include "Platform/WindowServer/WindowNumber.h"

// The window server's list of windows and pictures of windows. Bounds are in global display
// coordinates: origin at the top left of the primary display, y down.
namespace platform::windowserver {

// List options.
using WindowListOption = std::uint32_t;
inline constexpr WindowListOption optionAll = 0;
inline constexpr WindowListOption optionOnScreenOnly = 1u << 0;
inline constexpr WindowListOption optionOnScreenAboveWindow = 1u << 1;
inline constexpr WindowListOption optionOnScreenBelowWindow = 1u << 2;
inline constexpr WindowListOption optionIncludingWindow = 1u << 3;
inline constexpr WindowListOption optionExcludeDesktopElements = 1u << 4;

// Image options.
using WindowImageOption = std::uint32_t;
inline constexpr WindowImageOption imageDefault = 0;
inline constexpr WindowImageOption imageBoundsIgnoreFraming = 1u << 0;

// Keys of a window's information dictionary.
namespace keys {
inline constexpr std::string_view number = "kCGWindowNumber";
inline constexpr std::string_view ownerPID = "kCGWindowOwnerPID";
inline constexpr std::string_view ownerName = "kCGWindowOwnerName";
inline constexpr std::string_view name = "kCGWindowName";
inline constexpr std::string_view bounds = "kCGWindowBounds";
inline constexpr std::string_view layer = "kCGWindowLayer";
inline constexpr std::string_view alpha = "kCGWindowAlpha";
inline constexpr std::string_view isOnscreen = "kCGWindowIsOnscreen";
}  // namespace keys

// The information dictionaries of the windows the options select, front to back:
// optionAll: every window; optionOnScreenOnly: windows shown now (on a displayed space, not
// minimised, application not hidden); optionOnScreenAboveWindow / BelowWindow: on-screen windows
// in front of or behind `relativeToWindow`; optionIncludingWindow: that window too (alone with no
// other option); optionExcludeDesktopElements: leave out desktop-level windows.
// Nothing when `relativeToWindow` is needed and unknown.
std::optional<Value> copyWindowInfo(WindowListOption options, WindowNumber relativeToWindow);

// What copyWindowInfo(optionAll, 0) lists, narrowed to the windows of one process, in the same
// order. Only the process's own dictionaries are made: a diagnostic that wants one application's
// windows then costs the same on a desktop of 100 or of 10,000 windows.
std::optional<Value> copyWindowInfoOfProcess(Pid pid);

// A picture of windows. The headless window server draws single windows: a null rectangle
// (`screenBounds` absent, the window's own bounds) with optionIncludingWindow and the window's
// number. Nothing for a window that is closed, minimised or not drawn, or for any other request.
std::optional<Bitmap> createImage(const std::optional<Rect>& screenBounds,
                                  WindowListOption listOptions,
                                  WindowNumber window,
                                  WindowImageOption imageOptions);

// A window whose picture was taken before its client had drawn it (a real desktop's window just
// copied off the screen, whose client was too busy to repaint it at once) has been drawn since:
// a picture taken now shows it. The handlers are called on the main run loop with the window's
// number; the headless window server draws its windows at once and never tells.
using LatePictureHandler = std::function<void(WindowNumber window)>;
using LatePictureHandlerToken = std::uint64_t;
LatePictureHandlerToken addLatePictureHandler(LatePictureHandler handler);
// The handler is not called after this returns on the main run loop; from elsewhere, at most a
// call already under way may still end.
void removeLatePictureHandler(LatePictureHandlerToken token);
// For the real desktop's backend: the window's late drawing is done. Callable from any thread.
void latePictureReady(WindowNumber window);

// The dictionary form of a rectangle: "X", "Y", "Width", "Height".
Value dictionaryFromRect(const Rect& rect);
std::optional<Rect> rectFromDictionary(const Value& dictionary);

}  // namespace platform::windowserver
