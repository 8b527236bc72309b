/*
 * Keeps two shared collaborators alive for a tab group checker, both fixed at construction.
 */
#pragma once

#include <memory>

#include "Application/Model/TabGroupIsRibbonChecker.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// A forward declaration is enough, because a shared_ptr to an incomplete type can be stored, moved
// and destroyed.
class AccessibilityAPI;

// Carries its gateway and logger; no behaviour.
class DescriptionTabGroupIsRibbonChecker final : public TabGroupIsRibbonChecker {
public:
    DescriptionTabGroupIsRibbonChecker(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                       std::shared_ptr<logging::Logger> log)
        : accessibilityAPI(std::move(accessibilityAPI)), log(std::move(log)) {}

    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
