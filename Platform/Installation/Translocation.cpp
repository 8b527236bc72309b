#include "Platform/Installation/Translocation.h"

#include <mutex>

namespace platform::installation {

namespace {

struct State {
    std::mutex mutex;
    std::map<std::filesystem::path, std::filesystem::path> translocations;
};
State& state() {
    static auto* s = new State;
    return *s;
}

}  // namespace

std::optional<bool> isTranslocated(const std::filesystem::path& bundlePath) {
    std::lock_guard lock(state().mutex);
    return state().translocations.count(bundlePath.lexically_normal()) > 0;
}

std::optional<std::filesystem::path> originalPath(const std::filesystem::path& bundlePath) {
    std::lock_guard lock(state().mutex);
    auto found = state().translocations.find(bundlePath.lexically_normal());
    if (found == state().translocations.end()) {
        return std::nullopt;
    }
    return found->second;
}

void setTranslocationsForTesting(
    std::map<std::filesystem::path, std::filesystem::path> translocatedToOriginal) {
    std::lock_guard lock(state().mutex);
    state().translocations.clear();
    for (auto& [from, to] : translocatedToOriginal) {
        state().translocations.emplace(from.lexically_normal(), to);
    }
}

}  // namespace platform::installation
