#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and crash-safe writes. A write goes to a temporary file in the same folder,
// is flushed to the disk and then renamed over the target, so a reader (or the next launch after a
// crash) sees either the old contents or the new ones, never a mixture or a truncated file.
namespace platform {

struct FileReadResult {
    enum class Status { ok, missing, failed };
    Status status = Status::missing;
    std::string contents;  // when ok
    std::string error;     // when failed: what went wrong, for the log
};

// Files read whole are small (settings, scenes, scripts): anything larger than this is refused
// rather than read into memory.
inline constexpr std::size_t maximumReadFileSize = 32 * 1024 * 1024;

// Reads a regular file. Anything else (a folder, a FIFO, a device such as /dev/zero) and a file
// larger than `maximumSize` fail with a reason and are never waited on or read.
FileReadResult readWholeFile(const std::filesystem::path& path,
                             std::size_t maximumSize = maximumReadFileSize);

// Creates the missing folders of `path` (mode 0700), then writes `contents` atomically; the file
// gets `mode` (0600 by default). Returns the reason on failure, nothing on success, and puts the
// failing call's errno in `errorNumber` when given. A failed write leaves the previous file as it
// was and no temporary file behind.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path,
                                               std::string_view contents,
                                               mode_t mode = 0600,
                                               int* errorNumber = nullptr);

// Removes the temporary files that writes of `path` left behind when the process was killed
// mid-write (regular files of this user named as writeFileAtomically names them, beside `path`).
// Only for a file no other writer is writing now. Returns the files removed.
std::vector<std::filesystem::path> removeLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace platform
