/*
 * Converts Value trees to JSON trees and back, recursing through lists and dictionaries in both
 * directions. toJson picks the accessor that fits the kind; valueFromJson hands the work to
 * convert, which fills an output value and returns whether there was one. A round trip can change
 * a value: a platform object goes out as null and is dropped on the way back, and an unsigned
 * integer returns as a signed one or as a real.
 */
#include "Platform/Foundation/ValueJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

using Json = nlohmann::json;

// Each dereference relies on the case around it: an accessor gives a result for its own kind, and
// the 64-bit reads match the stored type exactly.
Json toJson(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean:
            return *value.asBoolean();
        case Value::Kind::integer:
            return *value.numberAs<std::int64_t>();
        case Value::Kind::unsignedInteger:
            return *value.numberAs<std::uint64_t>();
        case Value::Kind::real:
            return *value.asReal();
        case Value::Kind::text:
            return *value.asText();
        case Value::Kind::list: {
            // Starting from an explicit array makes an empty list come out as [] instead of null;
            // the object below does the same for {}.
            Json array = Json::array();
            for (const auto& element : *value.asList()) {
                array.push_back(toJson(element));
            }
            return array;
        }
        case Value::Kind::dictionary: {
            Json object = Json::object();
            for (const auto& [key, element] : *value.asDictionary()) {
                object[key] = toJson(element);
            }
            return object;
        }
        case Value::Kind::object:
            return nullptr;
    }
    return nullptr;
}

namespace {

// Converts into `out`; false for a null (or binary) value, which has no value.
bool convert(const Json& json, Value& out, int& skippedNulls) {
    switch (json.type()) {
        case Json::value_t::boolean:
            out = Value(json.get<bool>());
            return true;
        case Json::value_t::number_integer:
            out = Value(json.get<std::int64_t>());
            return true;
        case Json::value_t::number_unsigned: {
            auto number = json.get<std::uint64_t>();
            // The library's parser marks non-negative whole numbers as unsigned, so a plain 5
            // arrives here and is stored signed. 9223372036854775807 is the last to stay an
            // integer; the next one becomes a real.
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                out = Value(static_cast<std::int64_t>(number));
            } else {
                out = Value(static_cast<double>(number));
            }
            return true;
        }
        case Json::value_t::number_float:
            out = Value(json.get<double>());
            return true;
        case Json::value_t::string:
            out = Value(json.get<std::string>());
            return true;
        case Json::value_t::array: {
            Value::List list;
            list.reserve(json.size());
            for (const auto& element : json) {
                Value value;
                // A skipped entry leaves no gap: [1, null, 2] becomes a list of two, and 2 moves
                // to index 1.
                if (convert(element, value, skippedNulls)) {
                    list.push_back(std::move(value));
                }
            }
            out = Value(std::move(list));
            return true;
        }
        case Json::value_t::object: {
            Value::Dictionary dictionary;
            for (const auto& [key, element] : json.items()) {
                Value value;
                if (convert(element, value, skippedNulls)) {
                    dictionary.emplace(key, std::move(value));
                }
            }
            out = Value(std::move(dictionary));
            return true;
        }
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    ++skippedNulls;
    return false;
}

}  // namespace

// The count is added to and never reset, so the caller sets its starting value. A null at the top
// counts as one as well.
std::optional<Value> valueFromJson(const Json& json, int& skippedNulls) {
    Value value;
    if (!convert(json, value, skippedNulls)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
