#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's login items: the session's autostart entries, desktop entry files in
// "autostart" under the configuration home (platform::baseDirectories), which a freedesktop session starts
// when the user logs in. An entry is named by an identifier ("<identifier>.desktop"); it is read afresh each
// time, and written at once and atomically, so the session never reads half an entry.
namespace platform::loginitems {

// One autostart entry as found.
struct LoginItem {
    std::string identifier;                        // the file's name without ".desktop"
    std::optional<std::filesystem::path> program;  // the absolute program its Exec line runs
    std::vector<std::string> arguments;            // what follows the program on that line
    // An application entry that the session starts: neither "Hidden=true" nor
    // "X-GNOME-Autostart-enabled=false".
    bool enabled = false;

    bool operator==(const LoginItem&) const = default;
};

// An entry to write.
struct AutostartEntry {
    std::string identifier;
    std::string name;               // shown by the session's list of startup programs
    std::filesystem::path program;  // absolute
    std::vector<std::string> arguments;
};

struct ReadResult {
    enum class Status { missing, ok, failed };
    Status status = Status::missing;
    std::optional<LoginItem> item;  // when ok; a file that is no desktop entry has no program
    std::string error;              // when failed: what went wrong, for the log
};

// The autostart folder; nothing without a config folder or a home.
std::optional<std::filesystem::path> autostartFolder();
// Points every operation at another folder (tests); nothing: back to the user's.
void setAutostartFolderForTesting(std::optional<std::filesystem::path> folder);

// Reads the entry of `identifier`: missing when there is none, failed when something is there that
// cannot be read (a folder, an unreadable or huge file).
ReadResult readItem(std::string_view identifier);
// Writes the entry, replacing the file of its identifier. The reason on failure (no config folder,
// a folder that cannot be written, a program or argument that a desktop entry cannot hold, a
// program whose path has a '%').
std::optional<std::string> writeItem(const AutostartEntry& entry);
// Removes the file of `identifier`; nothing when it is gone. The reason on failure.
std::optional<std::string> removeItem(std::string_view identifier);

}  // namespace platform::loginitems
