/*
 * Moves the running application bundle into an Applications folder and arranges for the new copy
 * to be opened. The main function finds where the bundle really lies, turns away the cases with
 * nothing to move, chooses a destination, and copies either with plain file operations or with
 * administrator rights. Both ways fill a hidden path beside the destination and rename it into
 * place, and the source is removed only after that has succeeded. The steps share no state beyond
 * the paths and outcomes they pass on. The exported function at the end reduces the outcome to a
 * bool.
 */
#include "Application/Installer/MoveToApplicationsFolderIfNecessary.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Application/Installer/PathComponents.h"
#include "Platform/Files/FileOperations.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FilePath.h"
#include "Platform/Foundation/SystemLog.h"
#include "Platform/Installation/ApplicationBundle.h"
#include "Platform/Installation/ApplicationFolders.h"
#include "Platform/Installation/DiskImages.h"
#include "Platform/Installation/Translocation.h"
#include "Platform/Process/Tool.h"
#include "Platform/Security/Authorization.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {

namespace fs = std::filesystem;
using platform::systemLog;
using platform::SystemLogLevel;

namespace {

void info(const std::string& text) {
    systemLog(SystemLogLevel::info, "INFO -- " + text);
}
void warning(const std::string& text) {
    systemLog(SystemLogLevel::warning, "WARNING -- " + text);
}
void error(const std::string& text) {
    systemLog(SystemLogLevel::error, "ERROR -- " + text);
}

// A translocated bundle runs from a temporary path, so the move has to start from its original.
// When translocation cannot be determined, or the original is not found, the path the bundle
// reports is used.
fs::path originalBundlePath() {
    fs::path bundlePath = platform::Bundle::main().path();
    systemLog(SystemLogLevel::info, "GetOriginalBundleURL: Foundation says bundle URL is " +
                                        platform::URL::fileURL(bundlePath.string()).absoluteString());
    auto translocated = platform::installation::isTranslocated(bundlePath);
    if (translocated && *translocated) {
        if (auto original = platform::installation::originalPath(bundlePath)) {
            systemLog(SystemLogLevel::info,
                      "GetOriginalBundleURL: Security says bundle is Translocated from " +
                          platform::URL::fileURL(original->string()).absoluteString());
            return *original;
        }
    }
    systemLog(SystemLogLevel::info, "GetOriginalBundleURL: Translocation not in effect");
    return bundlePath;
}

// Looks at the folders above the bundle, leaving out its own name. "/Applications/Velmar.app" is
// not nested, while "/Applications/Host.app/Contents/Helpers/Velmar.app" is, because of
// "Host.app".
bool isNested(const fs::path& bundlePath) {
    for (const auto& part : bundlePath.parent_path()) {
        if (part.extension() == ".app") {
            return true;
        }
    }
    return false;
}

bool isInApplicationsFolder(const fs::path& bundlePath) {
    for (const auto& folder : platform::installation::allApplicationFolders()) {
        // Either as written or through links: an Applications folder reached by a link is one.
        if (platform::filePath::isWithinFolder(bundlePath, folder) ||
            platform::installation::isWithinFolderResolved(bundlePath, folder)) {
            return true;
        }
    }
    // A folder of that exact name anywhere in the path is enough, so
    // "Backup/Applications/Velmar.app" counts and "Applications Old/Velmar.app" does not.
    return hasComponent(bundlePath, "Applications");
}

// A user's own Applications folder is chosen when it directly holds at least one "*.app"; an empty
// one is passed over. Otherwise the last local folder is taken, so that list must not be empty.
// Links are resolved in the result, and the destination is built on it.
fs::path installFolder() {
    std::error_code ignored;
    for (const auto& user :
         platform::installation::applicationFolders(platform::installation::Domain::user)) {
        if (fs::is_directory(user, ignored)) {
            for (const auto& entry : fs::directory_iterator(user, ignored)) {
                if (entry.path().extension() == ".app") {
                    return fs::weakly_canonical(user, ignored);
                }
            }
        }
    }
    auto local = platform::installation::applicationFolders(platform::installation::Domain::local);
    return fs::weakly_canonical(local.back(), ignored);
}

std::optional<platform::workspace::RunningApplication> runningCopyAt(const fs::path& destination) {
    auto wanted = destination.lexically_normal();
    for (const auto& application : platform::workspace::runningApplications()) {
        const auto& bundleURL = application.bundleURL();
        if (!bundleURL) {
            continue;
        }
        auto url = platform::URL::parse(*bundleURL);
        // The running application may be given as a file URL or as a plain path, and both are
        // brought to a path here.
        fs::path path = url && url->isFileURL() ? fs::path(url->standardized().path()) : fs::path(*bundleURL);
        // The second comparison gives both sides a trailing separator, so
        // "/Applications/Velmar.app/" matches "/Applications/Velmar.app". Both comparisons work on
        // the text of the paths and do not resolve links.
        if (path.lexically_normal() == wanted ||
            (path / "").lexically_normal() == (wanted / "").lexically_normal()) {
            return application;
        }
    }
    return std::nullopt;
}

// What is at the destination may be replaced only when it is this application.
bool isSameApplication(const fs::path& destination) {
    auto ours = platform::Bundle::main().bundleIdentifier();
    auto bundle = platform::Bundle::atPath(destination.string());
    auto theirs = bundle ? bundle->bundleIdentifier() : std::nullopt;
    // An identifier missing on either side counts as a different application, so the item at the
    // destination is kept.
    return ours && theirs && *ours == *theirs;
}

// "/Applications/Velmar.app" gives "/Applications/.Velmar.app.installing". Lying in the same
// folder, the finished copy can be renamed into place without being copied again.
fs::path stagingPath(const fs::path& destination) {
    return destination.parent_path() / ("." + destination.filename().string() + ".installing");
}

// The caller passes a place for the new path in the Trash when it may have to put the item back,
// and null when it will not.
bool trash(const fs::path& path, fs::path* trashedAs) {
    if (auto failure = platform::files::trashItem(path, trashedAs)) {
        systemLog(SystemLogLevel::error, "Trash error: " + *failure);
        error("Could not trash '" + path.string() + "'");
        return false;
    }
    return true;
}

// The order limits the damage of a failure: the full copy is made first, then the old application
// goes to the Trash, and a rename brings in the new one. Each failing step undoes what came before
// it.
MoveOutcome copyWithoutRights(const fs::path& source, const fs::path& destination) {
    namespace files = platform::files;
    auto staging = stagingPath(destination);
    files::removeItem(staging);  // a leftover of an earlier attempt
    if (auto failure = files::copyItem(source, staging)) {
        error("Could not copy '" + source.string() + "' to '" + destination.string() + "' (" + *failure +
              ")");
        error("Could not copy myself to " + destination.string());
        files::removeItem(staging);
        return MoveOutcome::failed;
    }
    // Stays empty when nothing was at the destination, so the failure path below knows whether
    // there is something to restore.
    std::optional<fs::path> replaced;
    if (files::exists(destination)) {
        fs::path trashedAs;
        if (!trash(destination, &trashedAs)) {
            files::removeItem(staging);
            return MoveOutcome::failed;
        }
        replaced = trashedAs;
    }
    if (auto failure = files::renameItem(staging, destination)) {
        error("Could not move the copy into place at '" + destination.string() + "' (" + *failure + ")");
        if (replaced) {
            // The staged copy did not get into place, so the destination is free and the old
            // application can return from the Trash.
            if (auto restore = files::renameItem(*replaced, destination)) {
                error("Could not put back '" + destination.string() + "' from '" + replaced->string() +
                      "' (" + *restore + ")");
            }
        }
        files::removeItem(staging);
        return MoveOutcome::failed;
    }
    return MoveOutcome::moved;
}

// Each tool gets its arguments as a vector: a path is never read by a shell.
bool runPrivileged(const std::string& tool, const std::vector<std::string>& arguments, bool requireSuccess) {
    auto status = platform::security::Authorization::executeWithPrivileges(tool, arguments);
    // An empty status is a failure in either mode. Without requireSuccess, a tool that ran but
    // exited with an error is accepted, which suits clean-up of paths that may not exist.
    return status && (!requireSuccess || *status == 0);
}

MoveOutcome copyWithRights(const fs::path& source, const fs::path& destination) {
    auto trimmed = [](const std::string& text) {
        auto first = text.find_first_not_of(" \t\n\r");
        return first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
    };
    auto givingUp = [] {
        error("Could not copy myself to /Applications with authorization");
        return MoveOutcome::failed;
    };
    // Checked before the user is asked for rights, because paths built from these go to "rm -rf"
    // with those rights.
    if (destination.extension() != ".app" || trimmed(destination.string()).empty() ||
        trimmed(source.string()).empty()) {
        return givingUp();
    }
    switch (platform::security::Authorization::requestAdministratorRights()) {
        case platform::security::AuthorizationStatus::granted:
            break;
        case platform::security::AuthorizationStatus::canceled:
            info("Not moving because user canceled authorization");
            return MoveOutcome::canceled;
        case platform::security::AuthorizationStatus::denied:
            return givingUp();
    }
    auto staging = stagingPath(destination);
    auto previous = destination.parent_path() / ("." + destination.filename().string() + ".previous");
    // Both paths must be gone before the next steps: cp and mv given an existing folder as target
    // would put the bundle inside it instead of giving it that name.
    runPrivileged("/bin/rm", {"-rf", "--", staging.string(), previous.string()}, false);
    if (!runPrivileged("/bin/cp", {"-pR", "--", source.string(), staging.string()}, true)) {
        runPrivileged("/bin/rm", {"-rf", "--", staging.string()}, false);
        return givingUp();
    }
    // Remembered before the old copy is moved aside, since after that the destination no longer
    // exists and could not tell whether there is one to restore or delete.
    bool hadDestination = platform::files::exists(destination);
    if (hadDestination && !runPrivileged("/bin/mv", {"--", destination.string(), previous.string()}, true)) {
        runPrivileged("/bin/rm", {"-rf", "--", staging.string()}, false);
        return givingUp();
    }
    if (!runPrivileged("/bin/mv", {"--", staging.string(), destination.string()}, true)) {
        if (hadDestination) {
            // The old application goes back under its own name; the incomplete attempt is then
            // cleared away.
            runPrivileged("/bin/mv", {"--", previous.string(), destination.string()}, true);
        }
        runPrivileged("/bin/rm", {"-rf", "--", staging.string()}, false);
        return givingUp();
    }
    if (hadDestination) {
        // With rights, the replaced copy is deleted and does not go to the Trash. Its removal
        // comes after the new copy is in place and does not alter the outcome.
        runPrivileged("/bin/rm", {"-rf", "--", previous.string()}, false);
    }
    return MoveOutcome::moved;
}

// Two questions in turn: whether the program runs from an application bundle, and, when the given
// path differs from the main bundle's, whether the bundle at that path is this application. The
// reason comes back as text for the log.
std::optional<std::string> whyNothingToMove(const fs::path& bundlePath) {
    const auto running = platform::Bundle::main();
    if (auto why = platform::installation::whyNotRunningFromApplicationBundle(running.path())) {
        return why;
    }
    if (bundlePath != fs::path(running.path())) {  // translocated: the original is what would move
        return platform::installation::whyNotApplicationBundle(bundlePath,
                                                               running.bundleIdentifier().value_or(""));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> whyNotMovable() {
    // Passes the main bundle's own path, so the second check is skipped and a translocated
    // original is not examined here.
    return whyNothingToMove(platform::Bundle::main().path());
}

MoveOutcome moveToApplicationsFolder(bool startAtLogin) {
    fs::path bundlePath = originalBundlePath();
    // Only an application folder that this program runs from is ever moved: a build tree or a
    // folder of programs is not the application and is left exactly as it is.
    if (auto why = whyNothingToMove(bundlePath)) {
        info("Not moving: nothing to move, " + *why);
        return MoveOutcome::nothingToMove;
    }
    bool nested = isNested(bundlePath);
    // A nested bundle goes on although its path contains an Applications folder, since it belongs
    // to the application around it.
    if (isInApplicationsFolder(bundlePath) && !nested) {
        return MoveOutcome::alreadyInstalled;
    }
    // Looked up from the folder that holds the bundle, before anything is copied; the result later
    // decides whether the source is kept and an image detached.
    auto diskImage = platform::installation::diskImageDevice(bundlePath.parent_path());
    auto folder = installFolder();
    auto destination = folder / bundlePath.filename();
    // This has to come before any file is touched: moving a bundle onto itself would send the only
    // copy to the Trash.
    if (platform::installation::isSamePlace(bundlePath, destination)) {
        info("Not moving: '" + bundlePath.string() + "' already is '" + destination.string() + "'");
        return MoveOutcome::alreadyInstalled;
    }
    // Checked in both directions. If the destination held the source, replacing it would take the
    // source away too; if the source held it, the copy would be made inside what is being copied.
    if (platform::installation::isWithinFolderResolved(bundlePath, destination) ||
        platform::installation::isWithinFolderResolved(destination, bundlePath)) {
        error("Not moving: '" + bundlePath.string() + "' and '" + destination.string() +
              "' hold one another");
        return MoveOutcome::failed;
    }
    bool destinationExists = platform::files::exists(destination);
    // Rights are needed for a folder that cannot be written to, and also for an existing copy that
    // cannot, even in a writable folder.
    bool needsRights = !platform::files::isWritable(folder) ||
                       (destinationExists && !platform::files::isWritable(destination));

    auto application = platform::ui::Application::shared();
    if (!application->isActive()) {
        application->activate(true);
    }
    info("Moving myself to the Applications folder");

    // A running copy is looked for only when the replacement would need no rights. Switching to it
    // copies nothing and leaves the source bundle where it is.
    if (!needsRights && destinationExists) {
        if (auto running = runningCopyAt(destination)) {
            info("Switching to an already running version");
            running->activate(platform::workspace::activateIgnoringOtherApps);
            platform::process::exitProcess(0);
        }
    }
    if (destinationExists && !isSameApplication(destination)) {
        error("Not replacing '" + destination.string() + "': it is not this application");
        return MoveOutcome::failed;
    }
    auto copied =
        needsRights ? copyWithRights(bundlePath, destination) : copyWithoutRights(bundlePath, destination);
    if (copied != MoveOutcome::moved) {
        return copied;
    }

    // A nested copy belongs to its host and a disk image keeps its contents, so in both cases the
    // source stays.
    if (!nested && !diskImage) {
        // Deletes first and tries the Trash when that fails. If both fail it is a warning and the
        // move goes on, because the new copy is already in place.
        if (auto failure = platform::files::removeItem(bundlePath)) {
            if (bundlePath.string().find("/AppTranslocation/") == std::string::npos) {
                warning("Could not delete '" + bundlePath.string() + "': " + *failure);
            }
            if (!trash(bundlePath, nullptr)) {
                warning("Could not delete application after moving it to Applications folder");
            }
        }
    }

    std::vector<std::string> arguments{"-postInstall"};
    if (startAtLogin) {
        arguments.emplace_back("-enableStartAtLogin");
    }
    // Arranged with this process's id while it still runs; the opening itself waits until the
    // process has ended.
    if (!platform::process::openApplicationAfterExit(static_cast<platform::Pid>(::getpid()),
                                                     destination.string(), arguments)) {
        error("Could not arrange to open " + destination.string());
    }
    if (!nested && diskImage) {
        // The delay leaves this process, which may be running from the image, time to end first.
        platform::installation::detachDiskImageLater(*diskImage, std::chrono::seconds(5));
    }
    platform::process::exitProcess(0);
}

}  // namespace velmar

bool MoveToApplicationsFolderIfNecessary(bool startAtLogin) {
    switch (velmar::moveToApplicationsFolder(startAtLogin)) {
        case velmar::MoveOutcome::alreadyInstalled:
        case velmar::MoveOutcome::nothingToMove:
            return true;
        // Covers a cancel and a failure. The two outcomes that end the process also fall here if
        // they ever return.
        default:
            return false;
    }
}
