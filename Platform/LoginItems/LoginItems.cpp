/*
 * Reads, writes and removes autostart desktop entries, one file per identifier, with no copy kept
 * between calls. readItem, writeItem and removeItem each get their path from autostartEntryFile,
 * which checks the identifier before joining it to autostartFolder, so a refused identifier never
 * reaches the disk. writeItem checks its whole entry before it writes, and loginItemFromEntry
 * turns a file's text back into a LoginItem. The one piece of shared state is the folder override,
 * guarded by a mutex.
 */
#include "Platform/LoginItems/LoginItems.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/BaseDirectories.h"
#include "Platform/Foundation/DesktopEntry.h"
#include "Platform/Foundation/Unicode.h"

namespace platform::loginitems {

namespace fs = std::filesystem;

namespace {

std::mutex& autostartMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<fs::path>& autostartOverride() {
    static std::optional<fs::path> folder;
    return folder;
}

// A desktop entry is small; anything larger is not one of ours and is not read into memory.
constexpr std::size_t maximumAutostartEntrySize = 64 * 1024;

// The identifier becomes one file name. A '/' would lead out of the folder, as in "../escape", and
// a NUL would end the path early at the system call.
bool isAutostartIdentifier(std::string_view identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find_first_of("/\n\r") == std::string_view::npos &&
           identifier.find('\0') == std::string_view::npos;
}

// Nothing when there is no folder or the identifier is refused. The suffix is appended to the
// string, not set as an extension, because identifiers hold dots: replacing the extension of
// "org.example.App" would lose "App".
std::optional<fs::path> autostartEntryFile(std::string_view identifier) {
    auto folder = autostartFolder();
    if (!folder || !isAutostartIdentifier(identifier)) {
        return std::nullopt;
    }
    return *folder / (std::string(identifier) + ".desktop");
}

// Never fails: text without a "Desktop Entry" group gives an item with just its identifier,
// disabled and without a program.
LoginItem loginItemFromEntry(std::string_view identifier, std::string_view text) {
    LoginItem item;
    item.identifier = std::string(identifier);
    const desktopentry::File file = desktopentry::parse(text);
    const desktopentry::Group* group = file.group("Desktop Entry");
    if (group == nullptr) {
        return item;
    }
    // An absent key reads as empty, so a missing "Hidden" leaves the entry enabled while a missing
    // "Type" disables it.
    auto value = [&](std::string_view key) { return group->raw(key).value_or(std::string_view()); };
    if (auto arguments = desktopentry::execArguments(value("Exec"))) {
        fs::path program = arguments->front();
        if (program.is_absolute()) {
            item.program = program;
            item.arguments.assign(arguments->begin() + 1, arguments->end());
        }
    }
    // Worked out last because it needs item.program: "Exec=prog" is relative, leaves the program
    // unset and so counts as disabled.
    item.enabled = value("Type") == "Application" && value("Hidden") != "true" &&
                   value("X-GNOME-Autostart-enabled") != "false" && item.program.has_value();
    return item;
}

}  // namespace

// The override wins over the user's folder. Its lock ends with the inner block, before the base
// directories are asked.
std::optional<fs::path> autostartFolder() {
    {
        std::lock_guard lock(autostartMutex());
        if (autostartOverride()) {
            return autostartOverride();
        }
    }
    if (auto config = baseDirectories().configHome) {
        return *config / "autostart";
    }
    return std::nullopt;
}

void setAutostartFolderForTesting(std::optional<fs::path> folder) {
    std::lock_guard lock(autostartMutex());
    autostartOverride() = std::move(folder);
}

ReadResult readItem(std::string_view identifier) {
    auto file = autostartEntryFile(identifier);
    if (!file) {
        return ReadResult{ReadResult::Status::failed, std::nullopt,
                          "no autostart folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    }
    auto read = readWholeFile(*file, maximumAutostartEntrySize);
    switch (read.status) {
        case FileReadResult::Status::missing:
            return ReadResult{};
        case FileReadResult::Status::failed:
            return ReadResult{ReadResult::Status::failed, std::nullopt, read.error};
        case FileReadResult::Status::ok:
            break;
    }
    // Ok says that the file was read, not that it is a usable entry; callers look at the item's
    // program and enabled for that.
    return ReadResult{ReadResult::Status::ok, loginItemFromEntry(identifier, read.contents), {}};
}

std::optional<std::string> writeItem(const AutostartEntry& entry) {
    auto file = autostartEntryFile(entry.identifier);
    if (!file) {
        return std::string("no autostart folder for the entry \"") + entry.identifier + "\"";
    }
    if (!entry.program.is_absolute()) {
        return "the program " + entry.program.string() + " is not an absolute path";
    }
    // The format writes '%' as "%%", but GLib's launchers (GNOME's session among them) look for
    // the program before reading "%%" as '%', do not find it and skip the whole entry: such a
    // program would be shown as starting at login and never start.
    if (entry.program.string().find('%') != std::string::npos) {
        return "the program " + entry.program.string() +
               " has a '%' in its path, which not every session can start from an autostart entry";
    }
    std::vector<std::string> command{entry.program.string()};
    command.insert(command.end(), entry.arguments.begin(), entry.arguments.end());
    auto exec = desktopentry::execValue(command);
    if (!exec) {
        return "the program " + entry.program.string() + " cannot be written in a desktop entry";
    }
    // The name goes into the file as it stands, without escaping. A line break would start a new
    // key, so "A\nHidden=true" would hide the entry, and a backslash begins an escape in this
    // format.
    if (entry.name.empty() || entry.name.find_first_of("\\\n\r") != std::string::npos ||
        !text::isValidUtf8(entry.name)) {
        return "the name \"" + entry.name + "\" cannot be written in a desktop entry";
    }
    std::string contents = "[Desktop Entry]\nType=Application\nName=" + entry.name + "\nExec=" + *exec +
                           "\nX-GNOME-Autostart-enabled=true\n";
    // Mode 0644: the owner may write the entry, others may just read it.
    if (auto failure = writeFileAtomically(*file, contents, 0644)) {
        return failure;
    }
    return std::nullopt;
}

std::optional<std::string> removeItem(std::string_view identifier) {
    auto file = autostartEntryFile(identifier);
    if (!file) {
        return std::string("no autostart folder for the entry \"") + std::string(identifier) + "\"";
    }
    // unlink, not remove: whatever else stands at the name (a folder) is never taken away.
    if (::unlink(file->c_str()) != 0 && errno != ENOENT) {
        return file->string() + ": " + std::strerror(errno);
    }
    // Also reached on ENOENT, so removing an entry twice succeeds both times.
    return std::nullopt;
}

}  // namespace platform::loginitems
