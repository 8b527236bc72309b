#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/RunningApplication.h"

// The shared workspace: running applications, launching applications and opening URLs.
namespace platform::workspace {

// A snapshot of the running applications, in launch order.
std::vector<RunningApplication> runningApplications();
std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier);
// The running application with this process identifier, if any.
std::optional<RunningApplication> runningApplication(Pid pid);
// The application that receives key events; none while no application is active.
std::optional<RunningApplication> frontmostApplication();

// This process as a running application (absent while the desktop does not list it), and
// whether it is the active application.
Pid currentProcessIdentifier();
std::optional<RunningApplication> currentApplication();
bool isCurrentApplicationActive();

// Launch options; the asynchronous launch is also the default.
using LaunchOptions = std::uint32_t;
inline constexpr LaunchOptions launchDefault = 0x10000;
inline constexpr LaunchOptions launchAsync = 0x10000;

struct LaunchResult {
    std::optional<RunningApplication> application;
    std::string error;  // why there is no application
};

// Launches the application bundle at a file URL ("file:///Applications/Calculator.app/"), or
// activates it when it is running already.
LaunchResult launchApplication(std::string_view url,
                               LaunchOptions options,
                               const Value::Dictionary& configuration);

// Opens a URL with the application that handles it; false when no application takes it.
bool open(std::string_view url);

}  // namespace platform::workspace
