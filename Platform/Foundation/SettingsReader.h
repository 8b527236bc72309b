#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"

// Reads a JSON object of settings (a preference file, a session's starting settings) straight into
// values, with a bound on what the settings may hold together: the file size alone bounds nothing,
// since a few bytes of text ("0,") make a whole value in memory. A setting whose items would take
// the file past the bound is left out and named; the settings before and after it are kept.
//
// Callers check the text's nesting (jsonNestsDeeperThan) first, as for every JSON file the program
// reads.
namespace platform {

// Items a settings file may hold, all settings together: every value counts, the settings' own and
// each entry of a list or dictionary at any depth. Far above what the program or a person stores
// (a few hundred), far below what would take the memory of the machine.
inline constexpr std::size_t maximumSettingsItems = 1'000'000;

// A setting left out: its name, and how many items it holds.
struct RefusedSetting {
    std::string key;
    std::size_t items = 0;

    bool operator==(const RefusedSetting&) const = default;
};

struct SettingsRead {
    enum class Status { ok, notJson, notObject };
    Status status = Status::ok;
    // The settings kept, by name.
    Value::Dictionary values;
    // Settings whose value is null: they have no value.
    std::vector<std::string> settingsWithoutValue;
    // Nulls inside lists and dictionaries, left out of them.
    int skippedNulls = 0;
    // In the order met; each would have taken the file past the bound.
    std::vector<RefusedSetting> refused;
};

// `itemLimit` is the bound (tests give a small one). Duplicate names: the last one stands.
SettingsRead readSettings(std::string_view text, std::size_t itemLimit = maximumSettingsItems);

// The items of settings as readSettings counts them.
std::size_t settingsItemCount(const Value::Dictionary& settings);

// "the setting "name" holds 1500000 items, more than the 1000000 a settings file may hold".
std::string refusalText(const RefusedSetting& refused, std::size_t itemLimit = maximumSettingsItems);

}  // namespace platform
