#pragma once

#include <utility>
#include <vector>

#include "Application/Model/Process.h"
#include "Application/Model/Window.h"

namespace velmar {

// A store kept in step with the window store (which calls the five writes as it applies its own
// changes) that yields windows in an order of its own. The writes only queue the change and return;
// sortedWindows() waits for every change submitted before it.
class SortedWindowDataStore {
public:
    virtual ~SortedWindowDataStore() = default;

    virtual void add(const Process& process) = 0;
    virtual void add(const Window& window, const Process& toProcess) = 0;
    virtual void remove(Pid processWithPid) = 0;
    // `window` is the stored record, `with` the one that replaces it.
    virtual void update(const Window& window, const Window& with) = 0;
    virtual void remove(WindowID windowID, Pid pid) = 0;
    // Every window with the process record that came with it, in the store's order. A copy.
    virtual std::vector<std::pair<Process, Window>> sortedWindows() = 0;
};

}  // namespace velmar
