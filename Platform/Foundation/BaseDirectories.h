#pragma once

#include <filesystem>
#include <optional>
#include <vector>

// Where the user's and the system's data and configuration live, by the freedesktop base
// directory rules: each variable ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_STATE_HOME,
// $XDG_CACHE_HOME, $XDG_DATA_DIRS, $XDG_CONFIG_DIRS) counts only with an absolute path, and one
// unset, empty or relative falls back to its default ("~/.local/share", "~/.config",
// "~/.local/state", "~/.cache", "/usr/local/share:/usr/share", "/etc/xdg"). In a list, relative
// entries are passed over. Everything that looks for such a folder asks here.
namespace platform {

struct BaseDirectories {
    // $HOME when it is absolute, else the home folder of the user's account; nothing without either.
    std::optional<std::filesystem::path> home;
    // Nothing when neither the variable nor a home gives one.
    std::optional<std::filesystem::path> dataHome;
    std::optional<std::filesystem::path> configHome;
    std::optional<std::filesystem::path> stateHome;
    std::optional<std::filesystem::path> cacheHome;
    // In order of precedence.
    std::vector<std::filesystem::path> dataDirs;
    std::vector<std::filesystem::path> configDirs;

    // The data home (when there is one) then the data folders, each with `leaf` appended:
    // dataSearchPath("applications"), dataSearchPath("icons").
    std::vector<std::filesystem::path> dataSearchPath(const std::filesystem::path& leaf) const;
};

// The folders as the process environment names them now (read afresh at every call).
BaseDirectories baseDirectories();

}  // namespace platform
