#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

#include "Platform/Foundation/Value.h"

// The JSON form of values, as preference files and the hotkey store keep them. Callers check a
// text's nesting (jsonNestsDeeperThan) before they parse it, so the walks here stay shallow.
namespace platform {

// Booleans, numbers, texts, lists and dictionaries as JSON. A real that JSON cannot hold (an
// infinity, NaN) and a platform object, which has no stored form, are written as null: they read
// back as absent rather than as a wrong value.
nlohmann::json toJson(const Value& value);

// The value of a JSON text's parse. Null (and binary) entries have no value: in an array or an
// object they are left out and counted in `skippedNulls`; a null at the top gives nothing. A whole
// number beyond the signed 64-bit range reads as a real.
std::optional<Value> valueFromJson(const nlohmann::json& json, int& skippedNulls);

}  // namespace platform
