/*
 * Reads and changes of a domain take the mutex and go through domainLocked, which loads the file
 * on first use; changes then pass to writeLocked, which checks the item count and the byte size
 * before it replaces the file. Methods whose names end in Locked rely on the caller holding the
 * mutex, which is not recursive. Write failures gather in a queue under the lock, and
 * reportFailures hands them on once the lock is released. The flags `unwritten` and `unreadable`
 * of a domain carry the outcome of one call to the next and decide whether synchronize writes or
 * reads.
 */
#include "Platform/Foundation/PreferencesStore.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/BaseDirectories.h"
#include "Platform/Foundation/JsonNesting.h"
#include "Platform/Foundation/SettingsReader.h"
#include "Platform/Foundation/SystemLog.h"
#include "Platform/Foundation/ValueJson.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Bounds the search for a free name: once this many other copies exist, no further one is kept.
constexpr int maximumDamagedCopies = 100;

// Compares with ASCII ranges, so the result does not depend on the locale and the bytes of
// multi-byte UTF-8 characters are refused. '%' is refused too, which keeps escaped names
// unambiguous.
bool isSafeFileCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Keeps the damaged contents beside the file under a name that holds no other data, unless an
// identical copy is already there. Returns the copy's path, or nothing when no copy could be made.
std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& file,
                                                     const std::string& contents,
                                                     std::string& error) {
    for (int attempt = 1; attempt <= maximumDamagedCopies; ++attempt) {
        auto candidate = file;
        // Attempt 1 gives "x.json.damaged" and attempt 2 "x.json.damaged-2"; there is no "-1"
        // name.
        candidate += attempt == 1 ? ".damaged" : ".damaged-" + std::to_string(attempt);
        auto existing = readWholeFile(candidate);
        // A damaged file is met again at each start until a write replaces it; comparing contents
        // keeps those starts from piling up equal copies.
        if (existing.status == FileReadResult::Status::ok && existing.contents == contents) {
            return candidate;
        }
        if (existing.status != FileReadResult::Status::missing) {
            continue;  // another copy (or something unreadable) is there: never overwrite it
        }
        // A failed write ends the search at once instead of moving on to the next name.
        if (auto failure = writeFileAtomically(candidate, contents)) {
            error = *failure;
            return std::nullopt;
        }
        return candidate;
    }
    error = "too many damaged copies";
    return std::nullopt;
}

// Shared by both size checks in writeLocked, so too many items and too many bytes count as one
// kind and are handed on once.
constexpr const char* tooLargeKind = "too large";

}  // namespace

std::string serializePreferences(const Value::Dictionary& values) {
    // Made an object explicitly: a default Json is null, and an empty dictionary would then be
    // written as "null" instead of "{}".
    Json object = Json::object();
    for (const auto& [key, value] : values) {
        object[key] = toJson(value);
    }
    // Compact: indentation would multiply the size of deep values many times over. Ill-formed UTF-8
    // in a text is written as U+FFFD instead of failing the whole write.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Encodes byte by byte so that different domains get different names: "a b%" becomes
// "a%20b%25.json". A '/' is escaped as well, so a domain always stays one name inside the folder.
std::string preferencesFileName(std::string_view domain) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string name;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        // Unsigned, because a byte above 0x7F in a signed char would make the shift below give a
        // negative index.
        auto c = static_cast<unsigned char>(domain[i]);
        if (isSafeFileCharacter(c) && !(i == 0 && c == '.')) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            // The high half comes first: a space is 0x20 and gives "%20".
            name += hex[c >> 4];
            name += hex[c & 0xF];
        }
    }
    if (name.empty()) {
        name = "%";  // never produced by the encoding above, so no domain collides with it
    }
    return name + ".json";
}

// Touches no file; the first use of a domain does.
PreferencesStore::PreferencesStore(std::optional<std::filesystem::path> folder)
    : folder_(std::move(folder)) {}

PreferencesStore& PreferencesStore::shared() {
    // The static is initialised once even when several threads arrive together, and since it is
    // never deleted, code that runs during exit can still use it.
    static auto* store = new PreferencesStore(standardFolder());  // lives until the process ends
    return *store;
}

