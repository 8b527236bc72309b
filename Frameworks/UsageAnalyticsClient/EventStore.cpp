/*
 * Appends lines to a size-capped file and reads them back together with the one file rotated out
 * before it. An append makes the folder, checks the line against the cap, opens the file, rotates
 * it if the line would not fit, and then writes. The opened file's stat result travels along with
 * the descriptor, since both the rotation and the repair of an unfinished last line depend on its
 * size. Reading takes the rotated file first, and records then filters what lines returned. No
 * state is held between calls beyond the folder and the cap, so the files themselves are the only
 * record.
 */
#include "Frameworks/UsageAnalyticsClient/EventStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/BaseDirectories.h"
#include "Platform/Foundation/JsonNesting.h"

namespace usageanalytics {

namespace {

constexpr const char* fileName = "events.jsonl";
constexpr const char* rotatedFileName = "events.jsonl.1";

// Creates missing parents first, by recursion: for root/a/b with only root present, it makes a and
// then b, each with mode 0700. Folders that already exist keep their mode.
bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    // The root is its own parent, so the comparison ends the recursion there; a relative path of
    // one component ends it by having no parent.
    if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolder(folder.parent_path())) {
        return false;
    }
    // EEXIST can mean that another process made the folder after the check above, or that a file
    // has this name; the second is_directory tells the two apart.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return std::filesystem::is_directory(folder, error);
    }
    return false;
}

