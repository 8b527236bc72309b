/*
 * Builds the search's view of an item by pairing fixed string keys with the texts of its two
 * shared records, both of which must be non-null.
 */
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"

namespace velmar {

std::string_view WindowMixedListDataItem::name(SearchableAttributeKey key) {
    switch (key) {
        case SearchableAttributeKey::processName:
            return "processName";
        case SearchableAttributeKey::windowTitle:
            return "windowTitle";
    }
    // Reached only by a value outside the two enumerators.
    return {};
}

SearchableAttributes WindowMixedListDataItem::searchableAttributes() const {
    SearchableAttributes attributes;
    attributes.emplace(name(SearchableAttributeKey::processName), SearchableAttribute(process->name));
    attributes.emplace(name(SearchableAttributeKey::windowTitle), SearchableAttribute(window->title));
    return attributes;
}

}  // namespace velmar
