/*
 * Finds the desktop entry that belongs to a window's class by keeping a list of the entries read
 * from the application folders. The first find() fills the list through scan(), which walks the
 * folders in order of precedence and hands each file's text to parseDesktopEntry(). Later calls
 * search the list in memory; only a miss compares the folders' times with those noted by the last
 * scan, and a difference leads to one new scan. find() changes this state without a lock, so calls
 * on one object must not overlap.
 */
#include "Platform/X11/DesktopEntries.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "Platform/Foundation/BaseDirectories.h"
#include "Platform/Foundation/DesktopEntry.h"

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

// Entry files are a few kilobytes; a larger one is not read.
constexpr std::uintmax_t kMaxEntryBytes = 256 * 1024;
// Entries sit in "applications" and, seldom, a level or two below it.
constexpr int kMaxEntryDepth = 3;
// Counts the entries of all folders together. Once it is reached the walk goes on but keeps
// nothing more.
constexpr std::size_t kMaxEntries = 20000;

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
// The casts are needed since std::tolower is undefined for a negative char.
bool sameLettersAside(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The size is checked before opening, so an oversized file never gets into memory. A file that has
// vanished or cannot be opened gives nullopt like any other refusal.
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

// A missing Type counts as an application and a missing Hidden as not hidden. A missing Icon or
// StartupWMClass leaves an empty string and does not refuse the entry.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text, std::string id) {
    const desktopentry::File file = desktopentry::parse(text);
    const desktopentry::Group* group = file.group("Desktop Entry");
    if (group == nullptr || group->raw("Type").value_or("Application") != "Application" ||
        group->boolean("Hidden") == true) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.icon = group->string("Icon").value_or("");
    entry.startupWMClass = group->string("StartupWMClass").value_or("");
    return entry;
}

DesktopEntries::DesktopEntries(std::vector<fs::path> applicationFolders)
    : folders_(std::move(applicationFolders)) {}

DesktopEntries DesktopEntries::fromEnvironment() {
    return DesktopEntries(baseDirectories().dataSearchPath("applications"));
}

// Compares by index with scannedTimes_, so scan() must have run before.
bool DesktopEntries::foldersChanged() const {
    for (std::size_t index = 0; index < folders_.size(); ++index) {
        std::error_code error;
        const auto time = fs::last_write_time(folders_[index], error);
        // A folder whose time cannot be read counts as the earliest time, here and in scan(). One
        // that stays missing is thus unchanged, and one that appears later is a change.
        if ((error ? fs::file_time_type::min() : time) != scannedTimes_[index]) {
            return true;
        }
    }
    return false;
}

void DesktopEntries::scan() {
    entries_.clear();
    scannedTimes_.clear();
    // Shared by all folders, which is what lets an earlier folder hide an id of a later one.
    std::set<std::string> seen;
    for (const fs::path& folder : folders_) {
        std::error_code error;
        // Taken before the walk: a file added while the walk is running then leaves a newer time
        // behind, and a later miss scans again.
        const auto time = fs::last_write_time(folder, error);
        scannedTimes_.push_back(error ? fs::file_time_type::min() : time);
        fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            // Depth 0 is the folder itself, so a/b/c/x.desktop is still read, while a folder
            // inside c is not entered.
            if (walk.depth() >= kMaxEntryDepth) {
                walk.disable_recursion_pending();
            }
            const fs::path& path = walk->path();
            // A failed check may set `error`, but `continue` leads to increment(), which
            // overwrites it before the loop tests it. One dangling link thus does not end the
            // walk.
            if (path.extension() != ".desktop" || !walk->is_regular_file(error) ||
                entries_.size() >= kMaxEntries) {
                continue;
            }
            // The id of kde/konsole.desktop is kde-konsole.
            std::string id = fs::relative(path, folder, error).replace_extension().generic_string();
            std::replace(id.begin(), id.end(), '/', '-');
            // The id is taken before the file is read, so a hidden or unreadable entry in an
            // earlier folder also hides the later one of that id.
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

// Returns a copy, which stays valid when a later call scans again and replaces the list.
std::optional<DesktopEntry> DesktopEntries::find(const std::string& className,
                                                 const std::string& instanceName) {
    if (!scanned_) {
        scan();
    }
    // StartupWMClass is tried for both names before any id is looked at, and it must match
    // exactly. Within each round the class goes before the instance. Empty names are skipped, as
    // they would match each entry without a StartupWMClass.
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
    // An unknown class costs one time check per folder, not a new walk at each call.
    if (!found && foldersChanged()) {
        scan();
        found = lookUp();
    }
    return found;
}

}  // namespace platform::x11
