/*
 * Appends formatted lines to one file, opening it at the first line and again after each rotation.
 * A line is formatted, the file is opened if needed, rotated if the line would push it over its
 * limit, and then written. The private steps take no lock: they rely on base_sink holding `mutex_`
 * around sink_it_(), so the public readers lock it themselves. Failures go two ways: problems are
 * queued for collection, while the first lost line is remembered for good.
 */
#include "Support/Logging/SafeRotatingFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <spdlog/sinks/rotating_file_sink.h>

namespace logging {

namespace {

// Mode 0600. The umask can take bits away at creation, so ensureOpen() compares the mode
// afterwards and sets it exactly.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Copies the text at once, since a later strerror() call may overwrite its buffer.
std::string errorText(int error) {
    return std::strerror(error);
}

}  // namespace

// Nothing is opened here. With 0 kept files the loop in rotate() would move nothing yet report
// success, and the same full file would be opened again; hence at least 1.
SafeRotatingFileSink::SafeRotatingFileSink(std::string path, std::uint64_t maxFileSize, std::size_t keptFiles)
    : path_(std::move(path)), maxFileSize_(maxFileSize), keptFiles_(std::max<std::size_t>(keptFiles, 1)) {}

SafeRotatingFileSink::~SafeRotatingFileSink() {
    closeFile();
}

std::string SafeRotatingFileSink::rotatedPath(const std::string& path, std::size_t index) {
    return spdlog::sinks::rotating_file_sink_mt::calc_filename(path, index);
}

// Empties the queue but leaves `lastProblem_` alone, so a problem already collected is not queued
// again while it lasts.
std::vector<SafeRotatingFileSink::Problem> SafeRotatingFileSink::takeProblems() {
    std::lock_guard lock(mutex_);
    return std::exchange(problems_, {});
}

// Cheap while nothing is lost: the flag is read without waiting for a thread that is writing. Once
// it is set, the text is read under the lock.
std::optional<std::string> SafeRotatingFileSink::firstLoss() {
    if (!lost_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    return firstLoss_;
}

void SafeRotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (!ensureOpen()) {
        return;
    }
    // A line may fill the file exactly: with a limit of 100 and 90 bytes present, 10 more stay and
    // 11 rotate. An empty file is not rotated, so a line longer than the limit gets written
    // instead of pushing out older files.
    if (maxFileSize_ > 0 && size_ > 0 && size_ + line.size() > maxFileSize_) {
        // When rotation fails the line still goes to the current file: a file over its size is
        // better than a lost line, and the next line tries again.
        if (rotate()) {
            clearProblem(Operation::rotate);
        }
        // After a rotation this opens the fresh file; after a failed one the old file is still
        // open and this returns at once.
        if (!ensureOpen()) {
            return;
        }
    }
    if (writeAll(line.data(), line.size())) {
        clearProblem(Operation::write);
    }
}

// Keeps no state from a failed attempt, so the next line tries from the start.
bool SafeRotatingFileSink::ensureOpen() {
    if (fd_ >= 0) {
        return true;
    }
    // O_NONBLOCK keeps a FIFO planted under our name from blocking the open; it is refused below.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               kOwnerOnly);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        // ELOOP can also come from too many links among the folders of the path, so the name
        // itself is looked at before it is called a link.
        if (error == ELOOP && ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            noteProblem(Operation::open, "open()",
                        "Refused to open the log file because it is a symbolic link. path=" + path_);
            noteLoss("it is a symbolic link");
        } else {
            noteProblem(Operation::open, "open()",
                        "Could not open the log file. path=" + path_ + " error=" + errorText(error));
            noteLoss("it could not be opened: " + errorText(error));
        }
        return false;
    }

    auto refuse = [&](std::string message) {
        ::close(fd);
        noteLoss(message);
        noteProblem(Operation::open, "open()", std::move(message));
        return false;
    };
    struct stat file {};
    // Asks about the open descriptor, not the path, so the checks concern the very file that will
    // be written even if the name has moved since.
    if (::fstat(fd, &file) != 0) {
        return refuse("Could not open the log file. path=" + path_ + " error=" + errorText(errno));
    }
    if (!S_ISREG(file.st_mode)) {
        return refuse("Refused to open the log file because it is not a regular file. path=" + path_);
    }
    if (file.st_uid != ::geteuid()) {
        return refuse("Refused to open the log file because another user owns it. path=" + path_ +
                      " owner=" + std::to_string(file.st_uid));
    }
    if (file.st_nlink != 1) {
        return refuse("Refused to open the log file because it has other hard links. path=" + path_ +
                      " links=" + std::to_string(file.st_nlink));
    }
    // The mask includes the set-id and sticky bits. A file at 0644 is changed to 0600; one already
    // at 0600 is left alone.
    if ((file.st_mode & 07777) != kOwnerOnly && ::fchmod(fd, kOwnerOnly) != 0) {
        return refuse("Refused to open the log file because it could not be made private. path=" + path_ +
                      " error=" + errorText(errno));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }

    // Set only after every check, so `fd_ >= 0` means an accepted file. The size starts from what
    // the file already holds, since lines are appended to it.
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(file.st_size);
    clearProblem(Operation::open);
    return true;
}

bool SafeRotatingFileSink::rotate() {
    // Oldest first, so that each name is free before the next file moves onto it. rename() acts on
    // the names themselves: a link found under a rotated name is moved, never followed. The open
    // file moves with its name and is closed only once the move has succeeded.
    for (std::size_t index = keptFiles_; index >= 1; --index) {
        const std::string from = rotatedPath(path_, index - 1);
        const std::string to = rotatedPath(path_, index);
        // A missing source is normal until enough rotations have happened. With 2 kept files, the
        // first rotation skips app.1.log and then moves app.log to app.1.log.
        if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
            noteProblem(
                Operation::rotate, "rotate()",
                "Could not rotate the log file. from=" + from + " to=" + to + " error=" + errorText(errno));
            return false;
        }
    }
    closeFile();
    return true;
}

// write() may take only part of a line, so the loop goes on with the rest. `size_` grows with each
// part, and so stays right even when a later part fails.
bool SafeRotatingFileSink::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            noteProblem(Operation::write, "write()",
                        "Could not write to the log file. path=" + path_ + " error=" + errorText(error));
            noteLoss("a write failed: " + errorText(error));
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        size_ += static_cast<std::uint64_t>(written);
    }
    return true;
}

void SafeRotatingFileSink::closeFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    size_ = 0;
}

// Compares with the last text of the same operation: a disk that stays full queues one problem,
// and after a successful write a new failure is queued again.
void SafeRotatingFileSink::noteProblem(Operation operation, std::string function, std::string message) {
    auto& last = lastProblem_[static_cast<std::size_t>(operation)];
    if (last == message) {
        return;
    }
    last = message;
    problems_.push_back(Problem{std::move(function), std::move(message)});
}

void SafeRotatingFileSink::noteLoss(std::string why) {
    if (!firstLoss_) {
        firstLoss_ = std::move(why);
        // Set after the text and with release order, so a thread that sees the flag finds the text
        // in place.
        lost_.store(true, std::memory_order_release);
    }
}

void SafeRotatingFileSink::clearProblem(Operation operation) {
    lastProblem_[static_cast<std::size_t>(operation)].clear();
}

}  // namespace logging
