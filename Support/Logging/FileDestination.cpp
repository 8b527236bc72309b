/*
 * Passes log records to a shared rotating file sink and carries the sink's troubles outward. Each
 * write formats one record into the sink, then looks for a first lost line to tell the loss
 * handler about, then reports the problems the sink has queued. The path check is separate: it
 * opens no sink and can run before a destination exists.
 */
#include "Support/Logging/FileDestination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "Support/Base/FileTarget.h"
#include "Support/Logging/LineFormat.h"
#include "Support/Logging/SafeRotatingFileSink.h"

namespace logging {

FileDestination::FileDestination(std::string identifier, std::string path)
    : FileDestination(std::move(identifier), std::move(path), Rotation{}) {}

FileDestination::FileDestination(std::string identifier, std::string path, Rotation rotation)
    : Destination(std::move(identifier)),
      sink_(
          std::make_shared<SafeRotatingFileSink>(std::move(path), rotation.maxFileSize, rotation.keptFiles)) {
    sink_->set_formatter(lineFormat::makeFormatter());
}

FileDestination::~FileDestination() = default;

const std::string& FileDestination::path() const {
    return sink_->path();
}

std::string FileDestination::rotatedPath(const std::string& path, std::size_t index) {
    return SafeRotatingFileSink::rotatedPath(path, index);
}

std::optional<std::string> FileDestination::problemWithPath(const std::string& path) {
    if (path.empty()) {
        return std::string("no file is named");
    }
    const base::FileTarget target = base::inspectFileTarget(path);
    if (target.problem) {
        return target.problem;
    }
    if (target.exists) {
        // Appended to, not replaced: it must be ours alone as well.
        if (target.info.st_uid != ::geteuid()) {
            return std::string("another user owns it");
        }
        if (target.info.st_nlink != 1) {
            return std::string("it has other hard links");
        }
        // O_NOFOLLOW and O_NONBLOCK still matter after the inspection: the name may have become a
        // link or a FIFO since, and the open must neither follow the one nor wait on the other.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            return std::string("it cannot be written: ") + std::strerror(errno);
        }
        ::close(fd);
        return std::nullopt;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "app.log" has no parent, so the current directory is the one tested.
    if (folder.empty()) {
        folder = ".";
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "its folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    }
    return std::nullopt;
}

void FileDestination::onFirstLoss(std::function<void(const std::string& why)> handler) {
    {
        std::lock_guard lock(lossMutex_);
        lossHandler_ = std::move(handler);
        lossSaid_ = false;  // each handler hears of it once
    }
    sayLoss();
}

void FileDestination::sayLoss() {
    // Quick way out once the loss was told, so later lines skip the sink query and the mutex.
    if (lossSaid_.load(std::memory_order_acquire)) {
        return;
    }
    auto why = sink_->firstLoss();
    if (!why) {
        return;
    }
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(lossMutex_);
        // With no handler set the flag stays false, so a handler set later still hears of the
        // loss; with one, the exchange lets a single thread through.
        if (!lossHandler_ || lossSaid_.exchange(true)) {
            return;
        }
        handler = lossHandler_;
    }
    // Called on a copy outside the lock, so the handler may itself call onFirstLoss without
    // deadlock.
    handler(*why);
}

void FileDestination::write(const Record& record) {
    lineFormat::write(*sink_, record);
    sayLoss();
    // Reported only now, with the sink's lock released. A line that is itself a report of another
    // destination leaves our problems queued for our next line.
    if (isReportingProblem()) {
        return;
    }
    for (const auto& problem : sink_->takeProblems()) {
        reportProblem(problem.function, problem.message + " destination=" + identifier());
    }
}

}  // namespace logging
