#pragma once

#include <memory>

namespace velmar {

class AccessibilityAPI;

// Carries the accessibility gateway; no tab is ever read.
class TabTitleRetriever {
public:
    explicit TabTitleRetriever(std::shared_ptr<AccessibilityAPI> accessibilityAPI)
        : accessibilityAPI(std::move(accessibilityAPI)) {}

    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
};

}  // namespace velmar
