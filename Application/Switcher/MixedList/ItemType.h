#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace velmar {

// The kinds of entries a switcher lists.
enum class ItemType : std::int64_t { window = 0, application = 1, tab = 2 };

// The kind with this raw value; nothing outside 0 to 2.
std::optional<ItemType> itemTypeFromRawValue(std::int64_t rawValue);
constexpr std::int64_t rawValue(ItemType type) {
    return static_cast<std::int64_t>(type);
}

using ItemTypes = std::unordered_set<ItemType>;

}  // namespace velmar
