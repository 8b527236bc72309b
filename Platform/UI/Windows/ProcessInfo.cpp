/*
 * Guards one process-wide argument list with a mutex, and takes the process identifier from the
 * workspace.
 */
#include "Platform/UI/Windows/ProcessInfo.h"

#include <mutex>

#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/Workspace/Workspace.h"

namespace platform::ui {

namespace {
std::mutex mutex;
// Built on first use; callers must hold the mutex while they use the reference.
std::vector<std::string>& storage() {
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

std::vector<std::string> ProcessInfo::arguments() {
    std::lock_guard lock(mutex);
    return storage();
}

void ProcessInfo::setArguments(std::vector<std::string> arguments) {
    // Called before locking, because it may run a display listener, which could itself ask for the
    // arguments.
    displayMayHaveChanged();
    std::lock_guard lock(mutex);
    storage() = std::move(arguments);
}

void ProcessInfo::setArguments(int argc, const char* const* argv) {
    displayMayHaveChanged();
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    setArguments(std::move(arguments));
}

int ProcessInfo::processIdentifier() {
    return workspace::currentProcessIdentifier();
}

}  // namespace platform::ui
