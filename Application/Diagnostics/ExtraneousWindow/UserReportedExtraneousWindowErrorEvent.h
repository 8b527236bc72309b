#pragma once

#include <cstdint>
#include <string>

#include "Frameworks/Analytics/ErrorEvent.h"

namespace velmar {

// The report of a window the switcher lists although it should not: the window's title and
// numbers, its accessibility attributes as read, and the window server's information on the
// windows of the window's own application (no other application's windows). Code 1001.
//
// The message names the window and its application as quoted texts, so that a title cannot pass
// itself off as more of the message: UserReportedExtraneousWindow window="Notes" process="Editor".
class UserReportedExtraneousWindowErrorEvent final : public analytics::ErrorEvent {
public:
    static constexpr std::int64_t reportCode = 1001;

    UserReportedExtraneousWindowErrorEvent(std::string windowTitle,
                                           analytics::ErrorUserInfoValue::Dictionary accessibilityAttributes,
                                           analytics::ErrorUserInfoValue::Array cgWindowInfo,
                                           std::uint32_t windowID,
                                           std::int32_t processPID,
                                           std::string processName)
        : windowTitle(std::move(windowTitle)),
          accessibilityAttributes(std::move(accessibilityAttributes)),
          cgWindowInfo(std::move(cgWindowInfo)),
          windowID(windowID),
          processPID(processPID),
          processName(std::move(processName)) {}

    std::string message() const override;
    std::int64_t code() const override { return reportCode; }
    // "windowTitle", "accessibilityAttributes", "cgWindowInfo", "windowID" (unsigned 32-bit),
    // "processPID" (signed 32-bit) and "processName"; built anew on every read.
    analytics::ErrorUserInfo userInfo() const override;

    // A text as the message quotes it: in double quotes, with quotes, backslashes and control
    // characters escaped.
    static std::string quoted(const std::string& text);

    const std::string windowTitle;
    const analytics::ErrorUserInfoValue::Dictionary accessibilityAttributes;
    const analytics::ErrorUserInfoValue::Array cgWindowInfo;
    const std::uint32_t windowID;
    const std::int32_t processPID;
    const std::string processName;
};

}  // namespace velmar
