#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A value that user defaults and application preferences can hold: a Boolean, an integer, a
// double, a text, an array or a dictionary with text keys, nested freely. It is what a preference
// file stores, so a caller can always inspect what kind of value it got back.
namespace platform {

class PropertyValue {
public:
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::map<std::string, PropertyValue>;
    enum class Kind { boolean, integer, real, string, array, dictionary };

    PropertyValue() : storage_(false) {}
    PropertyValue(bool value) : storage_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) PropertyValue(T value) : storage_(static_cast<std::int64_t>(value)) {}
    PropertyValue(double value) : storage_(value) {}
    PropertyValue(float value) : storage_(static_cast<double>(value)) {}
    PropertyValue(std::string value) : storage_(std::move(value)) {}
    PropertyValue(std::string_view value) : storage_(std::string(value)) {}
    PropertyValue(const char* value) : storage_(std::string(value)) {}
    PropertyValue(Array value) : storage_(std::move(value)) {}
    PropertyValue(Dictionary value) : storage_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isBoolean() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isReal() const { return kind() == Kind::real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isDictionary() const { return kind() == Kind::dictionary; }

    // Exact accessors: null when the value is of another kind (no conversion).
    const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* asReal() const { return std::get_if<double>(&storage_); }
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

    // A number as a double (integers converted); null for every other kind.
    std::optional<double> numberValue() const;

    // Kinds and contents must match: the integer 1 and the double 1.0 are different values, as
    // they are in the stored file.
    bool operator==(const PropertyValue& other) const = default;

    // A compact readable form for log lines and test messages (JSON-like).
    std::string description() const;

private:
    std::variant<bool, std::int64_t, double, std::string, Array, Dictionary> storage_;
};

std::string_view propertyKindName(PropertyValue::Kind kind);

}  // namespace platform
