#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Foundation/ValueObject.h"

// A value as the platform hands it out or stores it, where the caller must check what kind it got:
// user defaults and preference files, property lists, accessibility attribute values, window-server
// information dictionaries, notification user info. It holds a Boolean, a number, a text, a list or
// a dictionary with text keys, nested freely, or one of the platform's own objects (a geometry
// record, an accessibility element, a running application).
//
// The objects are carried as they are, without this type knowing them: a type that opts in with
// IsValueObject (ValueObject.h) beside its definition can be put in and read back with `as<T>()`. So the
// value sits at the bottom of the platform and the subsystems whose objects it carries build on it, not the
// other way round.
//
// Numbers keep how they were made (signed, unsigned or floating): the integer 1 and the real 1.0
// are different values, as they are in a stored file; integers of either signedness are equal when
// they are the same number. `numberAs<T>()` converts any number when the conversion is exact,
// which is how callers read "a number convertible exactly to a signed 32-bit integer".
namespace platform {

template <typename T>
concept ValueObject = IsValueObject<T>::value && std::copyable<T> && std::equality_comparable<T>;

class Value {
public:
    using List = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    enum class Kind { boolean, integer, unsignedInteger, real, text, list, dictionary, object };

    // A platform object, shared immutably between copies of the value.
    class Object {
    public:
        template <ValueObject T>
        explicit Object(T object) : holder_(std::make_shared<const Holder<T>>(std::move(object))) {}

        template <typename T>
        const T* as() const {
            const auto* holder = dynamic_cast<const Holder<T>*>(holder_.get());
            return holder ? &holder->object : nullptr;
        }
        std::string description() const { return holder_->description(); }
        bool operator==(const Object& other) const { return holder_->equals(*other.holder_); }

    private:
        struct Base {
            virtual ~Base() = default;
            virtual bool equals(const Base& other) const = 0;
            virtual std::string description() const = 0;
        };
        template <typename T>
        struct Holder final : Base {
            explicit Holder(T value) : object(std::move(value)) {}
            bool equals(const Base& other) const override {
                const auto* same = dynamic_cast<const Holder*>(&other);
                return same && same->object == object;
            }
            std::string description() const override { return describe(object); }
            T object;
        };
        std::shared_ptr<const Base> holder_;
    };

    Value() : storage_(false) {}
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
    Value(List value) : storage_(std::make_shared<const List>(std::move(value))) {}
    Value(Dictionary value) : storage_(std::make_shared<const Dictionary>(std::move(value))) {}
    template <ValueObject T>
    Value(T object) : storage_(Object(std::move(object))) {}

    // The accessors are compiled out of line: inlined into callers, reads of the variant behind
    // an optional give the compiler false "maybe uninitialized" warnings.
    Kind kind() const;
    bool isNumber() const;

    // Exact accessors: null when the value is of another kind (no conversion).
    const bool* asBoolean() const;
    const std::string* asText() const;
    const List* asList() const;
    const Dictionary* asDictionary() const;
    // The platform object of a type; null for any other value.
    template <ValueObject T>
    const T* as() const {
        const auto* object = asObject();
        return object ? object->as<T>() : nullptr;
    }

    // A list of which every entry is an object of a type; nothing for any other value (a list
    // holding one entry of another kind included).
    template <ValueObject T>
    std::optional<std::vector<T>> asListOf() const;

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
    const Object* asObject() const;
    // The number as a 64-bit integer of each signedness, when that is exact.
    std::optional<std::int64_t> exactSigned() const;
    std::optional<std::uint64_t> exactUnsigned() const;

    // Lists and dictionaries are never changed once made, so copies of a value share them: a
    // value handed from reader to store to writer costs the same however much it holds.
    std::variant<bool,
                 std::int64_t,
                 std::uint64_t,
                 double,
                 std::string,
                 std::shared_ptr<const List>,
                 std::shared_ptr<const Dictionary>,
                 Object>
        storage_;
};

// The name of a kind as messages about stored values say it ("string", "array", ...).
std::string_view kindName(Value::Kind kind);

// "nil" when there is no value. Takes exactly an optional value (no conversions), so that asking
// whether a type has a describe() never leads back into Value's own constructors.
template <std::same_as<std::optional<Value>> Optional>
std::string describe(const Optional& value) {
    return value ? value->description() : "nil";
}

template <ValueObject T>
std::optional<std::vector<T>> Value::asListOf() const {
    const auto* list = asList();
    if (!list) {
        return std::nullopt;
    }
    std::vector<T> objects;
    objects.reserve(list->size());
    for (const auto& entry : *list) {
        const auto* object = entry.as<T>();
        if (!object) {
            return std::nullopt;
        }
        objects.push_back(*object);
    }
    return objects;
}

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
