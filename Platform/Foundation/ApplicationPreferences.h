#pragma once

#include <optional>
#include <string_view>

#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/Value.h"

// Application preferences: the values of one application identifier for the current user and any
// host, read and written directly. They are the same values as that identifier's user defaults
// (the same preference file), without registered defaults.
namespace platform::preferences {

// Reads the application's values again from the file, so that values written by another process
// become visible; writes them first if the last write failed. False when that failed.
bool synchronize(std::string_view applicationID, PreferencesStore& store = PreferencesStore::shared());

// The value of a key, of whatever kind it was stored with; nothing when the key is absent.
std::optional<Value> copyAppValue(std::string_view key,
                                  std::string_view applicationID,
                                  PreferencesStore& store = PreferencesStore::shared());

// A Boolean reading of a key: a Boolean as it is, a number true when not zero, the texts "true"
// and "yes" (any case) true and "false" and "no" false. Anything else, or no value, reads as false,
// and `keyExistsAndHasValidFormat` (when given) tells the two cases apart.
bool getAppBooleanValue(std::string_view key,
                        std::string_view applicationID,
                        bool* keyExistsAndHasValidFormat = nullptr,
                        PreferencesStore& store = PreferencesStore::shared());

// Sets a key, or removes it when `value` is nothing; written through at once.
void setValue(std::string_view key,
              std::optional<Value> value,
              std::string_view applicationID,
              PreferencesStore& store = PreferencesStore::shared());

}  // namespace platform::preferences
