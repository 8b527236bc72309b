/*
 * Builds the paths of the Applications folders from a domain, without looking at the disk, so a
 * returned folder need not exist. The machine-wide ones hang off one shared root, guarded by a
 * mutex, which is "/" unless it has been replaced.
 */
#include "Platform/Installation/ApplicationFolders.h"

#include <cstdlib>
#include <mutex>

namespace platform::installation {

namespace {

// The mutex and the root are created on first use, so they are ready even for a call made during
// static initialisation.
std::mutex& rootMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::filesystem::path>& rootOverride() {
    static std::optional<std::filesystem::path> root;
    return root;
}
std::filesystem::path root() {
    std::lock_guard lock(rootMutex());
    return rootOverride().value_or("/");
}

}  // namespace

void setRootForTesting(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(rootMutex());
    rootOverride() = std::move(path);
}

std::vector<std::filesystem::path> applicationFolders(Domain domain) {
    switch (domain) {
        case Domain::user:
            // Only an absolute home counts: "/home/a" gives "/home/a/Applications", while an
            // unset, empty or relative HOME gives no folder.
            if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
                return {std::filesystem::path(home) / "Applications"};
            }
            return {};
        case Domain::local:
            return {root() / "Applications"};
        case Domain::network:
            return {root() / "Network" / "Applications"};
        case Domain::system:
            return {root() / "System" / "Applications"};
    }
    return {};
}

std::vector<std::filesystem::path> allApplicationFolders() {
    std::vector<std::filesystem::path> folders;
    for (auto domain : {Domain::user, Domain::local, Domain::network, Domain::system}) {
        for (auto& folder : applicationFolders(domain)) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

}  // namespace platform::installation
