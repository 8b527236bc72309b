/*
 * Reads and writes one application's preferences through a PreferencesStore passed in by the
 * caller, keeping no state here. Reading, writing and synchronizing hand straight over to the
 * store; the Boolean reader also interprets the stored value, which may be a Boolean, a number or
 * one of four words.
 */
#include "Platform/Foundation/ApplicationPreferences.h"

#include <cmath>
#include <string>

namespace platform::preferences {
namespace {

// Only `text` is folded, so `lowercase` must already be in lower case: a capital in it would never
// match.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowercase) {
    if (text.size() != lowercase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowercase[i]) {
            return false;
        }
    }
    return true;
}

std::optional<bool> booleanReading(const Value& value) {
    if (const auto* boolean = value.asBoolean()) {
        return *boolean;
    }
    if (auto real = value.asReal()) {
        // NaN compares unequal to zero, so without this check it would read as true instead of as
        // an invalid format.
        if (std::isnan(*real)) {
            return std::nullopt;
        }
        return *real != 0;
    }
    if (const auto* text = value.asText()) {
        if (equalsIgnoringAsciiCase(*text, "true") || equalsIgnoringAsciiCase(*text, "yes")) {
            return true;
        }
        if (equalsIgnoringAsciiCase(*text, "false") || equalsIgnoringAsciiCase(*text, "no")) {
            return false;
        }
    }
    return std::nullopt;
}

}  // namespace

bool synchronize(std::string_view applicationID, PreferencesStore& store) {
    return store.synchronize(applicationID);
}

std::optional<Value> copyAppValue(std::string_view key,
                                  std::string_view applicationID,
                                  PreferencesStore& store) {
    return store.value(applicationID, key);
}

bool getAppBooleanValue(std::string_view key,
                        std::string_view applicationID,
                        bool* keyExistsAndHasValidFormat,
                        PreferencesStore& store) {
    // Stays empty both for an absent key and for a value with no Boolean reading, so the two give
    // the same result and the same flag.
    std::optional<bool> reading;
    if (auto value = store.value(applicationID, key)) {
        reading = booleanReading(*value);
    }
    if (keyExistsAndHasValidFormat != nullptr) {
        *keyExistsAndHasValidFormat = reading.has_value();
    }
    return reading.value_or(false);
}

void setValue(std::string_view key,
              std::optional<Value> value,
              std::string_view applicationID,
              PreferencesStore& store) {
    // The store takes the application first and the key second, the reverse of this function; both
    // are string views, so the compiler would not notice a swap.
    store.setValue(applicationID, key, std::move(value));
}

}  // namespace platform::preferences
