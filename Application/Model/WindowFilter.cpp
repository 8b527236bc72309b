/*
 * Decides whether an accessibility element is accepted as a window, in stages that can each end
 * the decision. The subrole and close button are judged first, then the title, and the minimize
 * button is read only for an element that has no title.
 */
#include "Application/Model/WindowFilter.h"

#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

WindowFilter::WindowFilter(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                           std::shared_ptr<GetsWindowTitle> getsWindowTitle,
                           std::shared_ptr<logging::Logger> log)
    : accessibilityAPI_(std::move(accessibilityAPI)),
      getsWindowTitle_(std::move(getsWindowTitle)),
      log_(std::move(log)) {}

bool WindowFilter::isStandardOrClosable(const ax::Element& windowElement) {
    // Both attributes are always read.
    std::optional<platform::Value> subrole =
        accessibilityAPI_->copyAttributeValue(windowElement, ax::attribute::subrole);
    std::optional<platform::Value> closeButton =
        accessibilityAPI_->copyAttributeValue(windowElement, ax::attribute::closeButton);
    // A subrole that is missing or not a text leaves a null pointer, which the next line checks
    // before comparing; only the close button can then qualify the window.
    const std::string* subroleText = subrole ? subrole->asText() : nullptr;
    const bool standard = subroleText != nullptr && *subroleText == ax::subrole::standardWindow;
    return standard || closeButton.has_value();
}

bool WindowFilter::shouldInclude(const ax::Element& windowElement) {
    if (!isStandardOrClosable(windowElement)) {
        return false;
    }
    if (getsWindowTitle_->getTitle(windowElement)) {
        return true;
    }
    if (!accessibilityAPI_->copyAttributeValue(windowElement, ax::attribute::minimizeButton)) {
        return false;
    }
    log_->debug(
        [&] {
            // A pid that can't be read is logged as -1.
            return "Including window because it has minimize button attributes=" +
                   describe(accessibilityAPI_->allAttributes(windowElement)) +
                   " pid=" + std::to_string(accessibilityAPI_->elementPid(windowElement).value_or(-1));
        },
        "shouldInclude(windowElement:)");
    return true;
}

}  // namespace velmar
