/*
 * Turns an integer into an item kind, refusing numbers that no enumerator has.
 */
#include "Application/Switcher/MixedList/ItemType.h"

namespace velmar {

std::optional<ItemType> itemTypeFromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<ItemType>(rawValue);
}

}  // namespace velmar
