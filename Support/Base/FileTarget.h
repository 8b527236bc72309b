#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace base {

// What stands at a path that one of our files (a log, a picture) is about to be written to.
// Only a regular file may be written over or appended to: a link may have been planted to have us
// write its target, a FIFO would block, a device or a folder is not ours to fill.
struct FileTarget {
    bool exists = false;
    struct stat info {};
    // Set when what stands there is not a regular file, when it cannot be looked at, or, for a new
    // file, when its folder is not there.
    std::optional<std::string> problem;
};

FileTarget inspectFileTarget(const std::string& path);

}  // namespace base
