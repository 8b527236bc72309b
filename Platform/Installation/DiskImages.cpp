/*
 * Answers which device holds a path from a table of declared mount points, and records detach
 * requests instead of acting on them. Both live in one shared state, and each function holds its
 * mutex while it works and returns copies.
 */
#include "Platform/Installation/DiskImages.h"

#include <mutex>

#include "Platform/Foundation/FilePath.h"

namespace platform::installation {

namespace {

struct State {
    std::mutex mutex;
    std::map<std::filesystem::path, std::string> diskImages;
    std::vector<std::string> detachRequests;
};
State& state() {
    // Never freed, so calls made while the program shuts down still find it.
    static auto* s = new State;
    return *s;
}

}  // namespace

std::optional<std::string> diskImageDevice(const std::filesystem::path& path) {
    std::lock_guard lock(state().mutex);
    // Mount points come in path order, so when one lies inside another the outer one answers.
    for (const auto& [mountPoint, device] : state().diskImages) {
        if (platform::filePath::isWithinFolder(path, mountPoint)) {
            return device;
        }
    }
    return std::nullopt;
}

void detachDiskImageLater(const std::string& device, std::chrono::seconds) {
    // No image is ever mounted here, so there is nothing to detach; the request is kept for tests.
    std::lock_guard lock(state().mutex);
    state().detachRequests.push_back(device);
}

std::vector<std::string> detachRequestsForTesting() {
    std::lock_guard lock(state().mutex);
    return state().detachRequests;
}

void setDiskImagesForTesting(std::map<std::filesystem::path, std::string> mountPointToDevice) {
    std::lock_guard lock(state().mutex);
    state().diskImages = std::move(mountPointToDevice);
    // Requests recorded under the earlier table are dropped with it.
    state().detachRequests.clear();
}

}  // namespace platform::installation
