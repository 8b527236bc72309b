#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"

// The persistent side of user defaults and application preferences: one dictionary of values per
// domain (a suite name or an application identifier), each kept in its own JSON file
// "<folder>/<domain>.json". The standard folder is "$XDG_CONFIG_HOME/velmar/defaults", or
// "~/.config/velmar/defaults" when that variable is not set.
//
// - A domain is read from its file the first time it is used and kept in memory; `synchronize`
//   reads it again, so that values written by another process become visible.
// - Every change is written through at once, atomically (temporary file, flush, rename); files are
//   created with mode 0600 and folders with 0700.
// - A file that is there but cannot be read (no permission, an I/O error, not a regular file, larger
//   than `maximumReadFileSize`) is never written over: the domain runs on the values in memory
//   (none at first), changes stay in memory and `setValue` returns false; the failure is logged
//   once. `synchronize` tries to read the file again; once it can, the file's values count.
// - A file that is not a JSON object, or that nests deeper than `maximumJsonNesting`, is damaged: it is
// reported in the system log, a copy is kept
//   beside it as "<domain>.json.damaged" (or ".damaged-2", ... when an older, different copy is
//   already there) and the domain reads as empty. The damaged file itself stays until the next
//   successful write replaces it.
// - Files are written compactly (no indentation), so that what is written is about the size of
//   what was set. A change that would make the file larger than `maximumReadFileSize` (what the
//   next read accepts) is refused: it is not applied, nothing is written, and it counts as a write
//   failure of its own kind.
// - The settings of a file may hold `maximumSettingsItems` items together (SettingsReader.h): a
//   setting that would take a file past that is left out and named in the system log, the others
//   are used, and the file as it was is kept as a damaged copy (the next write leaves the setting
//   out). A change that would take the settings past it is refused as one too large.
// - A failed write is reported in the log; the value stays in memory and the next change or
//   `synchronize` writes again. Each kind of failure (the reason, whatever the file) is also handed
//   once to the write-failure handler, so that the program can say it in its own log and to the
//   person who ran it.
// - Without a folder the store keeps everything in memory (tests, or no home directory).
//
// All operations are safe from any thread.
namespace platform {

// A kind of failure to save settings: `kind` is the reason alone ("Read-only file system", "No
// space left on device", "too large"), `message` the first full report of it.
struct PreferencesWriteFailure {
    std::string kind;
    std::string message;

    bool operator==(const PreferencesWriteFailure&) const = default;
};

class PreferencesStore {
public:
    // nullopt: memory only.
    explicit PreferencesStore(std::optional<std::filesystem::path> folder);
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The process-wide store behind `UserDefaults` and the application-preference functions; it
    // starts on `standardFolder()`.
    static PreferencesStore& shared();

    // "$XDG_CONFIG_HOME/velmar/defaults" (only an absolute XDG_CONFIG_HOME counts), else
    // "$HOME/.config/velmar/defaults", else the home folder of the user's account; nullopt when no
    // home folder can be found.
    static std::optional<std::filesystem::path> standardFolder();

    // Forgets every domain held in memory and uses `folder` from now on (nullopt: memory only).
    // Pointing a fresh store at the same folder is how a test stands for the next launch.
    void reset(std::optional<std::filesystem::path> folder);

    std::optional<std::filesystem::path> folder() const;
    // The file of a domain; nullopt in memory-only mode. Characters other than letters, digits,
    // '.', '_' and '-' are written as %XX, as is a leading '.'.
    std::optional<std::filesystem::path> fileForDomain(std::string_view domain) const;

    std::optional<Value> value(std::string_view domain, std::string_view key);
    Value::Dictionary values(std::string_view domain);

    // Sets (or, with nullopt, removes) one value and writes the domain. Returns false when the
    // write failed (the change is kept in memory and written again later).
    bool setValue(std::string_view domain, std::string_view key, std::optional<Value> value);
    // Sets many values with one write; returns false as `setValue` does. Too large a result sets none.
    bool setValues(std::string_view domain, const Value::Dictionary& values);

    // Writes a domain whose last write failed; otherwise (or when its file could not be read)
    // reads it again from its file. Returns false when that write or read failed.
    bool synchronize(std::string_view domain);

    // Each kind of write failure met since the store was made (or reset), in the order met.
    std::vector<PreferencesWriteFailure> writeFailures() const;
    // Calls `handler` at once for every kind met so far, then once for each new kind, on the thread
    // that met it, outside the store's lock. An empty handler stops the calls.
    void setWriteFailureHandler(std::function<void(const PreferencesWriteFailure&)> handler);

private:
    struct Domain {
        Value::Dictionary values;
        bool loaded = false;
        bool unwritten = false;   // the last write failed (or was held back)
        bool unreadable = false;  // the file is there but could not be read: never written over
    };

    Domain& domainLocked(std::string_view domain);
    bool loadLocked(std::string_view domainName, Domain& domain);
    // `before` holds the changed keys' earlier values (nullopt: absent), to undo a change that
    // would make the file too large.
    bool writeLocked(std::string_view domainName,
                     Domain& domain,
                     const std::map<std::string, std::optional<Value>>* before = nullptr);
    void noteFailureLocked(std::string kind, std::string message);
    void reportFailures();

    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
    std::map<std::string, Domain, std::less<>> domains_;
    std::vector<PreferencesWriteFailure> failures_;
    std::vector<PreferencesWriteFailure> unreported_;
    std::function<void(const PreferencesWriteFailure&)> failureHandler_;
};

// The file name used for a domain (without the folder): see `fileForDomain`.
std::string preferencesFileName(std::string_view domain);

// The contents of a domain's file holding `values`, as the store writes it.
std::string serializePreferences(const Value::Dictionary& values);

}  // namespace platform
