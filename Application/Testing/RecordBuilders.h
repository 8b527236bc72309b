#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Model/Process.h"
#include "Application/Model/Window.h"
#include "Platform/Accessibility/Element.h"

namespace velmar::testing {

// Records for tests that need no desktop: a window with an element of its own number.
inline Window makeWindow(Pid pid, WindowID windowID, std::string title = {}) {
    Window window;
    window.element = platform::ax::Element::make(platform::ax::Element::Kind::window, pid, windowID);
    window.windowID = windowID;
    window.pid = pid;
    window.title = std::move(title);
    return window;
}

inline Process makeProcess(Pid pid, std::string name = "App", std::vector<Window> windows = {}) {
    Process process;
    process.pid = pid;
    process.name = std::move(name);
    process.hasHadWindow = !windows.empty();
    process.windows = std::move(windows);
    return process;
}

// The shared, immutable form in which the stores pass records on.
template <class Record>
std::shared_ptr<const Record> shared(Record record) {
    return std::make_shared<const Record>(std::move(record));
}

}  // namespace velmar::testing
