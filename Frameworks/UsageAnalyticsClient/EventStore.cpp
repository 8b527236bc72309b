#include "Frameworks/UsageAnalyticsClient/EventStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace usageanalytics {

namespace {

constexpr const char* fileName = "events.jsonl";
constexpr const char* rotatedFileName = "events.jsonl.1";

std::optional<std::filesystem::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home);
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return std::filesystem::path(entry->pw_dir);
    }
    return std::nullopt;
}

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolder(folder.parent_path())) {
        return false;
    }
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
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void readLines(const std::filesystem::path& file, std::vector<std::string>& into) {
    std::ifstream stream(file);
    std::string line;
    while (std::getline(stream, line)) {
        into.push_back(line);
    }
}

}  // namespace

EventStore::EventStore(std::optional<std::filesystem::path> folder, std::uintmax_t maximumBytes)
    : folder_(std::move(folder)), maximumBytes_(maximumBytes) {}

std::optional<std::filesystem::path> EventStore::standardFolder() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        data = xdg;
    } else if (auto home = homeFolder()) {
        data = *home / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return data / "velmar" / "usage-analytics";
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

EventStore::AppendResult EventStore::append(std::string_view line) {
    if (!folder_ || !makeFolder(*folder_)) {
        return AppendResult::failed;
    }
    const std::uintmax_t lineBytes = line.size() + 1;
    if (lineBytes > maximumBytes_) {
        return AppendResult::tooLarge;
    }
    const auto current = *file();
    std::error_code error;
    const std::uintmax_t currentBytes =
        std::filesystem::exists(current, error) ? std::filesystem::file_size(current, error) : 0;
    if (!error && currentBytes > 0 && currentBytes + lineBytes > maximumBytes_) {
        std::filesystem::rename(current, *rotatedFile(), error);
        if (error) {
            return AppendResult::failed;
        }
    }
    const int descriptor = ::open(current.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return AppendResult::failed;
    }
    std::string text(line);
    text.push_back('\n');
    const bool written = writeAll(descriptor, text);
    const bool closed = ::close(descriptor) == 0;
    return written && closed ? AppendResult::appended : AppendResult::failed;
}

std::vector<std::string> EventStore::lines() const {
    std::vector<std::string> result;
    if (!folder_) {
        return result;
    }
    readLines(*rotatedFile(), result);
    readLines(*file(), result);
    return result;
}

}  // namespace usageanalytics
