#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// What a log file must keep clear of. A log is appended to, and rotated by renaming it over its
// older names: put on one of the run's inputs, or among the files the program keeps, it would
// damage what the next run reads.
struct LogSurroundings {
    struct Input {
        std::filesystem::path path;
        std::string what;  // "the scene", for the message
    };
    std::vector<Input> inputs;
    // Folders where the program keeps its own files: none of them, nor any folder below them, may
    // hold the log.
    std::vector<std::filesystem::path> keptFolders;
};

// Why `log` cannot be kept beside these, or nothing. Files and folders are compared by identity
// (device and inode), so a link, "..", or another spelling of the same path is seen through.
std::optional<std::string> problemWithLogPlace(const std::filesystem::path& log,
                                               const LogSurroundings& around);

// The files in `folders` and in every folder below them (links not followed), as inputs `log`
// must not be put on or rotated over: "one of Velmar's own files". The log's own names (its
// earlier lines, kept there when the folders hold it) are left out.
std::vector<LogSurroundings::Input> filesKeptBeside(const std::filesystem::path& log,
                                                    const std::vector<std::filesystem::path>& folders);

// The folders directly inside `home`: where a session keeps its settings and what the services
// would send.
std::vector<std::filesystem::path> foldersIn(const std::filesystem::path& home);

// The log of a run on the user's own session when none is named: "velmar/Velmar.log" in
// $XDG_STATE_HOME (only an absolute one counts), else in ~/.local/state; its folders are made,
// the program's own for its owner alone. Nothing when no home folder can be found.
std::optional<std::filesystem::path> standardLogFile();

}  // namespace velmar
