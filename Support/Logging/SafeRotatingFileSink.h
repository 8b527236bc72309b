#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace logging {

// An spdlog sink appending to one file that it rotates by size, and that it opens with care:
// the file often lives in a directory everyone can write to, where another user may have put a
// symbolic link, a hard link or a file of their own under its name beforehand.
//
// - The file is opened without following a symbolic link and created readable and writable by
//   its owner alone; an existing file of ours with wider permissions is narrowed to the same.
// - A file that is not a regular file, belongs to another user or has other hard links is
//   refused: nothing is written to it.
// - Rotation renames: the file becomes "name.1.ext", "name.1.ext" becomes "name.2.ext", and so on
//   up to `keptFiles`; the oldest is replaced. Renaming never follows a link, and the fresh file is
//   opened as carefully as the first.
//
// A refused or failing file drops the lines it cannot take. The sink cannot say so itself, since
// it may not log while holding its lock; it keeps each new problem for its owner to collect with
// `takeProblems()` and report elsewhere. A lasting problem is kept once, not once per line.
class SafeRotatingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Problem {
        std::string function;
        std::string message;
    };

    // `maxFileSize` 0 never rotates; `keptFiles` is at least 1.
    SafeRotatingFileSink(std::string path, std::uint64_t maxFileSize, std::size_t keptFiles);
    ~SafeRotatingFileSink() override;

    const std::string& path() const { return path_; }

    // The name of the `index`th rotated file ("/tmp/app.log" gives "/tmp/app.1.log"); index 0
    // names the current file.
    static std::string rotatedPath(const std::string& path, std::size_t index);

    // The problems met since the last call, oldest first.
    std::vector<Problem> takeProblems();

    // Why the first line that did not reach the file was lost (it could not be opened, a write
    // failed: a full disk, a file size limit); nothing while every line has been written whole.
    std::optional<std::string> firstLoss();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    enum class Operation { open, rotate, write };

    bool ensureOpen();
    bool rotate();
    bool writeAll(const char* data, std::size_t size);
    void closeFile();
    void noteProblem(Operation operation, std::string function, std::string message);
    void clearProblem(Operation operation);
    void noteLoss(std::string why);

    const std::string path_;
    const std::uint64_t maxFileSize_;
    const std::size_t keptFiles_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    // The last problem kept for each operation, cleared when the operation next succeeds.
    std::array<std::string, 3> lastProblem_;
    std::vector<Problem> problems_;
    std::atomic<bool> lost_{false};
    std::optional<std::string> firstLoss_;
};

}  // namespace logging
