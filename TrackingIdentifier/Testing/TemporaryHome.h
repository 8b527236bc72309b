#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Base/Testing/TemporaryFolder.h"

// Test kit: a home folder of its own for one test, with the user's quarantine-events database
// built on demand by SQLite, and the process's preferences pointed at a folder inside it. Restores
// HOME and leaves the preferences in memory when it goes away.
namespace parvane::testing {

struct QuarantineEvent {
    std::string identifier;
    double timeStamp = 0;
    std::optional<std::string> url;
};

class TemporaryHome {
public:
    TemporaryHome() {
        if (const char* home = std::getenv("HOME")) {
            savedHome_ = home;
        }
        ::setenv("HOME", root_.c_str(), 1);
        platform::UserDefaults::resetStandardForTesting(preferencesFolder());
    }
    ~TemporaryHome() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        savedHome_ ? ::setenv("HOME", savedHome_->c_str(), 1) : ::unsetenv("HOME");
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path preferencesFolder() const { return root_ / "config" / "defaults"; }
    std::filesystem::path databasePath() const {
        return root_ / "Library" / "Preferences" / "com.apple.LaunchServices.QuarantineEventsV2";
    }

    // The next launch: values come back from the preference files only.
    void relaunch() const { platform::UserDefaults::resetStandardForTesting(preferencesFolder()); }

    // Creates the database with the events table (and `events` in it), replacing an older one.
    void writeDatabase(const std::vector<QuarantineEvent>& events) const {
        removeDatabase();
        std::filesystem::create_directories(databasePath().parent_path());
        execute(
            "create table LSQuarantineEvent (LSQuarantineEventIdentifier text primary key not null, "
            "LSQuarantineTimeStamp real, LSQuarantineAgentName text, LSQuarantineDataURLString text, "
            "LSQuarantineOriginURLString text);");
        for (const auto& event : events) {
            insert(event);
        }
    }

    void insert(const QuarantineEvent& event) const {
        sqlite3* database = open();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(
            database,
            "insert into LSQuarantineEvent (LSQuarantineEventIdentifier, LSQuarantineTimeStamp, "
            "LSQuarantineAgentName, LSQuarantineDataURLString) values (?, ?, 'Browser', ?);",
            -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, event.identifier.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 2, event.timeStamp);
        if (event.url) {
            sqlite3_bind_text(statement, 3, event.url->data(), static_cast<int>(event.url->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, 3);
        }
        const int result = sqlite3_step(statement);
        sqlite3_finalize(statement);
        sqlite3_close(database);
        if (result != SQLITE_DONE) {
            throw std::runtime_error("insert failed");
        }
    }

    // Runs SQL on a connection of its own, created when missing.
    void execute(const std::string& sql) const {
        std::filesystem::create_directories(databasePath().parent_path());
        sqlite3* database = open();
        char* message = nullptr;
        const int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(database);
        if (result != SQLITE_OK) {
            throw std::runtime_error("SQL failed: " + text);
        }
    }

    void removeDatabase() const {
        std::error_code ignored;
        std::filesystem::remove(databasePath(), ignored);
        std::filesystem::remove(databasePath().string() + "-journal", ignored);
    }

    // A connection that holds the database's exclusive lock while it lives, as another process
    // writing to it would.
    class ExclusiveLock {
    public:
        explicit ExclusiveLock(const TemporaryHome& home) : database_(home.open()) {
            if (sqlite3_exec(database_,
                             "begin exclusive; insert into LSQuarantineEvent "
                             "(LSQuarantineEventIdentifier) values ('lock');",
                             nullptr, nullptr, nullptr) != SQLITE_OK) {
                throw std::runtime_error("could not lock");
            }
        }
        ~ExclusiveLock() {
            sqlite3_exec(database_, "rollback;", nullptr, nullptr, nullptr);
            sqlite3_close(database_);
        }
        ExclusiveLock(const ExclusiveLock&) = delete;
        ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    private:
        sqlite3* database_;
    };

private:
    sqlite3* open() const {
        sqlite3* database = nullptr;
        if (sqlite3_open(databasePath().c_str(), &database) != SQLITE_OK) {
            sqlite3_close(database);
            throw std::runtime_error("could not open the test database");
        }
        return database;
    }

    base::testing::TemporaryFolder folder_;
    std::filesystem::path root_ = folder_.path();
    std::optional<std::string> savedHome_;
};

}  // namespace parvane::testing
