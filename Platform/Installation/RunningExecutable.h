#pragma once

#include <filesystem>
#include <optional>

// The program file this process runs, with every symbolic link resolved: what to start again at
// login, and what tells whether the program runs from an application folder of its own. Tests
// stand in a path of their own.
namespace platform::installation {

// Nothing when the system does not say, or the file is gone (replaced while running).
std::optional<std::filesystem::path> runningExecutable();

// `path` instead of the real one; nothing: back to the real one.
void setRunningExecutableForTesting(std::optional<std::filesystem::path> path);

}  // namespace platform::installation
