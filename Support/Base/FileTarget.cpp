/*
 * Looks at a path with lstat and, when nothing stands there, at its parent folder, and describes
 * the first obstacle to writing as a phrase. Nothing is opened or created, so the answer holds
 * only for the moment of the call.
 */
#include "Support/Base/FileTarget.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace base {

FileTarget inspectFileTarget(const std::string& path) {
    FileTarget target;
    // lstat reports a link itself, so even a link to a regular file gets a problem.
    if (::lstat(path.c_str(), &target.info) == 0) {
        target.exists = true;
        if (S_ISLNK(target.info.st_mode)) {
            target.problem = "it is a symbolic link";
        } else if (S_ISDIR(target.info.st_mode)) {
            target.problem = "it is a folder";
        } else if (!S_ISREG(target.info.st_mode)) {
            target.problem = "it is not a regular file";
        }
        return target;
    }
    // ENOTDIR: a file stands where a folder of the path should be; said below as its folder.
    if (errno != ENOENT && errno != ENOTDIR) {
        target.problem = std::string("it cannot be used: ") + std::strerror(errno);
        return target;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "log.txt" has an empty parent, meaning the current folder.
    if (folder.empty()) {
        folder = ".";
    }
    struct stat folderInfo {};
    // stat follows links, so a folder reached through one is accepted.
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        target.problem = "its folder " + folder.string() +
                         (errno == ENOENT ? std::string(" is not there")
                                          : std::string(" cannot be used: ") + std::strerror(errno));
    } else if (!S_ISDIR(folderInfo.st_mode)) {
        target.problem = "its folder " + folder.string() + " is not a folder";
    }
    return target;
}

}  // namespace base
