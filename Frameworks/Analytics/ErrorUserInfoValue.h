#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

// A value of something the error-info model has no case for (a geometry value, an accessibility
// element, a window-server object), kept as it is. `description` is the text a tracker can fall back
// to when it does not know the value's type. Two objects are equal when their held types and their
// descriptions are.
struct ErrorUserInfoObject {
    std::any value;
    std::string description;

    bool operator==(const ErrorUserInfoObject& other) const {
        return value.type() == other.value.type() && description == other.description;
    }
};

// One value of an error event's user info. Every number keeps the exact type it was made with, so a
// signed 32-bit process identifier stays a signed 32-bit integer and an unsigned 32-bit window number
// stays unsigned 32-bit: nothing is widened to a machine word or turned into text. Values nest
// (arrays and dictionaries of values), and "empty" stands for a value that could not be read.
//
// Made implicitly from bool, the fixed-width integers, float, double, text, arrays, dictionaries and
// objects. An integer type that is not one of the fixed widths (long long) does not convert: say
// which width is meant. Pointers other than text do not convert either, rather than becoming bool.
class ErrorUserInfoValue {
public:
    using Array = std::vector<ErrorUserInfoValue>;
    using Dictionary = std::map<std::string, ErrorUserInfoValue>;
    using Empty = std::monostate;
    using Variant = std::variant<Empty,
                                 bool,
                                 std::int8_t,
                                 std::int16_t,
                                 std::int32_t,
                                 std::int64_t,
                                 std::uint8_t,
                                 std::uint16_t,
                                 std::uint32_t,
                                 std::uint64_t,
                                 float,
                                 double,
                                 std::string,
                                 Array,
                                 Dictionary,
                                 ErrorUserInfoObject>;

    ErrorUserInfoValue() = default;
    ErrorUserInfoValue(Empty) {}
    ErrorUserInfoValue(bool value) : variant_(value) {}
    ErrorUserInfoValue(std::int8_t value) : variant_(value) {}
    ErrorUserInfoValue(std::int16_t value) : variant_(value) {}
    ErrorUserInfoValue(std::int32_t value) : variant_(value) {}
    ErrorUserInfoValue(std::int64_t value) : variant_(value) {}
    ErrorUserInfoValue(std::uint8_t value) : variant_(value) {}
    ErrorUserInfoValue(std::uint16_t value) : variant_(value) {}
    ErrorUserInfoValue(std::uint32_t value) : variant_(value) {}
    ErrorUserInfoValue(std::uint64_t value) : variant_(value) {}
    ErrorUserInfoValue(float value) : variant_(value) {}
    ErrorUserInfoValue(double value) : variant_(value) {}
    ErrorUserInfoValue(std::string value) : variant_(std::move(value)) {}
    ErrorUserInfoValue(const char* value) : variant_(std::string(value)) {}
    ErrorUserInfoValue(Array value) : variant_(std::move(value)) {}
    ErrorUserInfoValue(Dictionary value) : variant_(std::move(value)) {}
    ErrorUserInfoValue(ErrorUserInfoObject value) : variant_(std::move(value)) {}
    template <class T>
    ErrorUserInfoValue(T*) = delete;

    // Whether the value holds exactly a T (an std::int32_t is not an std::int64_t).
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(variant_);
    }

    // The held T, or null when the value holds something else.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&variant_);
    }

    bool isEmpty() const { return is<Empty>(); }

    // For std::visit.
    const Variant& variant() const { return variant_; }

    bool operator==(const ErrorUserInfoValue& other) const { return variant_ == other.variant_; }

private:
    Variant variant_;
};

// The user info of an error event: text keys to values.
using ErrorUserInfo = ErrorUserInfoValue::Dictionary;

}  // namespace analytics
