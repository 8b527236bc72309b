/*
 * Wraps the file system calls so that failures come back as text instead of exceptions from
 * std::filesystem. Copying, removing, renaming, trashing and the writable check first ask the
 * fault hook, and a reason from it ends the operation before the disk is touched. The hook is
 * shared by the whole process and guarded by a mutex.
 */
#include "Platform/Files/FileOperations.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/BaseDirectories.h"

namespace platform::files {

namespace fs = std::filesystem;

namespace {

// Created on first use, so the hook can be set even while other static objects are still being
// initialised.
std::mutex& faultMutex() {
    static std::mutex mutex;
    return mutex;
}
Fault& currentFault() {
    static Fault fault;
    return fault;
}
std::optional<std::string> injected(Operation operation, const fs::path& path) {
    // The hook runs with this lock held, and the mutex is not recursive: a fault must not call
    // setFaultForTesting() or a hooked operation itself.
    std::lock_guard lock(faultMutex());
    return currentFault() ? currentFault()(operation, path) : std::nullopt;
}

std::optional<fs::path> trashFolder() {
    if (auto data = baseDirectories().dataHome) {
        return *data / "Trash";
    }
    return std::nullopt;
}

}  // namespace

void setFaultForTesting(Fault fault) {
    std::lock_guard lock(faultMutex());
    currentFault() = std::move(fault);
}

std::optional<std::string> copyItem(const fs::path& from, const fs::path& to) {
    if (auto fault = injected(Operation::copy, from)) {
        return fault;
    }
    std::error_code error;
    // Looks at the link itself, so a symbolic link whose target is gone still counts as an
    // existing destination.
    if (fs::exists(fs::symlink_status(to, error))) {
        return "the destination exists";
    }
    auto status = fs::symlink_status(from, error);
    if (error) {
        return error.message();
    }
    if (fs::is_directory(status)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    } else {
        fs::copy(from, to, fs::copy_options::copy_symlinks, error);
    }
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

// Removing something that does not exist succeeds. A symbolic link is removed itself, not what it
// points to.
std::optional<std::string> removeItem(const fs::path& path) {
    if (auto fault = injected(Operation::remove, path)) {
        return fault;
    }
    std::error_code error;
    fs::remove_all(path, error);
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

// Makes no check of the destination, unlike copyItem(): on POSIX an existing file there is
// replaced. A move to another file system fails with a reason.
std::optional<std::string> renameItem(const fs::path& from, const fs::path& to) {
    if (auto fault = injected(Operation::rename, from)) {
        return fault;
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

std::optional<std::string> trashItem(const fs::path& path, fs::path* trashedAs) {
    if (auto fault = injected(Operation::trash, path)) {
        return fault;
    }
    auto trash = trashFolder();
    if (!trash) {
        return "no Trash folder: no home folder";
    }
    std::error_code error;
    fs::create_directories(*trash / "files", error);
    if (error) {
        return error.message();
    }
    auto name = path.filename().string();
    fs::path target = *trash / "files" / name;
    // Counts up from 2 until a name is free: "a.txt", then "a.txt 2", then "a.txt 3". The number
    // follows the extension.
    for (int suffix = 2; fs::exists(fs::symlink_status(target, error)); ++suffix) {
        target = *trash / "files" / (name + " " + std::to_string(suffix));
    }
    fs::rename(path, target, error);
    if (error) {
        return error.message();
    }
    // Written only after the move succeeded; on failure the caller's path keeps its old value.
    if (trashedAs) {
        *trashedAs = target;
    }
    return std::nullopt;
}

bool isWritable(const fs::path& path) {
    if (injected(Operation::checkWritable, path)) {
        return false;
    }
    return ::access(path.c_str(), W_OK) == 0;
}

// True for a dangling symbolic link as well; does not consult the fault hook.
bool exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace platform::files
