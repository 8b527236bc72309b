#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Accessibility/Element.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Workspace/RunningApplication.h"

// A value as the platform hands it out where the caller must check what kind it got: accessibility
// attribute values, window-server information dictionaries and desktop-space lists, notification
// user info. Besides Booleans, numbers, texts, lists and dictionaries with text keys it carries
// geometry and the platform's own objects (accessibility elements, running applications).
//
// Numbers keep how they were made (signed, unsigned or floating); `numberAs<T>()` converts any
// of them when the conversion is exact, which is how callers read "a number convertible exactly
// to a signed 32-bit integer".
namespace platform {

class Value {
public:
    using List = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    enum class Kind {
        boolean,
        integer,
        unsignedInteger,
        real,
        text,
        point,
        size,
        rect,
        element,
        application,
        list,
        dictionary
    };

    Value(bool value) : storage_(value) {}
    template <std::signed_integral T>
    Value(T value) : storage_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Value(T value) : storage_(static_cast<std::uint64_t>(value)) {}
    Value(double value) : storage_(value) {}
    Value(float value) : storage_(static_cast<double>(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(Point value) : storage_(value) {}
    Value(Size value) : storage_(value) {}
    Value(Rect value) : storage_(value) {}
    Value(ax::Element value) : storage_(std::move(value)) {}
    Value(workspace::RunningApplication value) : storage_(std::move(value)) {}
    Value(List value) : storage_(std::move(value)) {}
    Value(Dictionary value) : storage_(std::move(value)) {}

    // The accessors are compiled out of line: inlined into callers, reads of the variant behind
    // an optional give the compiler false "maybe uninitialized" warnings.
    Kind kind() const;
    bool isNumber() const;

    // Exact accessors: null when the value is of another kind.
    const bool* asBoolean() const;
    const std::string* asText() const;
    const Point* asPoint() const;
    const Size* asSize() const;
    const Rect* asRect() const;
    const ax::Element* asElement() const;
    const workspace::RunningApplication* asApplication() const;
    const List* asList() const;
    const Dictionary* asDictionary() const;

    // A list of which every entry is an element; nothing for any other value (a list holding one
    // entry of another kind included).
    std::optional<std::vector<ax::Element>> asElementList() const;

    // A number converted to T when that is exact (3.0 reads as the integer 3, 3.5 does not; -1
    // does not read as unsigned); nothing for values that are not numbers.
    template <typename T>
    requires(std::integral<T> && !std::same_as<T, bool>) std::optional<T> numberAs()
    const;
    // Any number as a double.
    std::optional<double> asReal() const;

    // Looks a key up in a dictionary; nothing when this is not a dictionary or has no such key.
    const Value* find(std::string_view key) const;

    bool operator==(const Value& other) const;

    // A readable form for log lines ("["AXRole": "AXWindow", "AXTitle": "Docs"]").
    std::string description() const;

private:
    // The number as a 64-bit integer of each signedness, when that is exact.
    std::optional<std::int64_t> exactSigned() const;
    std::optional<std::uint64_t> exactUnsigned() const;

    std::variant<bool,
                 std::int64_t,
                 std::uint64_t,
                 double,
                 std::string,
                 Point,
                 Size,
                 Rect,
                 ax::Element,
                 workspace::RunningApplication,
                 List,
                 Dictionary>
        storage_;
};

std::string describe(const std::optional<Value>& value);

template <typename T>
requires(std::integral<T> && !std::same_as<T, bool>) std::optional<T> Value::numberAs()
const {
    if constexpr (std::is_signed_v<T>) {
        auto value = exactSigned();
        return value && std::in_range<T>(*value) ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
    } else {
        auto value = exactUnsigned();
        return value && std::in_range<T>(*value) ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
    }
}

}  // namespace platform
