/*
 * Finds a title for an accessibility element by trying several attributes in a fixed order and
 * returning at the first one that holds text. Each attempt goes through nonEmptyText, which treats
 * a missing value, a value of another kind and an empty string alike, so the search simply moves
 * on. Every outcome is logged with the process identifier, and a failed search also logs the
 * element's attributes.
 */
#include "Application/Model/WindowTitleRetriever.h"

#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

WindowTitleRetriever::WindowTitleRetriever(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                           std::shared_ptr<logging::Logger> log)
    : accessibilityAPI_(std::move(accessibilityAPI)), log_(std::move(log)) {}

std::optional<std::string> WindowTitleRetriever::nonEmptyText(const ax::Element& element,
                                                              std::string_view attribute) const {
    std::optional<platform::Value> value = accessibilityAPI_->copyAttributeValue(element, attribute);
    if (!value) {
        return std::nullopt;
    }
    // asText gives a null pointer for a value that is not text, so the pointer is tested before
    // the string is looked at.
    const std::string* text = value->asText();
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    return *text;
}

// An element whose process cannot be told is logged as -1, so the log line is still written.
std::string WindowTitleRetriever::pidText(const ax::Element& element) const {
    return std::to_string(accessibilityAPI_->elementPid(element).value_or(-1));
}

std::optional<std::string> WindowTitleRetriever::getTitle(const ax::Element& element) {
    if (auto title = nonEmptyText(element, ax::attribute::title)) {
        // The message is passed as a function, so building it is left to the logger. It captures
        // locals by reference and must therefore run before this method returns.
        log_->debug(
            [&] { return "Found title=" + *title + " from kAXTitleAttribute pid=" + pidText(element); },
            "getTitle");
        return title;
    }

    if (auto titleValue = accessibilityAPI_->copyAttributeValue(element, ax::attribute::titleUIElement)) {
        // Only an element is read as the title element; a value of another kind gives no title.
        if (const ax::Element* titleElement = titleValue->as<ax::Element>()) {
            log_->debug(
                [&] {
                    return "Found kAXTitleUIElementAttribute pid=" + pidText(element) +
                           " attributes=" + describe(accessibilityAPI_->allAttributes(*titleElement));
                },
                "getTitle");
            // titleElement points into titleValue, which has to stay alive while it is used. The
            // text is read from the title element's value, not from its own title.
            if (auto title = nonEmptyText(*titleElement, ax::attribute::value)) {
                log_->debug(
                    [&] {
                        return "Found title=" + *title +
                               " from kAXTitleUIElementAttribute pid=" + pidText(element);
                    },
                    "getTitle");
                return title;
            }
        }
    }

    if (auto title = nonEmptyText(element, ax::attribute::identifier)) {
        log_->debug(
            [&] { return "Found title=" + *title + " from kAXIdentifierAttribute pid=" + pidText(element); },
            "getTitle");
        return title;
    }

    if (auto title = nonEmptyText(element, ax::attribute::labelValue)) {
        log_->debug(
            [&] { return "Found title=" + *title + " from kAXLabelValueAttribute pid=" + pidText(element); },
            "getTitle");
        return title;
    }

    log_->debug(
        [&] {
            return "Can't find title for element=" + element.description() + " pid=" + pidText(element) +
                   " attributes=" + describe(accessibilityAPI_->allAttributes(element));
        },
        "getTitle");
    return std::nullopt;
}

}  // namespace velmar