bool writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the text, so the loop goes on with the remainder until
        // nothing is left.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void readLines(const std::filesystem::path& file,
               std::vector<std::string>& into,
               std::vector<std::string>* errors) {
    auto read = platform::readWholeFile(file);
    // Only a failed read is reported. A file that does not exist yet, as the rotated one before
    // the first rotation, adds neither lines nor an error.
    if (read.status == platform::FileReadResult::Status::failed) {
        if (errors) {
            errors->push_back(std::move(read.error));
        }
        return;
    }
    std::string_view rest = read.contents;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        into.emplace_back(rest.substr(0, end));
        // Both "a\nb" and "a\nb\n" give "a" and "b": a last line without its newline is still
        // returned, and a final newline adds no empty line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

std::string describe(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + ": " + std::strerror(error) + " path=" + path.string();
}

// What stands at `path` that must not be appended to: a link (symbolic or hard) may have been put
// there to have us write its target, a FIFO would block, a device or a folder is not ours to fill.
std::optional<std::string> notOurs(const struct stat& info, const std::filesystem::path& path) {
    // Only the lstat result can show a link, since fstat describes the file that was opened.
    if (S_ISLNK(info.st_mode)) {
        return "a symbolic link path=" + path.string();
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file path=" + path.string();
    }
    if (info.st_nlink > 1) {
        return "a file with other hard links path=" + path.string();
    }
    return std::nullopt;
}

// Opens the file for appending (and for reading its last byte), a regular file of its own only.
// O_NOFOLLOW and O_NONBLOCK: should a link or a FIFO take the file's place between the check and
// the open, the link is not followed and opening does not wait for a reader.
int openForAppending(const std::filesystem::path& path, struct stat& info, std::string& error) {
    // Checked first for a clear reason: opening a FIFO without a reader fails with ENXIO.
    if (::lstat(path.c_str(), &info) == 0) {
        if (auto problem = notOurs(info, path)) {
            error = std::move(*problem);
            return -1;
        }
    }
    // Reading is needed for the last-byte check in append, and O_APPEND makes each write land at
    // the current end of the file. The mode 0600 applies only when the file is created here.
    const int descriptor =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        error = errno == ELOOP ? "a symbolic link path=" + path.string() : describe("could not open", path, errno);
        return -1;
    }
    if (::fstat(descriptor, &info) != 0) {
        error = describe("could not inspect", path, errno);
        ::close(descriptor);
        return -1;
    }
    // Repeats the check on the file actually opened, as the path may have changed since lstat.
    // From here on, info holds the size that append relies on.
    if (auto problem = notOurs(info, path)) {
        error = std::move(*problem);
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

EventStore::EventStore(std::optional<std::filesystem::path> folder, std::uintmax_t maximumBytes)
    : folder_(std::move(folder)), maximumBytes_(maximumBytes) {}

std::optional<std::filesystem::path> EventStore::standardFolder() {
    if (auto data = platform::baseDirectories().dataHome) {
        return *data / "velmar" / "usage-analytics";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> EventStore::file() const {
    if (!folder_) {
        return std::nullopt;
    }
    return *folder_ / fileName;
}

std::optional<std::filesystem::path> EventStore::rotatedFile() const {
    if (!folder_) {
        return std::nullopt;
    }
    return *folder_ / rotatedFileName;
}

EventStore::AppendResult EventStore::append(std::string_view line, std::string* error) {
    std::string reason;
    auto fail = [&](std::string why) {
        if (error) {
            *error = std::move(why);
        }
        return AppendResult::failed;
    };
    if (!folder_) {
        return fail("no folder");
    }
    if (!makeFolder(*folder_)) {
        return fail("could not create folder path=" + folder_->string());
    }
    // The newline counts towards the cap. With a cap of 8, "short" takes 6 bytes and fits, while
    // "much too long" takes 14 and is refused before any file is opened or rotated.
    const std::uintmax_t lineBytes = line.size() + 1;
    if (lineBytes > maximumBytes_) {
        return AppendResult::tooLarge;
    }
    const auto current = *file();
    struct stat info {};
    int descriptor = openForAppending(current, info, reason);
    if (descriptor < 0) {
        return fail(std::move(reason));
    }
    const auto currentBytes = static_cast<std::uintmax_t>(info.st_size);
    // Filling the cap exactly is allowed: with a cap of 30 and lines of 10 bytes, the third line
    // gives 20 + 10 = 30 and stays, and the fourth gives 40 and rotates first.
    if (currentBytes > 0 && currentBytes + lineBytes > maximumBytes_) {
        ::close(descriptor);
        std::error_code renameError;
        std::filesystem::rename(current, *rotatedFile(), renameError);
        if (renameError) {
            return fail("could not rotate: " + renameError.message() + " path=" + current.string());
        }
        // The old descriptor would have followed the renamed file, so the path is opened again.
        // This creates the new file and refreshes info, so that the last-byte check below looks at
        // the new file's size.
        descriptor = openForAppending(current, info, reason);
        if (descriptor < 0) {
            return fail(std::move(reason));
        }
    }
    std::string text;
    // A line left without its end (a write cut short) is ended first, so that this line is whole.
    if (info.st_size > 0) {
        // Starts as a newline so that a failed pread adds nothing to the text.
        char last = '\n';
        if (::pread(descriptor, &last, 1, info.st_size - 1) == 1 && last != '\n') {
            text.push_back('\n');
        }
    }
    text.append(line);
    text.push_back('\n');
    const bool written = writeAll(descriptor, text);
    // Saved before close, which may overwrite errno and so hide why the write failed.
    const int writeErrno = errno;
    const bool closed = ::close(descriptor) == 0;
    if (!written) {
        return fail(describe("could not write", current, writeErrno));
    }
    // Some file systems report a failed write only on close, so the line counts as appended only
    // once that succeeds too.
    if (!closed) {
        return fail(describe("could not close", current, errno));
    }
    return AppendResult::appended;
}

std::vector<std::string> EventStore::records(std::vector<std::string>* errors) const {
    std::vector<std::string> whole;
    for (auto& line : lines(errors)) {
        // The leading brace is required because accept also passes other valid JSON, such as [1]
        // or 7. The nesting limit is checked before the line reaches the parser.
        const bool isObject = !line.empty() && line.front() == '{' && !platform::jsonNestsDeeperThan(line) &&
                              nlohmann::json::accept(line);
        if (isObject) {
            whole.push_back(std::move(line));
        } else if (errors) {
            errors->push_back("skipped a broken line of " + std::to_string(line.size()) + " bytes");
        }
    }
    return whole;
}

std::vector<std::string> EventStore::lines(std::vector<std::string>* errors) const {
    std::vector<std::string> result;
    if (!folder_) {
        return result;
    }
    // The rotated file holds the older lines, so reading it first keeps the order oldest to newest
    // across both files.
    readLines(*rotatedFile(), result, errors);
    readLines(*file(), result, errors);
    return result;
}

}  // namespace usageanalytics
