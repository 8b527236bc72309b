/*
 * Looks up bundle paths in a shared, mutex-guarded table that maps a translocated path to its
 * original; the table is empty until it is set.
 */
#include "Platform/Installation/Translocation.h"

#include <mutex>

namespace platform::installation {

namespace {

struct TranslocationState {
    std::mutex mutex;
    std::map<std::filesystem::path, std::filesystem::path> translocations;
};
TranslocationState& translocationState() {
    static auto* s = new TranslocationState;
    return *s;
}

}  // namespace

std::optional<bool> isTranslocated(const std::filesystem::path& bundlePath) {
    std::lock_guard lock(translocationState().mutex);
    // Gives a definite yes or no here. Keys and queries are both normalised as text, so
    // "/a/./X.app" finds "/a/X.app", but a trailing slash still makes a different key.
    return translocationState().translocations.count(bundlePath.lexically_normal()) > 0;
}

std::optional<std::filesystem::path> originalPath(const std::filesystem::path& bundlePath) {
    std::lock_guard lock(translocationState().mutex);
    auto found = translocationState().translocations.find(bundlePath.lexically_normal());
    if (found == translocationState().translocations.end()) {
        return std::nullopt;
    }
    return found->second;
}

void setTranslocationsForTesting(
    std::map<std::filesystem::path, std::filesystem::path> translocatedToOriginal) {
    std::lock_guard lock(translocationState().mutex);
    translocationState().translocations.clear();
    for (auto& [from, to] : translocatedToOriginal) {
        // When two keys normalise to the same path, the first one is kept. The originals are
        // stored as given.
        translocationState().translocations.emplace(from.lexically_normal(), to);
    }
}

}  // namespace platform::installation
