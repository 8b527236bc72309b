/*
 * Answers questions about the variant inside a Value: which alternative it holds, where its
 * content lies, what exact number it is, whether it equals another and how it reads as text.
 * kind() casts the variant's index, so the enumerators of Kind must stay in the order of the
 * variant's alternatives. Equality and numberAs both go through exactSigned and exactUnsigned,
 * which refuse a number rather than round or wrap it. Equality and description() recurse through
 * lists and dictionaries, so their stack depth follows the nesting.
 */
#include "Platform/Foundation/Value.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

// Escapes only quotes and backslashes, so a"b becomes "a\"b"; a line break inside the text passes
// through as it is.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// Gives the shortest digits that read back as the same double, far fewer than 64 characters. A
// whole real loses its point: 1.0 prints as "1", just like the integer 1.
std::string realText(double d) {
    if (!std::isfinite(d)) {
        return std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

}  // namespace

Value::Kind Value::kind() const {
    return static_cast<Kind>(storage_.index());
}

// A Boolean does not count as a number, although it can be stored as 0 or 1.
bool Value::isNumber() const {
    return kind() == Kind::integer || kind() == Kind::unsignedInteger || kind() == Kind::real;
}

const bool* Value::asBoolean() const {
    return std::get_if<bool>(&storage_);
}
const std::string* Value::asText() const {
    return std::get_if<std::string>(&storage_);
}
// The pointer is borrowed from the shared list: it stays good only while some copy of this value
// still holds that list.
const Value::List* Value::asList() const {
    const auto* list = std::get_if<std::shared_ptr<const List>>(&storage_);
    return list ? list->get() : nullptr;
}
const Value::Dictionary* Value::asDictionary() const {
    const auto* dictionary = std::get_if<std::shared_ptr<const Dictionary>>(&storage_);
    return dictionary ? dictionary->get() : nullptr;
}
const Value::Object* Value::asObject() const {
    return std::get_if<Object>(&storage_);
}

bool Value::operator==(const Value& other) const {
    const bool integers = (kind() == Kind::integer || kind() == Kind::unsignedInteger) &&
                          (other.kind() == Kind::integer || other.kind() == Kind::unsignedInteger);
    if (integers && kind() != other.kind()) {
        // The same number whatever its signedness: a stored 5 reads back signed.
        auto mine = exactSigned();
        // With 5u and 5 both sides give a signed 5. Against -1, the largest unsigned number has no
        // signed form and -1 has no unsigned one, so the two differ instead of matching by their
        // bits.
        return mine ? mine == other.exactSigned() : exactUnsigned() == other.exactUnsigned();
    }
    if (kind() != other.kind()) {
        return false;
    }
    // Shared contents compare by what they hold, the same contents without a look inside.
    if (const auto* list = asList()) {
        const auto* otherList = other.asList();
        // One shared list equals itself even with a NaN inside, while two lists built separately
        // around a NaN differ.
        return list == otherList || *list == *otherList;
    }
    if (const auto* dictionary = asDictionary()) {
        const auto* otherDictionary = other.asDictionary();
        return dictionary == otherDictionary || *dictionary == *otherDictionary;
    }
    // Lists and dictionaries must be handled before this point, since the variant would compare
    // their shared pointers by address.
    return storage_ == other.storage_;
}

std::optional<std::int64_t> Value::exactSigned() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) {
        return *i;
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        return std::in_range<std::int64_t>(*u) ? std::optional<std::int64_t>(static_cast<std::int64_t>(*u))
                                               : std::nullopt;
    }
    if (const auto* d = std::get_if<double>(&storage_)) {
        // 2^63 is exactly representable; everything below it that is whole converts exactly.
        if (!(*d >= -9223372036854775808.0 && *d < 9223372036854775808.0) || std::trunc(*d) != *d) {
            // The range test is written as a negation so that NaN, which fails both comparisons,
            // ends up here too. It must precede the cast, which is undefined for a double out of
            // range.
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Value::exactUnsigned() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) {
        return *i >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*i)) : std::nullopt;
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        return *u;
    }
    if (const auto* d = std::get_if<double>(&storage_)) {
        // The upper bound is 2^64, itself excluded. Negative zero passes and becomes 0.
        if (!(*d >= 0 && *d < 18446744073709551616.0) || std::trunc(*d) != *d) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(*d);
    }
    return std::nullopt;
}

// Unlike the two exact conversions this one may round: the integer 2^53 + 1 comes back as 2^53.
std::optional<double> Value::asReal() const {
    if (const auto* i = std::get_if<std::int64_t>(&storage_)) {
        return static_cast<double>(*i);
    }
    if (const auto* u = std::get_if<std::uint64_t>(&storage_)) {
        return static_cast<double>(*u);
    }
    if (const auto* d = std::get_if<double>(&storage_)) {
        return *d;
    }
    return std::nullopt;
}

const Value* Value::find(std::string_view key) const {
    const auto* dictionary = asDictionary();
    if (!dictionary) {
        return nullptr;
    }
    // The map's default ordering takes only a std::string key, hence a temporary copy for each
    // lookup.
    auto found = dictionary->find(std::string(key));
    return found == dictionary->end() ? nullptr : &found->second;
}

// Dictionary entries come out in the map's key order, so equal contents give the same text
// whatever order they were inserted in.
std::string Value::description() const {
    switch (kind()) {
        case Kind::boolean:
            return *asBoolean() ? "true" : "false";
        case Kind::integer:
            return std::to_string(std::get<std::int64_t>(storage_));
        case Kind::unsignedInteger:
            return std::to_string(std::get<std::uint64_t>(storage_));
        case Kind::real:
            return realText(std::get<double>(storage_));
        case Kind::text: {
            std::string out;
            appendQuoted(out, *asText());
            return out;
        }
        case Kind::object:
            return std::get<Object>(storage_).description();
        case Kind::list: {
            std::string out = "[";
            bool first = true;
            for (const auto& entry : *asList()) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                out += entry.description();
            }
            return out + "]";
        }
        case Kind::dictionary: {
            const auto& dictionary = *asDictionary();
            // Keeps an empty dictionary, "[:]", apart from an empty list, "[]".
            if (dictionary.empty()) {
                return "[:]";
            }
            std::string out = "[";
            bool first = true;
            for (const auto& [key, entry] : dictionary) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                appendQuoted(out, key);
                out += ": ";
                out += entry.description();
            }
            return out + "]";
        }
    }
    return {};
}

// Both signednesses share one name, so a message does not tell them apart. The views point at
// string literals and never dangle.
std::string_view kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::boolean:
            return "boolean";
        case Value::Kind::integer:
        case Value::Kind::unsignedInteger:
            return "integer";
        case Value::Kind::real:
            return "real";
        case Value::Kind::text:
            return "string";
        case Value::Kind::list:
            return "array";
        case Value::Kind::dictionary:
            return "dictionary";
        case Value::Kind::object:
            return "object";
    }
    return "unknown";
}

}  // namespace platform
