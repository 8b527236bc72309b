/*
 * Builds the error's text at construction, so what() has nothing to allocate; a missing database
 * is an ordinary SQLError with a flag added.
 */
#include "TrackingIdentifier/QuarantineQueryItemsGetterError.h"

#include <sqlite3.h>

namespace parvane {

QuarantineQueryItemsGetterError::QuarantineQueryItemsGetterError(Case errorCase, std::int32_t code)
    : case_(errorCase), code_(code), description_("SQLError(code: " + std::to_string(code) + ")") {}

QuarantineQueryItemsGetterError QuarantineQueryItemsGetterError::missingDatabase() {
    auto error = SQLError(SQLITE_CANTOPEN);
    // Equality leaves this flag out, so the result still equals SQLError(SQLITE_CANTOPEN).
    error.databaseMissing_ = true;
    return error;
}

}  // namespace parvane
