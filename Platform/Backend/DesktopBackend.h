#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Events/KeyClaims.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Process/Pid.h"
#include "Platform/WindowServer/WindowNumber.h"

// Which desktop the platform runs on, chosen once at process start.
//
// The headless desktop is the default (tests, the bundled session, pictures). With a real desktop
// (X11) the platform's model of the desktop follows the real one: the backend reads the real
// desktop's windows, titles, focus and desktops and feeds every change into the model, which then
// delivers the same notifications on the main run loop as for a headless scene. What the program
// asks of the desktop (raise a window, activate an application, switch spaces) is then passed to
// the real desktop instead of being applied to the model; the model changes when the real desktop
// reports the result.
namespace platform::backend {

enum class Kind { headless, x11 };

struct Choice {
    Kind kind = Kind::headless;
    std::string error;  // set when the request names no backend; the kind is then headless
};

// From the arguments ("--platform=x11", "--platform x11", "--platform=headless"), else the
// environment's VELMAR_PLATFORM, else the headless desktop. The arguments win over the environment.
Choice choose(int argc, const char* const* argv, const char* environmentValue);

// The requests the program makes of a real desktop.
class RealDesktop {
public:
    virtual ~RealDesktop() = default;

    // Shows the window's desktop when another is shown, then activates the window.
    virtual bool raiseWindow(WindowNumber window) = 0;
    // Activates the application's most recently focused window.
    virtual bool activateApplication(Pid pid) = 0;
    // Shows the desktop `steps` to the right (negative: to the left) of the shown one.
    virtual bool switchSpace(int steps) = 0;
    // Applies what the real desktop reported, waiting up to `wait` for the first report. False once
    // the connection is lost.
    virtual bool processEvents(std::chrono::milliseconds wait) = 0;
    // Runs processEvents on a thread of its own until stop (for the program; tests pump themselves).
    virtual void startEventThread() = 0;
    // The real desktop's own number of a window of the model, and back.
    virtual std::optional<std::uint32_t> nativeWindow(WindowNumber window) const = 0;
    virtual std::optional<WindowNumber> modelWindow(std::uint32_t nativeWindow) const = 0;
    // Claims exactly these key combinations from the real desktop (see events::claimKeys); returns
    // those another application holds.
    virtual std::vector<events::KeyCombination> claimKeys(const std::vector<events::KeyCombination>& keys) {
        (void)keys;
        return {};
    }
    // Takes the whole keyboard (see events::takeKeyboard); false when another application holds it.
    virtual bool takeKeyboard() { return true; }
    virtual void releaseKeyboard() {}
    // A picture of the window's contents as they are now, even where other windows cover it;
    // nothing when the window is not shown or the desktop keeps no pictures.
    virtual std::optional<Bitmap> windowImage(WindowNumber window) {
        (void)window;
        return std::nullopt;
    }
    // Where the pointer is now, in screen coordinates.
    virtual std::optional<Point> pointerLocation() { return std::nullopt; }
};

// The key of a real keyboard that is the platform's Command modifier; the other of the two is
// Option. Super (the logo key) by default; Alt for keyboards or sessions where Super is taken.
enum class CommandKey { super, alt };
// The setting that chooses it ("super" or "alt"), read at start.
inline constexpr const char* commandKeySetting = "x11.commandKey";
// "super" or "alt"; nothing for another name.
std::optional<CommandKey> commandKeyNamed(std::string_view name);

// The real desktop under the platform; null on the headless desktop.
RealDesktop* realDesktop();

struct StartOptions {
    // The X display to connect to; the environment's DISPLAY when empty.
    std::string display;
    // Called once, on the event thread or the thread that pumps, when the connection is lost.
    // The default reports it on the standard error and ends the process with status 1.
    std::function<void(const std::string& message)> onConnectionLost;
    CommandKey commandKey = CommandKey::super;
    // How long to wait for an EWMH window manager when none runs yet (one started in the same
    // session may come a moment later).
    std::chrono::milliseconds windowManagerWait = std::chrono::seconds(10);
};

// Starts the backend: for x11, connects, loads the desktop into the model (replacing what it held)
// and makes it the real desktop. Returns an error text, empty on success.
std::string start(Kind kind, StartOptions options = {});
// The Command key of the real desktop started last (super on the headless desktop), for whatever
// else maps the real keyboard's modifiers.
CommandKey commandKey();
// Disconnects the real desktop, if any; the model keeps what it holds.
void stop();

}  // namespace platform::backend
