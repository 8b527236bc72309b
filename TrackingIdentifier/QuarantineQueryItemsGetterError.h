#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace parvane {

// Why the quarantine database could not be queried. Its one case, `SQLError`, carries the SQLite
// result code of the call that failed (opening, preparing or stepping).
class QuarantineQueryItemsGetterError : public std::exception {
public:
    enum class Case { SQLError };

    static QuarantineQueryItemsGetterError SQLError(std::int32_t code) { return {Case::SQLError, code}; }
    // The SQLError of a database that could not be opened (SQLITE_CANTOPEN) because there is none:
    // the normal case on a system that keeps no quarantine database.
    static QuarantineQueryItemsGetterError missingDatabase();

    Case errorCase() const { return case_; }
    std::int32_t code() const { return code_; }
    // Whether there was no database file at all; the same SQLError to everyone else.
    bool databaseMissing() const { return databaseMissing_; }

    // "SQLError(code: 14)"
    const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const QuarantineQueryItemsGetterError& other) const {
        return case_ == other.case_ && code_ == other.code_;
    }

private:
    QuarantineQueryItemsGetterError(Case errorCase, std::int32_t code);

    Case case_;
    std::int32_t code_;
    bool databaseMissing_ = false;
    std::string description_;
};

}  // namespace parvane
