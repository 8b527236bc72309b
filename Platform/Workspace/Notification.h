#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

// A notification of the workspace: its name, the object that sent it and its user info.
namespace platform::workspace {

namespace notifications {
inline constexpr std::string_view didLaunchApplication = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr std::string_view didActivateApplication = "NSWorkspaceDidActivateApplicationNotification";
inline constexpr std::string_view didTerminateApplication = "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr std::string_view activeSpaceDidChange = "NSWorkspaceActiveSpaceDidChangeNotification";
// A running application shows another icon now (an X client set a new one on its window). Its user
// info is that of the other application notifications; the application key holds a handle taken
// after the change, which carries the new icon.
inline constexpr std::string_view applicationIconDidChange = "NSWorkspaceApplicationIconDidChangeNotification";
}  // namespace notifications

// User-info keys of the application notifications.
namespace keys {
inline constexpr std::string_view application = "NSWorkspaceApplicationKey";  // a RunningApplication
inline constexpr std::string_view processIdentifier = "NSApplicationProcessIdentifier";
inline constexpr std::string_view applicationName = "NSApplicationName";
inline constexpr std::string_view bundleIdentifier = "NSApplicationBundleIdentifier";
inline constexpr std::string_view applicationPath = "NSApplicationPath";
}  // namespace keys

struct Notification {
    std::string name;
    std::optional<Value> object;
    std::optional<Value::Dictionary> userInfo;

    // The standard textual form, name, sender and user info:
    // "Notification {name = NSWorkspaceDidLaunchApplicationNotification; object = NSWorkspace;
    // userInfo = [...]}".
    std::string description() const;
};

}  // namespace platform::workspace