std::optional<std::filesystem::path> PreferencesStore::standardFolder() {
    if (auto config = baseDirectories().configHome) {
        return *config / "velmar" / "defaults";
    }
    return std::nullopt;
}

// Values that were not yet written are lost. Clearing the failures lets a kind met earlier be
// reported anew, while the handler stays installed.
void PreferencesStore::reset(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    domains_.clear();
    failures_.clear();
    unreported_.clear();
}

std::vector<PreferencesWriteFailure> PreferencesStore::writeFailures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void PreferencesStore::setWriteFailureHandler(std::function<void(const PreferencesWriteFailure&)> handler) {
    {
        std::lock_guard lock(mutex_);
        failureHandler_ = std::move(handler);
        // Queues every kind met so far, also those an earlier handler was given, so the new
        // handler gets the full list.
        unreported_ = failures_;
    }
    reportFailures();
}

// Keeps the first message of a kind and drops later ones. Both lists grow together, so a kind
// already in failures_ is not queued a second time.
void PreferencesStore::noteFailureLocked(std::string kind, std::string message) {
    for (const auto& failure : failures_) {
        if (failure.kind == kind) {
            return;
        }
    }
    failures_.push_back({std::move(kind), std::move(message)});
    unreported_.push_back(failures_.back());
}

void PreferencesStore::reportFailures() {
    std::vector<PreferencesWriteFailure> failures;
    std::function<void(const PreferencesWriteFailure&)> handler;
    {
        std::lock_guard lock(mutex_);
        // Without a handler the queue is left alone; setWriteFailureHandler refills it from
        // failures_ when one comes.
        if (!failureHandler_) {
            return;
        }
        // Emptying the queue under the lock keeps two threads from handing on the same failure.
        // The handler is copied as well, so it can call the store without a deadlock, and one that
        // is replaced meanwhile may still finish its calls.
        failures.swap(unreported_);
        handler = failureHandler_;
    }
    for (const auto& failure : failures) {
        handler(failure);
    }
}

std::optional<std::filesystem::path> PreferencesStore::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

std::optional<std::filesystem::path> PreferencesStore::fileForDomain(std::string_view domain) const {
    std::lock_guard lock(mutex_);
    if (!folder_) {
        return std::nullopt;
    }
    return *folder_ / preferencesFileName(domain);
}

std::optional<Value> PreferencesStore::value(std::string_view domain, std::string_view key) {
    std::lock_guard lock(mutex_);
    // The reference points into the shared map and holds only under the lock, so callers get a
    // copy of the value.
    const auto& values = domainLocked(domain).values;
    if (auto it = values.find(std::string(key)); it != values.end()) {
        return it->second;
    }
    return std::nullopt;
}

Value::Dictionary PreferencesStore::values(std::string_view domain) {
    std::lock_guard lock(mutex_);
    return domainLocked(domain).values;
}

namespace {

// An absent key gives nullopt, which tells the undo step in writeLocked to erase the key and not
// to restore a value.
std::optional<Value> currentValue(const Value::Dictionary& values, const std::string& key) {
    if (auto it = values.find(key); it != values.end()) {
        return it->second;
    }
    return std::nullopt;
}

}  // namespace

bool PreferencesStore::setValue(std::string_view domainName,
                                std::string_view key,
                                std::optional<Value> value) {
    bool written = false;
    {
        std::lock_guard lock(mutex_);
        auto& domain = domainLocked(domainName);
        std::map<std::string, std::optional<Value>> before;
        std::string name(key);
        // Must come before the change: the lines below replace the earlier value and move from
        // `name`.
        before.emplace(name, currentValue(domain.values, name));
        if (value) {
            domain.values.insert_or_assign(std::move(name), std::move(*value));
        } else {
            domain.values.erase(name);
        }
        written = writeLocked(domainName, domain, &before);
    }
    reportFailures();
    return written;
}

// Each earlier value is recorded before it is replaced, so a refusal for size takes all the keys
// back together. An empty dictionary still writes the file.
bool PreferencesStore::setValues(std::string_view domainName, const Value::Dictionary& values) {
    bool written = false;
    {
        std::lock_guard lock(mutex_);
        auto& domain = domainLocked(domainName);
        std::map<std::string, std::optional<Value>> before;
        for (const auto& [key, value] : values) {
            before.emplace(key, currentValue(domain.values, key));
            domain.values.insert_or_assign(key, value);
        }
        written = writeLocked(domainName, domain, &before);
    }
    reportFailures();
    return written;
}

