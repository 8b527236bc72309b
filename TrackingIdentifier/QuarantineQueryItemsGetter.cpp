#include "TrackingIdentifier/QuarantineQueryItemsGetter.h"

#include <sys/stat.h>

#include <cerrno>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <variant>

#include "Platform/Foundation/FilePath.h"
#include "Platform/Foundation/Unicode.h"

namespace parvane {

namespace {

using QueryItems = std::vector<platform::QueryItem>;
using Outcome = std::variant<QueryItems, QuarantineQueryItemsGetterError>;

// Closes the connection and finalizes the statement on every path out of a lookup.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        sqlite3_finalize(statement);  // a null statement is fine
        sqlite3_close(database);      // so is a null connection
    }

    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
};

std::string repairedUtf8(std::string_view bytes) {
    if (platform::text::isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string repaired;
    repaired.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) {
        const auto decoded = platform::text::decodeUtf8(bytes, offset);
        platform::text::appendUtf8(repaired, decoded.codePoint);
        offset += decoded.byteCount;
    }
    return repaired;
}

QueryItems queryItems(std::string_view urlText) {
    const auto components = platform::URLComponents::parse(repairedUtf8(urlText));
    if (!components) {
        return {};
    }
    return components->queryItems().value_or(QueryItems{});
}

Outcome lookUp() {
    const std::string path = platform::filePath::expandingTilde(quarantineEventsDatabasePath);
    Connection connection;

    // Only a regular file is opened: opening a FIFO would wait for a writer for ever.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return QuarantineQueryItemsGetterError::missingDatabase();
        }
    } else if (!S_ISREG(info.st_mode)) {
        return QuarantineQueryItemsGetterError::SQLError(SQLITE_CANTOPEN);
    }
    // Read-only and never created: the database is the system's, and a missing one must stay
    // missing (and count as a failure, not as an installation without tracking values).
    int result = sqlite3_open_v2(path.c_str(), &connection.database, SQLITE_OPEN_READONLY, nullptr);
    if (result != SQLITE_OK) {
        return QuarantineQueryItemsGetterError::SQLError(result);
    }
    result =
        sqlite3_prepare_v2(connection.database, quarantineEventsQuery.data(),
                           static_cast<int>(quarantineEventsQuery.size()), &connection.statement, nullptr);
    if (result != SQLITE_OK) {
        return QuarantineQueryItemsGetterError::SQLError(result);
    }
    result = sqlite3_step(connection.statement);
    if (result == SQLITE_DONE) {
        return QueryItems{};
    }
    if (result != SQLITE_ROW) {
        return QuarantineQueryItemsGetterError::SQLError(result);
    }
    const auto* text = sqlite3_column_text(connection.statement, 0);
    if (text == nullptr) {
        return QueryItems{};
    }
    const auto length = static_cast<std::size_t>(sqlite3_column_bytes(connection.statement, 0));
    return queryItems(std::string_view(reinterpret_cast<const char*>(text), length));
}

}  // namespace

rx::Single<std::vector<platform::QueryItem>> QuarantineQueryItemsGetter::getDownloadQueryItems() {
    return rx::Single<QueryItems>::create([](const rx::SingleObserver<QueryItems>& observer) {
        // The connection is closed by now: subscribers never run with the database open.
        auto outcome = lookUp();
        if (auto* items = std::get_if<QueryItems>(&outcome)) {
            observer.onSuccess(*items);
        } else {
            observer.onFailure(rx::makeError(std::get<QuarantineQueryItemsGetterError>(outcome)));
        }
        return rx::Disposable();
    });
}

}  // namespace parvane
