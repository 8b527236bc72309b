#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/Value.h"

// User defaults: the application's settings by key, kept in the preference file of one suite (see
// PreferencesStore), with registered defaults that answer for keys never set.
//
// A read looks at the stored value first, then at the registered defaults. The typed reads convert
// the way the platform's user defaults do: a number or a text reads as a Boolean, a text as a
// number ("0.35" reads as 0.35, "abc" as 0), a number as a text; a value of a kind that cannot
// convert reads as false, 0 or nothing. Writes go through to the file at once.
//
// The standard user defaults use the suite of the application's identifier, which the process
// names once at start (`setStandardSuiteName`); the same identifier's application preferences
// (ApplicationPreferences.h) are the same values.
namespace platform {

class UserDefaults {
public:
    // The process's standard user defaults. The object lives for the whole process, so a reference
    // to it never dangles, even across `resetStandardForTesting`.
    static UserDefaults& standard();

    // The suite of the standard user defaults; until set, the name of the executable.
    static void setStandardSuiteName(std::string name);
    static std::string standardSuiteName();

    // Points the shared store at `folder` (nullopt: memory only), forgets every value held in memory
    // and the standard defaults' registered defaults. Calling it again with the same folder stands
    // for the next launch: the values come back from the files.
    static void resetStandardForTesting(std::optional<std::filesystem::path> folder);

    // The user defaults of a named suite, in `store`.
    explicit UserDefaults(std::string suiteName, PreferencesStore& store = PreferencesStore::shared());
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::string suiteName() const;

    std::optional<Value> objectForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Value::List> arrayForKey(std::string_view key) const;
    std::optional<Value::Dictionary> dictionaryForKey(std::string_view key) const;
    // Nothing unless the value is an array of texts only.
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
    std::optional<std::set<std::string>> stringSetForKey(std::string_view key) const;

    void set(std::string_view key, Value value);
    // A set of texts is stored as a sorted array.
    void set(std::string_view key, const std::set<std::string>& strings);
    void removeObjectForKey(std::string_view key);
    // Sets every value of `values` with one write of the file. Returns false when the write failed
    // or the values would make the file too large (then none is set).
    bool setValues(const Value::Dictionary& values);

    // True when a read of the key finds a stored or a registered value.
    bool contains(std::string_view key) const;

    // Adds to the registered defaults (a key registered again takes the new value). Registered
    // defaults live in memory only and are never written.
    void registerDefaults(const Value::Dictionary& defaults);

    // Stored values over registered ones.
    Value::Dictionary dictionaryRepresentation() const;

    // Makes values written by another process visible (and retries a failed write).
    bool synchronize();

private:
    struct StandardTag {};
    explicit UserDefaults(StandardTag);

    void clearRegisteredDefaults();

    std::optional<std::string> fixedSuiteName_;  // empty for the standard defaults
    PreferencesStore& store_;
    mutable std::mutex mutex_;  // guards registered_
    Value::Dictionary registered_;
};

// The conversions of the typed reads, for other readers of property values.
bool booleanFromProperty(const Value& value);
std::int64_t integerFromProperty(const Value& value);
double doubleFromProperty(const Value& value);
std::optional<std::string> stringFromProperty(const Value& value);

}  // namespace platform
