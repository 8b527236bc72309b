/*
 * Decides where a log may lie, comparing files by the device and inode that stat(2) reports. A
 * proposed log is checked under its own name and its rotated names against single input files,
 * then its folder is checked against whole trees of kept folders. For a log that may share a
 * folder with the program's files, those files are first listed one by one as inputs, without the
 * log's own names. A path that cannot be read counts as absent, not as a problem.
 */
#include "Main/LogPlace.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <system_error>
#include <utility>

#include "Support/Logging/FileDestination.h"

namespace velmar {

namespace fs = std::filesystem;

namespace {

using Identity = std::pair<dev_t, ino_t>;

// stat follows links, so a link and its target give the same pair. A missing path or a dangling
// link gives nothing, and two such results compare equal: callers must rule out the empty case
// before comparing.
std::optional<Identity> identityOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Identity{info.st_dev, info.st_ino};
}

// `root` and every folder below it; links to folders are not followed (they are not where the
// program writes), and what cannot be read is passed over.
void collectFolders(const fs::path& root, std::set<Identity>& folders) {
    // A root that is itself a link to a folder is resolved and walked; only links met below it are
    // passed over.
    auto identity = identityOf(root);
    std::error_code error;
    if (!identity || !fs::is_directory(root, error)) {
        return;
    }
    folders.insert(*identity);
    // A failed step ends the walk, and the folders gathered until then stay in the set.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == fs::file_type::directory) {
            if (auto folder = identityOf(it->path())) {
                folders.insert(*folder);
            }
        }
    }
}

}  // namespace

std::optional<std::string> problemWithLogPlace(const fs::path& log, const LogSurroundings& around) {
    // The log and the names rotation moves it to: none may be an input.
    for (std::size_t index = 0; index <= logging::FileDestination::Rotation{}.keptFiles; ++index) {
        const fs::path name =
            index == 0 ? log : fs::path(logging::FileDestination::rotatedPath(log.string(), index));
        auto identity = identityOf(name);
        // Needed for more than speed: without it a log not yet made would match an input that is
        // missing too, as both have no identity.
        if (!identity) {
            continue;
        }
        for (const auto& input : around.inputs) {
            if (identityOf(input.path) == identity) {
                return index == 0
                           ? "it is " + input.what + " (" + input.path.string() + ")"
                           : "rotating it would replace " + input.what + " (" + input.path.string() + ")";
            }
        }
    }
    fs::path folder = log.parent_path();
    // A bare name such as "run.log" has an empty parent, which stat cannot resolve; it means the
    // current folder.
    if (folder.empty()) {
        folder = ".";
    }
    const auto folderIdentity = identityOf(folder);
    if (!folderIdentity) {
        return std::nullopt;
    }
    for (const auto& kept : around.keptFolders) {
        // Gathered afresh for each kept folder, so that the message can name the one that holds
        // the log. With "/c/velmar" kept, a log in "/c/velmar/old" is refused because "old" is in
        // the set.
        std::set<Identity> folders;
        collectFolders(kept, folders);
        if (folders.contains(*folderIdentity)) {
            return "it is among the files Velmar keeps in " + kept.string();
        }
    }
    return std::nullopt;
}

std::vector<LogSurroundings::Input> filesKeptBeside(const fs::path& log,
                                                    const std::vector<fs::path>& folders) {
    std::set<fs::path> ownNames;
    for (std::size_t index = 0; index <= logging::FileDestination::Rotation{}.keptFiles; ++index) {
        ownNames.insert(
            index == 0 ? log.filename()
                       : fs::path(logging::FileDestination::rotatedPath(log.string(), index)).filename());
    }
    const auto logFolder = identityOf(log.parent_path().empty() ? fs::path(".") : log.parent_path());
    std::vector<LogSurroundings::Input> files;
    for (const auto& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator
                 it(folder, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            std::error_code statusError;
            // Skipping the entry does not stop the iterator from descending into it, so the files
            // inside are still listed. Links are not directories here and are listed like files.
            if (it->symlink_status(statusError).type() == fs::file_type::directory) {
                continue;
            }
            // Name and folder must both match: a file with the log's name in another folder is
            // still protected. The test of `logFolder` keeps two unreadable folders from passing
            // as the same one.
            if (ownNames.contains(it->path().filename()) && logFolder &&
                identityOf(it->path().parent_path()) == logFolder) {
                continue;
            }
            files.push_back({it->path(), "one of Velmar's own files"});
        }
    }
    return files;
}

// Links to folders are left out, and a home that cannot be read gives an empty list.
std::vector<fs::path> foldersIn(const fs::path& home) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(home, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == fs::file_type::directory) {
            folders.push_back(it->path());
        }
    }
    return folders;
}

std::optional<fs::path> standardLogFile() {
    fs::path state;
    // A relative or empty value is passed over and the next source is tried: XDG_STATE_HOME, then
    // HOME, then the account's entry in the user database. "/s" gives "/s/velmar/Velmar.log",
    // while "s" falls through to HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        state = fs::path(home) / ".local" / "state";
    } else if (const passwd* account = ::getpwuid(::getuid());
               account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/') {
        state = fs::path(account->pw_dir) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    const fs::path folder = state / "velmar";
    std::error_code error;
    // The parents come first because mkdir makes a single level. They get the default permissions;
    // only the last folder is restricted to its owner.
    fs::create_directories(state, error);
    // Made for its owner alone; a folder already there is left as it is. A folder that cannot be
    // made is said when the log is checked.
    ::mkdir(folder.c_str(), S_IRWXU);
    return folder / "Velmar.log";
}

}  // namespace velmar
