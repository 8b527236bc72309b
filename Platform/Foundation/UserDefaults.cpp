/*
 * Reads and writes settings by key for one suite, and converts stored values to the type a caller
 * asks for. Typed reads go through objectForKey, which asks the store first and the registered
 * defaults second, and then through the matching FromProperty function, which switches on the kind
 * of the value. Writes pass straight to the store under the current suite name. The registered
 * defaults are guarded by the object's mutex, the standard suite name by a mutex of its own.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// A local static is built on first use, so the name can be set or read even while other static
// objects are still being initialised.
std::mutex& standardNameMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a bare reference, so a caller must hold standardNameMutex for as long as it uses it.
// The fallback name is worked out once, at the first call, and is never empty.
std::string& standardNameStorage() {
    static std::string name = [] {
        std::string executable =
            program_invocation_short_name != nullptr ? program_invocation_short_name : "";
        return executable.empty() ? std::string("application") : executable;
    }();
    return name;
}

// The blanks are spelled out so that the result does not depend on the C locale. The returned view
// points into the caller's characters and lives no longer than they do.
std::string_view trimLeadingSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v')) {
        ++i;
    }
    return text.substr(i);
}

// A text is true when, after blanks, an optional sign and leading zeros, it begins with Y, T (either
// case) or a digit 1 to 9: "YES", "true", "1", "007" are true; "NO", "false", "0", "" are false.
bool booleanFromText(std::string_view text) {
    text = trimLeadingSpace(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    // Nothing is left after the sign and zeros, as with "", "0" or "-00".
    if (i >= text.size()) {
        return false;
    }
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Casting a double outside the integer range is undefined, so the limits are tested first.
// 9223372036854775807.0 rounds up to 2^63, one more than the largest integer, which is why the
// comparison includes equality. Values in range lose their fraction toward zero: -2.75 becomes -2.
std::int64_t clampToInteger(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9223372036854775807.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// The leading decimal number of a text ("12px" is 12, "3.7" is 3); 0 when there is none. Out of
// range values are clamped.
std::int64_t integerFromText(std::string_view text) {
    text = trimLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Below this limit magnitude * 10 + 9 still fits in 64 bits. With "99999999999999999999"
        // the first 19 digits are taken and the twentieth stops the loop as an overflow.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    }
    constexpr auto maximum = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // A magnitude of exactly 2^63 also lands here, and the minimum is then the exact answer.
        // Negating it as a signed number would not be possible, since its positive form does not
        // fit.
        if (overflow || magnitude > maximum) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return -static_cast<std::int64_t>(magnitude);
    }
    if (overflow || magnitude > maximum) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(magnitude);
}

// The leading decimal number of a text, as strtod would read it but without depending on the
// C locale; 0 when the text does not begin with a number.
double doubleFromText(std::string_view text) {
    text = trimLeadingSpace(text);
    // from_chars takes a minus sign but no plus sign, unlike strtod.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it is out of range; read it the way strtod does.
        bool negative = !text.empty() && text.front() == '-';
        auto exponent = text.find_first_of("eE");
        bool tiny =
            exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        if (tiny) {
            return negative ? -0.0 : 0.0;
        }
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc{}) {
        return 0;
    }
    return value;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.35 gives "0.35", whatever the locale. The buffer is larger than that form can need, so the
// result code is not checked.
std::string textFromDouble(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Numbers are true unless zero or NaN, while texts go by their first significant character. So the
// number 0.35 is true but the text "0.35" is false: after the leading zero comes a point, not a
// digit 1 to 9.
bool booleanFromProperty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return *value.asBoolean();
        case Value::Kind::integer:
        case Value::Kind::unsignedInteger:
        case Value::Kind::real:
            return !std::isnan(*value.asReal()) && *value.asReal() != 0;
        case Value::Kind::text:
            return booleanFromText(*value.asText());
        case Value::Kind::list:
        case Value::Kind::dictionary:
        case Value::Kind::object:
            return false;
    }
    return false;
}

// Integers are returned exactly when numberAs yields one; otherwise they go through double and are
// clamped. Texts stop at the first character that is no digit, so "+4.5e1" is 4 here and 45 in
// doubleFromProperty.
std::int64_t integerFromProperty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return *value.asBoolean() ? 1 : 0;
        case Value::Kind::integer:
        case Value::Kind::unsignedInteger:
            if (auto integer = value.numberAs<std::int64_t>()) {
                return *integer;
            }
            return clampToInteger(*value.asReal());
        case Value::Kind::real:
            return clampToInteger(*value.asReal());
        case Value::Kind::text:
            return integerFromText(*value.asText());
        case Value::Kind::list:
        case Value::Kind::dictionary:
        case Value::Kind::object:
            return 0;
    }
    return 0;
}

double doubleFromProperty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return *value.asBoolean() ? 1.0 : 0.0;
        case Value::Kind::integer:
        case Value::Kind::unsignedInteger:
        case Value::Kind::real:
            return *value.asReal();
        case Value::Kind::text:
            return doubleFromText(*value.asText());
        case Value::Kind::list:
        case Value::Kind::dictionary:
        case Value::Kind::object:
            return 0;
    }
    return 0;
}

// Booleans become "1" and "0", not words, which booleanFromText and integerFromText read back as
// the same value.
std::optional<std::string> stringFromProperty(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return std::string(*value.asBoolean() ? "1" : "0");
        case Value::Kind::integer:
        case Value::Kind::unsignedInteger:
            return value.description();
        case Value::Kind::real:
            return textFromDouble(*value.asReal());
        case Value::Kind::text:
            return *value.asText();
        case Value::Kind::list:
        case Value::Kind::dictionary:
        case Value::Kind::object:
            return std::nullopt;
    }
    return std::nullopt;
}

// The object is never deleted, so destructors that run at process exit can still use it.
UserDefaults& UserDefaults::standard() {
    static auto* defaults = new UserDefaults(StandardTag{});  // lives until the process ends
    return *defaults;
}

// Takes effect at once for the standard defaults, which look the name up on each call. Values
// stored under the earlier name stay in that suite.
void UserDefaults::setStandardSuiteName(std::string name) {
    std::lock_guard lock(standardNameMutex());
    standardNameStorage() = std::move(name);
}

std::string UserDefaults::standardSuiteName() {
    std::lock_guard lock(standardNameMutex());
    return standardNameStorage();
}

// Clears the registered defaults of the standard object alone; other UserDefaults objects keep
// theirs, though the shared store is reset under them too.
void UserDefaults::resetStandardForTesting(std::optional<std::filesystem::path> folder) {
    PreferencesStore::shared().reset(std::move(folder));
    standard().clearRegisteredDefaults();
}

UserDefaults::UserDefaults(StandardTag) : store_(PreferencesStore::shared()) {}

// The store is held by reference and must outlive this object.
UserDefaults::UserDefaults(std::string suiteName, PreferencesStore& store)
    : fixedSuiteName_(std::move(suiteName)), store_(store) {}

// Returns a copy, because the standard name may be changed by another thread once its lock is
// released.
std::string UserDefaults::suiteName() const {
    return fixedSuiteName_ ? *fixedSuiteName_ : standardSuiteName();
}

// The store is asked before mutex_ is taken, so the lock covers just the registered map. A stored
// value hides a registered one even if it is false, 0 or of an unexpected kind.
std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    if (auto stored = store_.value(suiteName(), key)) {
        return stored;
    }
    std::lock_guard lock(mutex_);
    if (auto it = registered_.find(std::string(key)); it != registered_.end()) {
        return it->second;
    }
    return std::nullopt;
}

// An absent key and a stored false look the same here; contains tells them apart.
bool UserDefaults::boolForKey(std::string_view key) const {
    auto value = objectForKey(key);
    return value && booleanFromProperty(*value);
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    auto value = objectForKey(key);
    return value ? integerFromProperty(*value) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    auto value = objectForKey(key);
    return value ? doubleFromProperty(*value) : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    auto value = objectForKey(key);
    return value ? stringFromProperty(*value) : std::nullopt;
}

std::optional<Value::List> UserDefaults::arrayForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (value && value->asList()) {
        return *value->asList();
    }
    return std::nullopt;
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (value && value->asDictionary()) {
        return *value->asDictionary();
    }
    return std::nullopt;
}

// One element that is not a text makes the whole result nothing; elements are neither skipped nor
// converted. An empty array gives an empty vector.
std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(std::string_view key) const {
    auto array = arrayForKey(key);
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const auto& element : *array) {
        if (!element.asText()) {
            return std::nullopt;
        }
        strings.push_back(*element.asText());
    }
    return strings;
}

// Order and repeats are lost: "b", "a", "b" reads as the set of "a" and "b".
std::optional<std::set<std::string>> UserDefaults::stringSetForKey(std::string_view key) const {
    auto strings = stringArrayForKey(key);
    if (!strings) {
        return std::nullopt;
    }
    return std::set<std::string>(strings->begin(), strings->end());
}

void UserDefaults::set(std::string_view key, Value value) {
    store_.setValue(suiteName(), key, std::move(value));
}

// Iterating the set gives the sorted order of the array. Wrapping it in a Value selects the other
// overload, so both kinds of write take one path.
void UserDefaults::set(std::string_view key, const std::set<std::string>& strings) {
    Value::List array(strings.begin(), strings.end());
    set(key, Value(std::move(array)));
}

bool UserDefaults::setValues(const Value::Dictionary& values) {
    return store_.setValues(suiteName(), values);
}

// An empty optional tells the store to remove the key. A registered default for it, if there is
// one, answers again afterwards.
void UserDefaults::removeObjectForKey(std::string_view key) {
    store_.setValue(suiteName(), key, std::nullopt);
}

bool UserDefaults::contains(std::string_view key) const {
    return objectForKey(key).has_value();
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) {
        registered_.insert_or_assign(key, value);
    }
}

// The registered values are copied under the lock, which is released before the store is called.
// The stored ones are laid over them second, because insert_or_assign lets the last writer win.
Value::Dictionary UserDefaults::dictionaryRepresentation() const {
    Value::Dictionary merged;
    {
        std::lock_guard lock(mutex_);
        merged = registered_;
    }
    for (auto& [key, value] : store_.values(suiteName())) {
        merged.insert_or_assign(key, std::move(value));
    }
    return merged;
}

bool UserDefaults::synchronize() {
    return store_.synchronize(suiteName());
}

// Stored values are untouched, so keys that were set still answer.
void UserDefaults::clearRegisteredDefaults() {
    std::lock_guard lock(mutex_);
    registered_.clear();
}

}  // namespace platform
