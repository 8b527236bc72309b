#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "Application/Model/Process.h"
#include "Application/Model/Window.h"

namespace velmar {

// A store kept in step with the window store (which calls the six writes as it applies its own
// changes) that yields windows in an order of its own. The writes only queue the change and return;
// sortedWindows() waits for every change submitted before it.
//
// Records pass as shared, immutable records: the store keeps the very records it is given, and a
// read hands out pointers to them, so neither a write nor a read copies a window list.
class SortedWindowDataStore {
public:
    virtual ~SortedWindowDataStore() = default;

    // Every record given is present (never null).
    virtual void add(ProcessRef process) = 0;
    virtual void add(WindowRef window, ProcessRef toProcess) = 0;
    virtual void remove(Pid processWithPid) = 0;
    // `window` is the stored record, `with` the one that replaces it.
    virtual void update(WindowRef window, WindowRef with) = 0;
    virtual void remove(WindowID windowID, Pid pid) = 0;
    // The application shows another icon: the records of it that the store holds carry `icon` from
    // now on (the rest of each record stays as it came).
    virtual void updateIcon(Pid pid, std::optional<platform::Bitmap> icon) = 0;
    // Every window with the process record that came with it, in the store's order. The list is the
    // caller's own; the records in it are shared and never change.
    virtual std::vector<std::pair<ProcessRef, WindowRef>> sortedWindows() = 0;
};

}  // namespace velmar
