#pragma once

#include <memory>

#include "Application/Model/Tab.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

// Presses a browser tab. Its caller raises the tab's window through `windowRaiser` first, then runs
// press(tab) on `queue`.
struct ShowTabAction {
    dispatch::QueueRef queue;
    std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    std::shared_ptr<WindowRaiser> windowRaiser;

    // Performs "AXPress" on the tab's element; a failed press is ignored.
    void press(const Tab& tab) const;
};

}  // namespace velmar
