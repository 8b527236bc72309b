/*
 * Wraps the platform's accessibility calls, turning their error results into empty optionals or
 * lists. Reads of attribute values and process ids also report a disabled API to the listener, on
 * the main thread, before they return. The window and all-attribute queries are built on the
 * single-value read, so they report in the same way.
 */
#include "Application/Util/AccessibilityAPI.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

namespace ax = platform::ax;

AccessibilityAPI::AccessibilityAPI(
    std::shared_ptr<AccessibilityAPIDisabledListener> accessibilityAPIDisabledListener,
    std::shared_ptr<logging::Logger> logger)
    : accessibilityAPIDisabledListener_(std::move(accessibilityAPIDisabledListener)),
      logger_(std::move(logger)) {}

void AccessibilityAPI::handOffAPIDisabled() const {
    std::shared_ptr<AccessibilityAPIDisabledListener> listener = accessibilityAPIDisabledListener_;
    if (!listener) {
        return;
    }
    // A sync onto the main queue from the main thread would deadlock, so the listener is called
    // directly there. Elsewhere sync blocks until the handler has finished, which keeps the
    // captured reference valid.
    if (dispatch::isMainThread()) {
        listener->handleAPIDisabled();
    } else {
        dispatch::Queue::main()->sync([&listener] { listener->handleAPIDisabled(); });
    }
}

std::optional<platform::Value> AccessibilityAPI::copyAttributeValue(const ax::Element& element,
                                                                    std::string_view attribute) const {
    ax::Result<platform::Value> result = ax::copyAttributeValue(element, attribute);
    if (result.ok()) {
        return std::move(result.value);
    }
    // Other errors, such as an attribute the element lacks, give nullopt without telling the
    // listener.
    if (result.error == ax::Error::apiDisabled) {
        handOffAPIDisabled();
    }
    return std::nullopt;
}

std::vector<ax::Element> AccessibilityAPI::windowElements(const ax::Element& applicationElement) const {
    std::vector<ax::Element> windows;
    if (auto value = copyAttributeValue(applicationElement, ax::attribute::windows)) {
        if (auto elements = value->asListOf<ax::Element>()) {
            windows = std::move(*elements);
        }
    }
    // A failed read, a value of another kind and an empty list all end up here as empty, and the
    // main window is tried instead.
    if (!windows.empty()) {
        return windows;
    }
    // Only an element counts as the main window: a value of another kind is not taken for one.
    if (auto mainWindow = copyAttributeValue(applicationElement, ax::attribute::mainWindow)) {
        if (const ax::Element* element = mainWindow->as<ax::Element>()) {
            return {*element};
        }
    }
    return {};
}

// Failure gives nullopt whatever the error; this call does not notify the listener.
std::optional<std::vector<std::string>> AccessibilityAPI::attributeNames(const ax::Element& element) const {
    ax::Result<std::vector<std::string>> result = ax::copyAttributeNames(element);
    if (!result.ok()) {
        return std::nullopt;
    }
    return std::move(result.value);
}

std::optional<AccessibilityAttributes> AccessibilityAPI::allAttributes(const ax::Element& element) const {
    std::optional<std::vector<std::string>> names = attributeNames(element);
    if (!names) {
        return std::nullopt;
    }
    AccessibilityAttributes attributes;
    for (const std::string& name : *names) {
        // A name whose value cannot be read stays in the result with an empty value, so one
        // failure does not lose the rest.
        attributes[name] = copyAttributeValue(element, name);
    }
    return attributes;
}

std::optional<Pid> AccessibilityAPI::elementPid(const ax::Element& element) const {
    ax::Result<platform::Pid> result = ax::getPid(element);
    if (result.ok()) {
        return *result.value;
    }
    if (result.error == ax::Error::apiDisabled) {
        handOffAPIDisabled();
    }
    return std::nullopt;
}

// Missing and empty attributes both give "[:]". Otherwise entries follow the container's order:
// names A and B give "[A: ..., B: ...]", with the comma put before each entry but the first.
std::string describe(const std::optional<AccessibilityAttributes>& attributes) {
    if (!attributes || attributes->empty()) {
        return "[:]";
    }
    std::string text = "[";
    bool first = true;
    for (const auto& [name, value] : *attributes) {
        text += first ? "" : ", ";
        text += name + ": " + platform::describe(value);
        first = false;
    }
    text += "]";
    return text;
}

}  // namespace velmar
