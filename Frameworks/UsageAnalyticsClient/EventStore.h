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
// A line cut short (the process killed mid-write) stays a line of its own: the next line appended
// starts on a new line after it, and `records` reads past it.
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

    // Appends `line` (without its newline). `failed` also covers "no folder"; the reason goes to
    // `error` when one is given. Only a regular file is written to: a FIFO or a device in its place
    // is refused, never waited on.
    AppendResult append(std::string_view line, std::string* error = nullptr);

    // The lines of the rotated file, then of the current one, oldest first. A file that cannot be
    // read (not a regular file, larger than the reader's cap, unreadable) gives no lines and its
    // reason goes to `errors`; the other file is still read.
    std::vector<std::string> lines(std::vector<std::string>* errors = nullptr) const;
    // The lines that are whole JSON objects, in the same order; each broken line (cut short, or
    // otherwise not a JSON object) is skipped and named in `errors`.
    std::vector<std::string> records(std::vector<std::string>* errors = nullptr) const;

private:
    std::optional<std::filesystem::path> folder_;
    std::uintmax_t maximumBytes_;
};

}  // namespace usageanalytics
