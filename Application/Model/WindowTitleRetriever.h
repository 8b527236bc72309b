#pragma once

#include <memory>

#include "Application/Model/GetsWindowTitle.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Reads a window's title from, in order, "AXTitle", the value of its title element, "AXIdentifier"
// and "AXLabelValue"; the first non-empty text wins.
class WindowTitleRetriever final : public GetsWindowTitle {
public:
    WindowTitleRetriever(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                         std::shared_ptr<logging::Logger> log);

    std::optional<std::string> getTitle(const platform::ax::Element& element) override;

private:
    std::optional<std::string> nonEmptyText(const platform::ax::Element& element,
                                            std::string_view attribute) const;
    std::string pidText(const platform::ax::Element& element) const;

    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