bool PreferencesStore::synchronize(std::string_view domainName) {
    bool done = false;
    {
        std::lock_guard lock(mutex_);
        auto& domain = domainLocked(domainName);
        // A pending change is written first, since a load would replace it with the file's older
        // values. For an unreadable file a write would be refused, so the load is tried instead,
        // and if it works the file's values replace those set meanwhile.
        done = domain.unwritten && !domain.unreadable ? writeLocked(domainName, domain)
                                                      : loadLocked(domainName, domain);
    }
    reportFailures();
    return done;
}

// The caller must hold the mutex for as long as it uses the result. Adding other domains does not
// move it, because std::map keeps its nodes in place.
PreferencesStore::Domain& PreferencesStore::domainLocked(std::string_view name) {
    auto it = domains_.find(name);
    if (it == domains_.end()) {
        it = domains_.emplace(std::string(name), Domain{}).first;
    }
    if (!it->second.loaded) {
        if (folder_) {
            // A write cut short by a kill leaves its temporary file; no write of this domain runs
            // before its first load.
            for (const auto& leftover : removeLeftoverTemporaries(*folder_ / preferencesFileName(name))) {
                systemLog(SystemLogLevel::notice,
                          "Removed a preferences file left by an interrupted save: path=" + leftover.string());
            }
        }
        loadLocked(name, it->second);
    }
    return it->second;
}

// Returns false only when the file is there and cannot be read; a missing or damaged file counts
// as a load that found no values.
bool PreferencesStore::loadLocked(std::string_view domainName, Domain& domain) {
    // Set before anything can fail, so a bad file is not read again on every use, only by
    // synchronize.
    domain.loaded = true;
    // In memory-only mode the values are left alone, so synchronize does not empty the domain.
    if (!folder_) {
        return true;
    }
    const auto file = *folder_ / preferencesFileName(domainName);
    auto read = readWholeFile(file);
    if (read.status == FileReadResult::Status::missing) {
        domain.values.clear();
        domain.unreadable = false;  // nothing there to keep
        return true;
    }
    if (read.status == FileReadResult::Status::failed) {
        // The file holds the user's settings, but we cannot see them: run on what is in memory
        // and never write over the file (a write would replace it by that stand-in).
        if (!domain.unreadable) {
            // Logged only on the change to unreadable, so repeated calls of synchronize add no
            // further entries.
            systemLog(SystemLogLevel::error,
                      "Could not read preferences, using defaults in memory and leaving the file as it is: "
                      "domain=" +
                          std::string(domainName) + " " + read.error);
        }
        domain.unreadable = true;
        return false;
    }
    domain.unreadable = false;
    const bool tooDeep = jsonNestsDeeperThan(read.contents);
    SettingsRead settings;
    // Stands for a text that nests too deeply and so is never parsed: the check below treats it as
    // damaged, and `tooDeep` picks the reason.
    settings.status = SettingsRead::Status::notJson;
    if (!tooDeep) {
        settings = readSettings(read.contents);
    }
    if (settings.status != SettingsRead::Status::ok) {
        std::string copyError;
        auto copy = keepDamagedCopy(file, read.contents, copyError);
        const char* reason = tooDeep                                            ? "nested too deeply"
                             : settings.status == SettingsRead::Status::notJson ? "not JSON"
                                                                                : "not a JSON object";
        std::string message = "Preferences file is damaged, using none: domain=" + std::string(domainName) +
                              " path=" + file.string() + " reason=" + reason;
        message += copy ? " keptAs=" + copy->string() : " keptAs=none " + copyError;
        systemLog(SystemLogLevel::error, message);
        // Also drops values from an earlier good read, so a synchronize that meets a damaged file
        // leaves the domain empty.
        domain.values.clear();
        return true;
    }
    domain.values = std::move(settings.values);
    if (!settings.refused.empty()) {
        // The other settings are used; the file as it was is kept, since the next write leaves
        // the refused ones out.
        std::string copyError;
        // One copy serves all the refused settings; each still gets its own log line.
        auto copy = keepDamagedCopy(file, read.contents, copyError);
        for (const auto& refused : settings.refused) {
            std::string message = "Preferences setting left out: domain=" + std::string(domainName) +
                                  " path=" + file.string() + " reason=" + refusalText(refused);
            message += copy ? " keptAs=" + copy->string() : " keptAs=none " + copyError;
            systemLog(SystemLogLevel::error, message);
        }
    }
    // Nulls lead to a single warning with their total and, unlike refused settings, to no copy of
    // the file.
    const auto skippedNulls = settings.skippedNulls + static_cast<int>(settings.settingsWithoutValue.size());
    if (skippedNulls > 0) {
        systemLog(SystemLogLevel::warning,
                  "Preferences file holds null values, ignored: domain=" + std::string(domainName) +
                      " count=" + std::to_string(skippedNulls));
    }
    return true;
}

