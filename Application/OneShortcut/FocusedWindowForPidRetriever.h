#pragma once

#include <memory>

#include "Application/Model/GetsWindowTitle.h"
#include "Application/OneShortcut/GetsFocusedWindowForPid.h"
#include "Application/Util/AccessibilityAPI.h"

namespace velmar {

// The focused window of an application, read through accessibility: its element, number (0 when it
// cannot be read), process identifier and title ("" when it has none).
struct FocusedWindowForPidRetriever final : public GetsFocusedWindowForPid {
    FocusedWindowForPidRetriever(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                 std::shared_ptr<GetsWindowTitle> getsWindowTitle)
        : accessibilityAPI(std::move(accessibilityAPI)), getsWindowTitle(std::move(getsWindowTitle)) {}

    std::optional<Window> getFocusedWindow(Pid pid) override;

    const std::shared_ptr<AccessibilityAPI> accessibilityAPI;
    const std::shared_ptr<GetsWindowTitle> getsWindowTitle;
};

}  // namespace velmar
