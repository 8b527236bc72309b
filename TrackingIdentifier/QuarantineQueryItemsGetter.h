#pragma once

#include <string_view>
#include <vector>

#include "TrackingIdentifier/GetsDownloadQueryItems.h"
#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"

namespace parvane {

// The current user's quarantine-events database: the system records there the URL each quarantined
// download came from. It belongs to the system; this library only ever reads it.
inline constexpr std::string_view quarantineEventsDatabasePath =
    "~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2";

// The URL of the most recent quarantine event that mentions the application. Fixed text: nothing
// from outside ever reaches it. The bare column next to max() takes its value from the row holding
// the maximum, and the aggregate always yields one row (nulls when no event matches).
inline constexpr std::string_view quarantineEventsQuery =
    "select LSQuarantineDataURLString, max(LSQuarantineTimeStamp) from LSQuarantineEvent "
    "where LSQuarantineDataURLString like \"%com.hestovar.Velmar%\";";

// Reads the query items of the application's download URL from the quarantine database.
//
// Each subscription runs the lookup once, synchronously on the subscribing thread, on a connection
// of its own that is closed before the result is delivered. The database is opened read-only and
// never created. A success is an answer from the database: the URL's query items, or an empty list
// when no event matches, the URL is null, not a URL or has no query. When the statement could not
// be run to an answer (no file, no table, a busy or locked database, a read error) the single fails
// with QuarantineQueryItemsGetterError::SQLError carrying the SQLite result code, so that a
// transient failure is never mistaken for "no tracking values".
class QuarantineQueryItemsGetter final : public GetsDownloadQueryItems {
public:
    rx::Single<std::vector<platform::QueryItem>> getDownloadQueryItems() override;
};

}  // namespace parvane
