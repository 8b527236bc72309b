#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the client keeps what it would have sent: one JSON object per line in "events.jsonl" of its
// folder. The file is capped: when a line would take it past `maximumBytes`, the file is renamed to
// "events.jsonl.1" (replacing an older one) and a new file is begun, so at most twice the cap is
// ever kept. A line longer than the cap on its own is not kept.
//
// Folders are created with mode 0700 and files with 0600: the lines carry the user's usage.
// Not thread-safe; the manager serialises every call.
namespace usageanalytics {

class EventStore {
public:
    static constexpr std::uintmax_t defaultMaximumBytes = 1024 * 1024;

    enum class AppendResult { appended, tooLarge, failed };

    // nullopt: nothing is kept anywhere.
    EventStore(std::optional<std::filesystem::path> folder, std::uintmax_t maximumBytes);

    // "$XDG_DATA_HOME/velmar/usage-analytics" (only an absolute XDG_DATA_HOME counts), else
    // "$HOME/.local/share/velmar/usage-analytics"; nullopt when there is no home folder.
    static std::optional<std::filesystem::path> standardFolder();

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    std::uintmax_t maximumBytes() const { return maximumBytes_; }

    // The current file and the one rotated out; nullopt without a folder.
    std::optional<std::filesystem::path> file() const;
    std::optional<std::filesystem::path> rotatedFile() const;

    // Appends `line` (without its newline). `failed` also covers "no folder".
    AppendResult append(std::string_view line);

    // The lines of the rotated file, then of the current one, oldest first.
    std::vector<std::string> lines() const;

private:
    std::optional<std::filesystem::path> folder_;
    std::uintmax_t maximumBytes_;
};

}  // namespace usageanalytics
