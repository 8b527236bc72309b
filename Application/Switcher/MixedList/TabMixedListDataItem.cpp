/*
 * Gives a tab entry's two searchable texts the names they are looked up by; both the map and its
 * readers go through `name`, so the spelling lives in one place.
 */
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"

namespace velmar {

std::string_view TabMixedListDataItem::name(SearchableAttributeKey key) {
    switch (key) {
        case SearchableAttributeKey::processName:
            return "processName";
        case SearchableAttributeKey::tabTitle:
            return "tabTitle";
    }
    // Reached just for a value outside the enumeration.
    return {};
}

SearchableAttributes TabMixedListDataItem::searchableAttributes() const {
    SearchableAttributes attributes;
    attributes.emplace(name(SearchableAttributeKey::processName), SearchableAttribute(process->name));
    attributes.emplace(name(SearchableAttributeKey::tabTitle), SearchableAttribute(tab.title));
    return attributes;
}

}  // namespace velmar
