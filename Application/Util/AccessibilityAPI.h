#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Model/Window.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Platform/Accessibility/Element.h"
#include "Platform/Foundation/Value.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Every attribute of an element with its value; a name whose value could not be read has none.
using AccessibilityAttributes = std::map<std::string, std::optional<platform::Value>>;

// The one path through which the window model reads accessibility data of other applications. Every
// accessibility error becomes an empty result; the loss of the permission (kAXErrorAPIDisabled) is
// also handed to the listener on the main thread, and the calling thread waits for it. Stateless
// apart from its two references, so any number of threads may use one object at once.
class AccessibilityAPI {
public:
    AccessibilityAPI(std::shared_ptr<AccessibilityAPIDisabledListener> accessibilityAPIDisabledListener,
                     std::shared_ptr<logging::Logger> logger);

    // The value of the attribute as the application returns it; the caller checks its kind.
    std::optional<platform::Value> copyAttributeValue(const platform::ax::Element& element,
                                                      std::string_view attribute) const;
    // "AXWindows" in the application's order; when that is empty or not a list of elements, the
    // main window alone; else the empty list.
    std::vector<platform::ax::Element> windowElements(const platform::ax::Element& applicationElement) const;
    // Does not report the loss of the permission.
    std::optional<std::vector<std::string>> attributeNames(const platform::ax::Element& element) const;
    // For diagnostics: nothing when the names cannot be read.
    std::optional<AccessibilityAttributes> allAttributes(const platform::ax::Element& element) const;
    std::optional<Pid> elementPid(const platform::ax::Element& element) const;

    // Hands the loss of the permission to the listener on the main thread and waits for it (calls it
    // directly on the main thread). For parts that make accessibility calls of their own.
    void handOffAPIDisabled() const;

    const std::shared_ptr<AccessibilityAPIDisabledListener>& accessibilityAPIDisabledListener() const {
        return accessibilityAPIDisabledListener_;
    }
    const std::shared_ptr<logging::Logger>& logger() const { return logger_; }

private:
    const std::shared_ptr<AccessibilityAPIDisabledListener> accessibilityAPIDisabledListener_;
    const std::shared_ptr<logging::Logger> logger_;
};

// "[name: value, ...]" as log lines write an attribute dictionary; "[:]" when it is empty or
// could not be read.
std::string describe(const std::optional<AccessibilityAttributes>& attributes);

}  // namespace velmar
