#include "Platform/Installation/RunningExecutable.h"

#include <mutex>

namespace platform::installation {

namespace {

std::mutex& runningExecutableMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::filesystem::path>& runningExecutableOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> runningExecutable() {
    {
        std::lock_guard lock(runningExecutableMutex());
        if (runningExecutableOverride()) {
            return runningExecutableOverride();
        }
    }
    // The kernel's link names the file itself, links resolved; a file replaced or deleted since the
    // start reads as "<path> (deleted)", which names nothing to start.
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute() || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

void setRunningExecutableForTesting(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(runningExecutableMutex());
    runningExecutableOverride() = std::move(path);
}

}  // namespace platform::installation
