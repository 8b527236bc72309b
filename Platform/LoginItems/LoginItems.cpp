#include "Platform/LoginItems/LoginItems.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/SystemLog.h"

namespace platform::loginitems {

namespace {

std::mutex& fileMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::filesystem::path>& fileOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> SharedFileList::file() {
    {
        std::lock_guard lock(fileMutex());
        if (fileOverride()) {
            return fileOverride();
        }
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "velmar" / "login-items";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".config" / "velmar" / "login-items";
    }
    return std::nullopt;
}

void SharedFileList::setFileForTesting(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(fileMutex());
    fileOverride() = std::move(path);
}

std::optional<SharedFileList> SharedFileList::create() {
    auto path = file();
    if (!path) {
        return std::nullopt;
    }
    auto read = readWholeFile(*path, 1024 * 1024);
    if (read.status == FileReadResult::Status::failed) {
        systemLog(SystemLogLevel::error, "Login items could not be read: " + read.error);
        return std::nullopt;
    }
    std::vector<LoginItem> items;
    std::istringstream lines(read.contents);
    std::string line;
    std::uint64_t id = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        // A line that is not a file URL leads nowhere; it is kept as it is, so a change made here
        // never loses another program's entry.
        items.push_back(LoginItem{++id, line});
    }
    return SharedFileList(*path, std::move(items));
}

std::optional<URL> SharedFileList::resolvedURL(const LoginItem& item) {
    auto url = URL::parse(item.text);
    if (!url || !url->isFileURL()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::exists(url->path(), error)) {
        return std::nullopt;
    }
    return url;
}

bool SharedFileList::write(const std::vector<LoginItem>& items) {
    std::string contents;
    for (const auto& item : items) {
        contents += item.text;
        contents += '\n';
    }
    if (auto failure = writeFileAtomically(path_, contents)) {
        systemLog(SystemLogLevel::error, "Login items could not be written: " + *failure);
        return false;
    }
    items_ = items;
    return true;
}

bool SharedFileList::insertItemURL(const URL& url, const std::optional<LoginItem>& after) {
    auto text = url.absoluteString();
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) {
        return false;  // one entry a line: such a URL would become two entries
    }
    auto items = items_;
    auto position = items.begin();
    if (after) {
        position = std::find(items.begin(), items.end(), *after);
        if (position == items.end()) {
            return false;
        }
        ++position;
    }
    std::uint64_t next = 0;
    for (const auto& item : items) {
        next = std::max(next, item.id);
    }
    items.insert(position, LoginItem{next + 1, text});
    return write(items);
}

bool SharedFileList::removeItem(const LoginItem& item) {
    auto items = items_;
    auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) {
        return false;
    }
    items.erase(found);
    return write(items);
}

}  // namespace platform::loginitems
