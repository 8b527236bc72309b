#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Process/Pid.h"

// Starting other programs, always with an argument vector (never a command line for a shell, so a
// path can never become a command), ending this process, and opening an application once this
// process has ended. Tests replace the last two, which would otherwise end the test program.
namespace platform::process {

// Runs `tool` with `arguments` and waits: its exit status, or nothing when it could not be started
// or did not exit normally.
std::optional<int> runTool(const std::string& tool, const std::vector<std::string>& arguments);

// Once process `pid` has ended, starts the application bundle at `bundlePath` (its executable
// "Contents/MacOS/<name>", else "<bundle>/<name>") with `arguments`. Returns at once; false when the
// waiting helper could not be started.
bool openApplicationAfterExit(Pid pid,
                              const std::string& bundlePath,
                              const std::vector<std::string>& arguments);

// Ends this process with `status`.
[[noreturn]] void exitProcess(int status);

struct Hooks {
    std::function<bool(Pid, const std::string&, const std::vector<std::string>&)> openApplicationAfterExit;
    // Called instead of ending the process; exitProcess then throws ProcessExitForTesting.
    std::function<void(int)> exitProcess;
};
struct ProcessExitForTesting {
    int status;
};
void setHooksForTesting(std::optional<Hooks> hooks);

}  // namespace platform::process
