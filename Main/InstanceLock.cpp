/*
 * Lets one process at a time hold an exclusive lock on a file, and tells a second one who holds
 * it. Acquiring opens and checks the file, takes the lock without waiting, and only then records
 * the process number. The returned object owns the descriptor, and closing it gives up the lock.
 * The file stays behind, so its presence does not mean that the lock is held.
 */
#include "Main/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "Platform/Foundation/PreferencesStore.h"

namespace velmar {
namespace {

std::string instanceLockErrno(int error) {
    return std::strerror(error);
}

// The process number written by the holder, when it can be read.
std::string holderOf(int descriptor) {
    char buffer[32] = {};
    ssize_t count = ::pread(descriptor, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    // Accepts digits only: "4321\n" gives "4321", while "43x" or an empty file gives an empty
    // string.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return {};
    }
    return text;
}

}  // namespace

// Each failure sets problem and returns nullopt; success leaves problem untouched.
std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file, std::string& problem) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        problem = file.parent_path().string() + ": cannot make the folder of the instance lock: " + error.message();
        return std::nullopt;
    }
    // No link is followed and nothing but a regular file is used: the folder may hold anything.
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        problem = file.string() + ": cannot open the instance lock: " + instanceLockErrno(errno);
        return std::nullopt;
    }
    // Owns the descriptor from here on, so the early returns below close it.
    InstanceLock lock(descriptor);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = file.string() + ": the instance lock is not a regular file";
        return std::nullopt;
    }
    // Another name of the same file may be someone's file, which writing the process number would
    // overwrite.
    if (info.st_nlink != 1) {
        problem = file.string() + ": the instance lock has other hard links";
        return std::nullopt;
    }
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // A signal interrupted the call, which says nothing about the lock, so it tries again.
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            // Empty when the holder has not written its number yet; the message then leaves the
            // process out.
            std::string holder = holderOf(descriptor);
            problem = "already running" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                      " with the settings of this home; its lock is " + file.string();
        } else {
            problem = file.string() + ": cannot take the instance lock: " + instanceLockErrno(errno);
        }
        return std::nullopt;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Done only under the lock, so a holder's number is never erased by a process that lost.
    // Without the truncation, "678\n" written over "12345\n" would leave "678\n5\n".
    if (::ftruncate(descriptor, 0) == 0) {
        // Only informative: the lock is what counts, so a failed write changes nothing.
        (void)!::pwrite(descriptor, pid.data(), pid.size(), 0);
    }
    return lock;
}

std::optional<std::filesystem::path> InstanceLock::standardFile() {
    auto folder = platform::PreferencesStore::standardFolder();
    if (!folder) {
        return std::nullopt;
    }
    return folder->parent_path() / "instance.lock";
}

// The source is left with -1, so its destructor closes nothing and the lock survives the move.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

}  // namespace velmar
