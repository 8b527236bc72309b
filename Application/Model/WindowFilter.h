#pragma once

#include <memory>

#include "Application/Model/GetsWindowTitle.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Which accessibility elements count as windows worth tracking: a standard or closable window that
// has a title or a minimize button. Judges the attributes as they are at the moment of the call.
class WindowFilter {
public:
    WindowFilter(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                 std::shared_ptr<GetsWindowTitle> getsWindowTitle,
                 std::shared_ptr<logging::Logger> log);
    virtual ~WindowFilter() = default;

    virtual bool shouldInclude(const platform::ax::Element& windowElement);
    // The subrole is "AXStandardWindow", or the window has a close button.
    bool isStandardOrClosable(const platform::ax::Element& windowElement);

private:
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<GetsWindowTitle> getsWindowTitle_;
    const std::shared_ptr<logging::Logger> log_;
};

}  // namespace velmar
