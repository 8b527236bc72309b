#include "Platform/X11/DesktopEntries.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// Entry files are a few kilobytes; a larger one is not read.
constexpr std::uintmax_t kMaxEntryBytes = 256 * 1024;
// Entries sit in "applications" and, seldom, a level or two below it.
constexpr int kMaxEntryDepth = 3;
constexpr std::size_t kMaxEntries = 20000;

std::string_view trimmedEntryText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameLettersAside(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> readEntryFile(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxEntryBytes) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text, std::string id) {
    DesktopEntry entry;
    entry.id = std::move(id);
    bool inGroup = false;
    bool sawGroup = false;
    bool application = true;
    bool hidden = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimmedEntryText(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        // Localised keys ("Icon[de]") are other keys.
        const std::string_view key = trimmedEntryText(line.substr(0, equals));
        const std::string_view value = trimmedEntryText(line.substr(equals + 1));
        if (key == "Icon") {
            entry.icon = value;
        } else if (key == "StartupWMClass") {
            entry.startupWMClass = value;
        } else if (key == "Type") {
            application = value == "Application";
        } else if (key == "Hidden") {
            hidden = value == "true";
        }
    }
    if (!sawGroup || !application || hidden) {
        return std::nullopt;
    }
    return entry;
}

DesktopEntries::DesktopEntries(std::vector<fs::path> applicationFolders)
    : folders_(std::move(applicationFolders)) {}

std::vector<fs::path> dataFolders(std::string_view leaf) {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome == '/') {
        folders.push_back(fs::path(dataHome) / leaf);
    } else if (home != nullptr && *home == '/') {
        folders.push_back(fs::path(home) / ".local/share" / leaf);
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs =
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        if (!dir.empty() && dir.front() == '/') {
            folders.push_back(fs::path(dir) / leaf);
        }
    }
    return folders;
}

DesktopEntries DesktopEntries::fromEnvironment() {
    return DesktopEntries(dataFolders("applications"));
}

bool DesktopEntries::foldersChanged() const {
    for (std::size_t index = 0; index < folders_.size(); ++index) {
        std::error_code error;
        const auto time = fs::last_write_time(folders_[index], error);
        if ((error ? fs::file_time_type::min() : time) != scannedTimes_[index]) {
            return true;
        }
    }
    return false;
}

void DesktopEntries::scan() {
    entries_.clear();
    scannedTimes_.clear();
    std::set<std::string> seen;
    for (const fs::path& folder : folders_) {
        std::error_code error;
        const auto time = fs::last_write_time(folder, error);
        scannedTimes_.push_back(error ? fs::file_time_type::min() : time);
        fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            if (walk.depth() >= kMaxEntryDepth) {
                walk.disable_recursion_pending();
            }
            const fs::path& path = walk->path();
            if (path.extension() != ".desktop" || !walk->is_regular_file(error) ||
                entries_.size() >= kMaxEntries) {
                continue;
            }
            // The id of kde/konsole.desktop is kde-konsole.
            std::string id = fs::relative(path, folder, error).replace_extension().generic_string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.insert(id).second) {
                continue;
            }
            if (auto text = readEntryFile(path)) {
                if (auto entry = parseDesktopEntry(*text, id)) {
                    entries_.push_back(std::move(*entry));
                }
            }
        }
    }
    scanned_ = true;
}

std::optional<DesktopEntry> DesktopEntries::find(const std::string& className,
                                                 const std::string& instanceName) {
    if (!scanned_) {
        scan();
    }
    auto lookUp = [&]() -> std::optional<DesktopEntry> {
        for (const std::string& name : {className, instanceName}) {
            if (name.empty()) {
                continue;
            }
            for (const DesktopEntry& entry : entries_) {
                if (entry.startupWMClass == name) {
                    return entry;
                }
            }
        }
        for (const std::string& name : {className, instanceName}) {
            if (name.empty()) {
                continue;
            }
            for (const DesktopEntry& entry : entries_) {
                if (sameLettersAside(entry.id, name)) {
                    return entry;
                }
            }
        }
        return std::nullopt;
    };
    auto found = lookUp();
    if (!found && foldersChanged()) {
        scan();
        found = lookUp();
    }
    return found;
}

}  // namespace platform::x11
