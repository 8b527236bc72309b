/*
 * Turns start at login on and off by comparing the stored autostart entry with the program path
 * fixed at construction. A change starts with one read of the entry, which decides whether there
 * is anything to do. Turning off then reads the entry again just before removing it, while turning
 * on first checks that the entry found may be overwritten. The platform's write and remove calls
 * return a text on failure and nothing on success.
 */
#include "Application/Util/StartupManager.h"

#include "Platform/Installation/RunningExecutable.h"

namespace velmar {

namespace fs = std::filesystem;
namespace loginitems = platform::loginitems;

namespace {

// The same file when both name it after links are resolved (a part that does not exist yet is
// compared as written).
bool isSameStartupProgram(const fs::path& a, const fs::path& b) {
    // The error-code overloads do not throw. If either path cannot be resolved, both are compared
    // as text, so /a/./b still equals /a/b but a link no longer equals its target.
    std::error_code errorA;
    std::error_code errorB;
    auto resolvedA = fs::weakly_canonical(a, errorA);
    auto resolvedB = fs::weakly_canonical(b, errorB);
    if (errorA || errorB) {
        return a.lexically_normal() == b.lexically_normal();
    }
    return resolvedA == resolvedB;
}

}  // namespace

std::string StartupManager::describedProgram() const {
    return program_ ? program_->string() : std::string("(unknown)");
}

StartupManager::StartupManager(std::optional<platform::URL> applicationURL,
                               std::shared_ptr<logging::Logger> log,
                               std::string identifier)
    : applicationURL(std::move(applicationURL)), identifier(std::move(identifier)), log_(std::move(log)) {
    // The parameter of the same name has been moved from, so the member must be read through
    // `this`. With no URL, one that is not a file URL or a relative path, program_ stays empty and
    // no entry counts as this application's.
    if (this->applicationURL && this->applicationURL->isFileURL() &&
        fs::path(this->applicationURL->path()).is_absolute()) {
        program_ = fs::path(this->applicationURL->path());
    }
}

std::optional<platform::URL> StartupManager::runningApplicationURL() {
    auto program = platform::installation::runningExecutable();
    if (!program) {
        return std::nullopt;
    }
    return platform::URL::fileURL(program->string());
}

std::vector<StartupManager::LoginItem> StartupManager::loginItemsSnapshot() const {
    auto read = loginitems::readItem(identifier);
    if (read.status != loginitems::ReadResult::Status::ok) {
        return {};
    }
    return {*read.item};
}

std::optional<StartupManager::LoginItem> StartupManager::loginItem(
    const std::vector<LoginItem>& items) const {
    if (!program_) {
        return std::nullopt;
    }
    for (const auto& item : items) {
        // A disabled entry is passed over even when it runs this program, so it reads as start at
        // login being off.
        if (item.identifier == identifier && item.enabled && item.program &&
            isSameStartupProgram(*item.program, *program_)) {
            return item;
        }
    }
    return std::nullopt;
}

bool StartupManager::insertLoginItem() const {
    std::optional<std::string> failure;
    if (!program_) {
        failure = "no program to start";
    } else {
        failure = loginitems::writeItem({identifier, applicationName, *program_, {loginArgument}});
    }
    if (failure) {
        log_->error(
            [&] {
                return "Could not add the login item. program=" + describedProgram() + " (" + *failure + ")";
            },
            "insertLoginItem(after:)");
        return false;
    }
    return true;
}

bool StartupManager::removeLoginItem(const LoginItem& item) const {
    auto read = loginitems::readItem(item.identifier);
    // An entry that has vanished since it was found is already in the state wanted, so this is a
    // success.
    if (read.status == loginitems::ReadResult::Status::missing) {
        return true;
    }
    // Changed since it was found: only an entry that still starts this program is taken away.
    if (read.status != loginitems::ReadResult::Status::ok || !loginItem({*read.item})) {
        log_->error(
            [&] {
                return "Not removing the login item " + item.identifier + ": it is not this application's";
            },
            "removeLoginItem(_:)");
        return false;
    }
    if (auto failure = loginitems::removeItem(item.identifier)) {
        log_->error(
            [&] {
                return "Could not remove the login item. program=" + describedProgram() + " (" + *failure +
                       ")";
            },
            "removeLoginItem(_:)");
        return false;
    }
    return true;
}

// Looser than loginItem: only the file names are compared, so an entry for /old/Velmar may be
// replaced by /new/Velmar, but one for /usr/bin/xterm may not.
bool StartupManager::mayReplace(const loginitems::ReadResult& read) const {
    if (read.status == loginitems::ReadResult::Status::missing) {
        return true;
    }
    return read.status == loginitems::ReadResult::Status::ok && read.item->program && program_ &&
           read.item->program->filename() == program_->filename();
}

bool StartupManager::setStartAtLogin(bool enabled) {
    auto read = loginitems::readItem(identifier);
    if (read.status == loginitems::ReadResult::Status::failed) {
        log_->error(
            [&] { return "Could not open the login items; start at login unchanged. (" + read.error + ")"; },
            "setStartAtLogin(_:)");
        return false;
    }
    auto existing = read.item ? loginItem({*read.item}) : std::nullopt;
    // Nothing is written when the wish and the state agree: on and already on, or off with no
    // enabled entry of this program, which also covers an entry that belongs to something else.
    // Past this point, turning off implies that `existing` holds a value.
    if (enabled == existing.has_value()) {
        return true;
    }
    if (!enabled) {
        return removeLoginItem(*existing);
    }
    if (!mayReplace(read)) {
        log_->error(
            [&] {
                return "Could not add the login item: the autostart entry " + identifier +
                       ".desktop is not this application's and is left as it is.";
            },
            "setStartAtLogin(_:)");
        return false;
    }
    return insertLoginItem();
}

}  // namespace velmar
