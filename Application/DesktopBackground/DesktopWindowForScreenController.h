#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/DesktopBackground/GetsDesktopWindowForScreen.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Finds, for every screen, the Dock's window that draws the screen's desktop picture, and keeps a map
// from screen to that window's number. An update reads the screen list on the calling thread (the
// main thread, where screens may be read) and rebuilds the map in a barrier block on the
// controller's queue. Window bounds (origin at the top left of the primary display, y down) and
// screen frames (origin at the bottom left, y up) are compared in the window server's space: each
// screen frame is turned over the primary display's height first, so a second display finds its
// own desktop window, not one of whatever lies at the mirrored position.
class DesktopWindowForScreenController final : public GetsDesktopWindowForScreen,
                                               public std::enable_shared_from_this<DesktopWindowForScreenController> {
public:
    explicit DesktopWindowForScreenController(std::shared_ptr<logging::Logger> log);

    // Main thread: takes the screens now and submits the rebuild to the queue.
    void update();
    // The rebuild itself, in a barrier block on the queue, for the screens given (the primary
    // display first).
    void doUpdate(const std::vector<platform::screen::Screen>& screens);

    std::optional<WindowID> desktopWindow(const platform::screen::Screen& screen) override;
    std::map<std::uint32_t, WindowID> screenWindowMap() const;

    // A screen frame in the window server's coordinates, given the primary display's frame.
    static platform::Rect windowServerRect(const platform::Rect& screenFrame, const platform::Rect& primaryFrame);

private:
    const std::shared_ptr<logging::Logger> log_;
    const dispatch::QueueRef queue_;
    // By display.
    std::map<std::uint32_t, WindowID> screenWindowMap_;
};

}  // namespace velmar
