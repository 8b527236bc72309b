/*
 * Asks the process's accessibility element for its focused window and fills a Window from the
 * answer. A missing or unusable answer gives nothing, while an unreadable title or number still
 * gives a window.
 */
#include "Application/OneShortcut/FocusedWindowForPidRetriever.h"

#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"

namespace velmar {

std::optional<Window> FocusedWindowForPidRetriever::getFocusedWindow(Pid pid) {
    auto applicationElement = platform::ax::createApplication(pid);
    auto value =
        accessibilityAPI->copyAttributeValue(applicationElement, platform::ax::attribute::focusedWindow);
    if (!value) {
        return std::nullopt;
    }
    // A value that is not an element names no window.
    const auto* element = value->as<platform::ax::Element>();
    if (!element) {
        return std::nullopt;
    }
    Window window;
    window.element = *element;
    window.title = getsWindowTitle->getTitle(*element).value_or("");
    // Shortcuts are stored under this number, so a window left with 0 can be displayed but gets no
    // shortcut.
    window.windowID = windowNumber(*element);
    window.pid = pid;
    return window;
}

}  // namespace velmar
