/*
 * Reads whole files with a size limit, replaces files through a flushed temporary and a rename,
 * and clears away temporaries left by interrupted writes. Writing and cleaning up share one naming
 * rule for temporaries, so the two must change together. Errors come back as text built from
 * errno, which has to be captured before any later system call can overwrite it. Descriptors are
 * owned by a small class that closes them on every return path.
 */
#include "Platform/Foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::string describeErrno(std::string_view what, const std::filesystem::path& path, int error) {
    std::string text(what);
    text += " path=";
    text += path.string();
    text += " error=";
    text += std::strerror(error);
    return text;
}

// Sole owner of a descriptor. Copying is disabled because two owners would close the same number
// twice; a negative value means there is nothing to close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now and reports the result: a failing close can mean the data never reached the disk.
    int close() {
        // The descriptor is forgotten even when close fails, so the destructor cannot close the
        // same number again after it has been reused for another file.
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Makes the folder and its missing ancestors, each with mode 0700 (settings are private).
std::optional<std::string> makeFolders(const std::filesystem::path& folder, int* errorNumber = nullptr) {
    auto failWith = [&](std::string_view what, const std::filesystem::path& where, int error) {
        if (errorNumber != nullptr) {
            *errorNumber = error;
        }
        return describeErrno(what, where, error);
    };
    // A bare file name has no parent part; it is written in the current folder, which needs no
    // making.
    if (folder.empty()) {
        return std::nullopt;
    }
    // Collected from the deepest folder upwards until one exists. With only /a present, /a/b/c
    // gives /a/b/c and then /a/b.
    std::vector<std::filesystem::path> missing;
    for (auto current = folder; !current.empty(); current = current.parent_path()) {
        struct stat info {};
        // stat follows links, so a link to a folder counts as a folder.
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return failWith("not a folder", current, ENOTDIR);
            }
            break;
        }
        missing.push_back(current);
        // The root is its own parent, so without this stop the loop would not end if even the root
        // could not be inspected.
        if (current == current.parent_path()) {
            break;
        }
    }
    // Walked backwards, because mkdir needs the parent to exist: /a/b is made before /a/b/c.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder since the check
        // above.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            return failWith("could not create folder", *it, errno);
        }
    }
    return std::nullopt;
}

// The name of a write's temporary file up to its six random characters.
std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

}  // namespace

std::vector<std::filesystem::path> removeLeftoverTemporaries(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> removed;
    const std::string prefix = temporaryPrefix(path);
    std::error_code error;
    // If the folder cannot be opened, `error` is set, the loop does not run and the result is
    // empty.
    std::filesystem::directory_iterator entries(path.parent_path().empty() ? "." : path.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // The 6 matches the six X characters in writeFileAtomically's pattern. For a.plist the
        // prefix .a.plist.tmp- has 13 characters, so only names of 19 qualify.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        struct stat info {};
        // Never through a link, and only what this user's writes made.
        if (::lstat(entries->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        if (::unlink(entries->path().c_str()) == 0) {
            removed.push_back(entries->path());
        }
    }
    return removed;
}

FileReadResult readWholeFile(const std::filesystem::path& path, std::size_t maximumSize) {
    FileReadResult result;
    // Drops what was read so far, so a failed result never carries partial contents.
    auto fail = [&](std::string error) {
        result.status = FileReadResult::Status::failed;
        result.error = std::move(error);
        result.contents.clear();
        return result;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; the file type is
    // checked before anything is read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // ENOTDIR: a file stands where a folder of the path should be, so this file is not there.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = FileReadResult::Status::missing;
            return result;
        }
        return fail(describeErrno("could not open", path, errno));
    }
    struct stat info {};
    // Inspects the opened descriptor, not the path, so the type and size belong to the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        return fail(describeErrno("could not inspect", path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail("not a regular file path=" + path.string() +
                    (S_ISDIR(info.st_mode) ? " (a folder)" : ""));
    }
    auto tooLarge = [&] {
        return fail("larger than " + std::to_string(maximumSize) + " bytes path=" + path.string());
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maximumSize) {
        return tooLarge();
    }
    char buffer[16384];
    for (;;) {
        // A read may return less than the buffer holds; only a count of 0 marks the end. An empty
        // file therefore ends as ok with empty contents.
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(describeErrno("could not read", path, errno));
        }
        if (count == 0) {
            break;
        }
        // Checked before appending, so the contents never exceed the limit. With a limit of 10, 8
        // bytes held and 3 more read make 11 and fail, while exactly 10 is accepted.
        if (result.contents.size() + static_cast<std::size_t>(count) > maximumSize) {
            return tooLarge();  // it grew while being read
        }
        result.contents.append(buffer, static_cast<std::size_t>(count));
    }
    result.status = FileReadResult::Status::ok;
    return result;
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view contents,
                                               mode_t mode,
                                               int* errorNumber) {
    const auto folder = path.parent_path();
    if (auto error = makeFolders(folder, errorNumber)) {
        return error;
    }
    // The temporary file lives beside the target: rename(2) is atomic only within one file system.
    std::string pattern = (folder / (temporaryPrefix(path) + "XXXXXX")).string();
    // mkostemp writes the chosen name over the X characters, so it needs a writable buffer ending
    // in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        if (errorNumber != nullptr) {
            *errorNumber = errno;
        }
        return describeErrno("could not create temporary file", pattern, errno);
    }
    const std::filesystem::path temporary(name.data());
    // Used for every failure between creating the temporary and renaming it. `error` is passed by
    // value, so the unlink cannot change the number reported.
    auto fail = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        if (errorNumber != nullptr) {
            *errorNumber = error;
        }
        return describeErrno(what, temporary, error);
    };
    // mkostemp creates the file readable and writable by its owner only; fchmod then sets exactly
    // `mode`, without the umask applied.
    if (::fchmod(fd.get(), mode) != 0) {
        return fail("could not set file mode", errno);
    }
    std::size_t written = 0;
    // write may accept only part of the data, so each turn continues after the bytes already
    // taken. Empty contents skip the loop and give an empty file.
    while (written < contents.size()) {
        ssize_t count = ::write(fd.get(), contents.data() + written, contents.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("could not write", errno);
        }
        written += static_cast<std::size_t>(count);
    }
    // Must come before the rename: otherwise a crash could leave the target's name on a file whose
    // data never reached the disk.
    if (::fsync(fd.get()) != 0) {
        return fail("could not flush", errno);
    }
    // Closed explicitly so that a late write error is seen while the old file is still in place.
    if (fd.close() != 0) {
        return fail("could not close", errno);
    }
    // If the target is a symbolic link, the link itself is replaced, not the file it points to.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail("could not replace", errno);
    }
    // Make the rename itself durable; a failure here no longer risks the file's contents.
    FileDescriptor folderFd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) {
        ::fsync(folderFd.get());
    }
    return std::nullopt;
}

}  // namespace platform
