/*
 * Maps a model window back to its accessibility element by scanning the window elements of the
 * owning process for the same window number.
 */
#include "Application/Model/FindWindowElement.h"

#include "Application/Util/PlatformWrappers.h"
#include "Platform/Accessibility/Accessibility.h"

namespace velmar {

std::optional<platform::ax::Element> findWindowElement(const Window& window,
                                                       const AccessibilityAPI& accessibilityAPI) {
    const platform::ax::Element application = platform::ax::createApplication(window.pid);
    for (const platform::ax::Element& element : accessibilityAPI.windowElements(application)) {
        // The first match wins; an empty list or no match ends in nullopt.
        if (windowNumber(element) == window.windowID) {
            return element;
        }
    }
    return std::nullopt;
}

}  // namespace velmar
