/*
 * Bundles shared collaborators behind the ElementInterestChecker type, adding no operation to it;
 * the members are const, so what the constructor moves in stays for the object's life.
 */
#pragma once

#include <memory>
#include <vector>

#include "Application/Model/ElementInterestChecker.h"
#include "Application/Model/TabGroupIsRibbonChecker.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Declared only, as the class needs no more than a shared_ptr to it.
class AccessibilityAPI;

// Carries its logger, gateway and ribbon checkers; no behaviour.
class TabGroupInterestChecker final : public ElementInterestChecker {
public:
    TabGroupInterestChecker(std::shared_ptr<logging::Logger> log,
                            std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                            std::vector<std::shared_ptr<TabGroupIsRibbonChecker>> ribbonCheckers)
        : log(std::move(log)),
          accessibilityAPI(std::move(accessibilityAPI)),
          ribbonCheckers(std::move(ribbonCheckers)) {}

    const std::shared_ptr<logging::Logger> log;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const std::vector<std::shared_ptr<TabGroupIsRibbonChecker>> ribbonCheckers;
};

}  // namespace velmar