// The checks run from memory-only over unreadable, item count and byte size to the write itself. A
// refusal for size undoes the change and leaves `unwritten` as it was, so an older pending change
// is not forgotten. An unreadable file or a failed write keeps the change in memory and sets
// `unwritten`.
bool PreferencesStore::writeLocked(std::string_view domainName,
                                   Domain& domain,
                                   const std::map<std::string, std::optional<Value>>* before) {
    if (!folder_) {
        domain.unwritten = false;
        return true;
    }
    const auto file = *folder_ / preferencesFileName(domainName);
    if (domain.unreadable) {
        domain.unwritten = true;  // kept in memory; the unread file is left as it is
        // Noted for the handler but not logged here, since loadLocked logged the unreadable file
        // when it met it.
        noteFailureLocked("unreadable file", "Could not write preferences: domain=" + std::string(domainName) +
                                                 " path=" + file.string() +
                                                 " error=the file could not be read, so it is left as it is");
        return false;
    }
    // synchronize passes no earlier values, so for it there is nothing to take back.
    auto undo = [&] {
        if (before != nullptr) {
            for (const auto& [key, value] : *before) {
                if (value) {
                    domain.values.insert_or_assign(key, *value);
                } else {
                    domain.values.erase(key);
                }
            }
        }
    };
    // Counted before the text is built, so a refused change costs no serialization. Exactly the
    // maximum is still accepted.
    if (const auto items = settingsItemCount(domain.values); items > maximumSettingsItems) {
        // As for size: the next read would leave settings out, so the change is not taken.
        const std::string message = "Could not write preferences: domain=" + std::string(domainName) +
                                    " path=" + file.string() + " error=the settings would hold " +
                                    std::to_string(items) + " items, more than the " +
                                    std::to_string(maximumSettingsItems) + " a settings file may hold";
        systemLog(SystemLogLevel::error, message);
        noteFailureLocked(tooLargeKind, message);
        undo();
        return false;
    }
    std::string contents = serializePreferences(domain.values);
    // The size includes the final newline, and a text of exactly the maximum passes.
    if (contents.size() > maximumReadFileSize) {
        // The next read would refuse the file and the home could not start again: the change is
        // not taken at all.
        const std::string message = "Could not write preferences: domain=" + std::string(domainName) +
                                    " path=" + file.string() + " error=the settings would take " +
                                    std::to_string(contents.size()) + " bytes, more than the " +
                                    std::to_string(maximumReadFileSize) + " a settings file may hold";
        systemLog(SystemLogLevel::error, message);
        noteFailureLocked(tooLargeKind, message);
        undo();
        return false;
    }
    int errorNumber = 0;
    if (auto error = writeFileAtomically(file, contents, 0600, &errorNumber)) {
        const std::string message = "Could not write preferences: domain=" + std::string(domainName) + " " + *error;
        systemLog(SystemLogLevel::error, message);
        // The system's error text alone is the kind, without path or domain, so a full disk met in
        // two domains is one kind. Without an error number the whole message has to serve.
        noteFailureLocked(errorNumber != 0 ? std::string(std::strerror(errorNumber)) : *error, message);
        domain.unwritten = true;
        return false;
    }
    domain.unwritten = false;
    return true;
}

}  // namespace platform
