/*
 * Resolves the user's and the system's base folders from environment variables, with the account
 * record as a second source for the home. baseDirectories() finds the home first, because the four
 * user folders fall back to paths under it, and then splits the two search lists. Nothing is
 * cached, and no folder is created or checked for existence.
 */
#include "Platform/Foundation/BaseDirectories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

std::optional<fs::path> homeFolder() {
    if (auto home = absoluteVariable("HOME")) {
        return home;
    }
    // The record may live in static storage that a later lookup overwrites, so its folder is
    // copied into a path at once.
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir);
    }
    return std::nullopt;
}

std::optional<fs::path> userFolder(const char* name,
                                   const std::optional<fs::path>& home,
                                   const fs::path& underHome) {
    if (auto folder = absoluteVariable(name)) {
        return folder;
    }
    if (home) {
        return *home / underHome;
    }
    return std::nullopt;
}

std::vector<fs::path> folderList(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    // The fallback replaces a whole unset or empty value, not a list whose entries are all
    // dropped: "rel:x" gives no folders.
    std::string_view list = value != nullptr && value[0] != '\0' ? std::string_view(value) : fallback;
    std::vector<fs::path> folders;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        // Without a colon the rest of the list must be consumed by size. Adding 1 to npos wraps to
        // 0, and the loop would never end.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        if (!entry.empty() && entry.front() == '/') {
            folders.emplace_back(entry);
        }
    }
    return folders;
}

}  // namespace

std::vector<fs::path> BaseDirectories::dataSearchPath(const fs::path& leaf) const {
    std::vector<fs::path> folders;
    if (dataHome) {
        folders.push_back(*dataHome / leaf);
    }
    for (const fs::path& folder : dataDirs) {
        folders.push_back(folder / leaf);
    }
    return folders;
}

BaseDirectories baseDirectories() {
    BaseDirectories directories;
    directories.home = homeFolder();
    directories.dataHome = userFolder("XDG_DATA_HOME", directories.home, ".local/share");
    directories.configHome = userFolder("XDG_CONFIG_HOME", directories.home, ".config");
    directories.stateHome = userFolder("XDG_STATE_HOME", directories.home, ".local/state");
    directories.cacheHome = userFolder("XDG_CACHE_HOME", directories.home, ".cache");
    directories.dataDirs = folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    directories.configDirs = folderList("XDG_CONFIG_DIRS", "/etc/xdg");
    return directories;
}

}  // namespace platform
