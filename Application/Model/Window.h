#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Model/Tab.h"
#include "Platform/Accessibility/Element.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Process/Pid.h"

namespace velmar {

using platform::Pid;
using WindowID = std::uint32_t;
// Window-server information about a window, as the window server hands it out.
using WindowInfo = platform::Value::Dictionary;

class WindowRaiser;

// One tracked window of another application. A value: copies are independent records, and a
// changed window is a new record made by a builder (see WindowBuilder and copy(window, title)).
// The accessibility element inside is a shared handle, usable from any thread.
//
// A window has no equality of its own: the window store matches windows by element, the
// most-recently-used order by window number and process identifier.
struct Window {
    std::optional<platform::ax::Element> element;
    // The window server's number; the tracker never stores a window whose number is 0.
    WindowID windowID = 0;
    std::optional<WindowInfo> windowInfo;
    Pid pid = 0;
    // Never set by the window model: every built window has none.
    std::shared_ptr<WindowRaiser> windowRaiser;
    // The empty text when the window has no title.
    std::string title;
    std::optional<std::vector<Tab>> tabs;
};

// A readable dump of every field, for log lines: "Window(element: ..., windowID: 12, ...)".
std::string describe(const Window& window);

// A window record shared, never changed, by every holder: the window store's application record,
// the most-recently-used order and the switcher's items read the same one.
using WindowRef = std::shared_ptr<const Window>;

}  // namespace velmar
