/*
 * Supplies what a search needs from an installed application: its name as the one searchable
 * attribute, and a bonus that depends on where it is installed.
 */
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"

#include "Platform/Foundation/URL.h"

namespace velmar {

std::string_view InstalledApplicationMixedListDataItem::name(SearchableAttributeKey key) {
    switch (key) {
        case SearchableAttributeKey::applicationName:
            return "applicationName";
    }
    return {};
}

SearchableAttributes InstalledApplicationMixedListDataItem::searchableAttributes() const {
    SearchableAttributes attributes;
    attributes.emplace(name(SearchableAttributeKey::applicationName),
                       SearchableAttribute(installedApplication.name));
    return attributes;
}

double InstalledApplicationMixedListDataItem::bonus() const {
    auto url = platform::URL::parse(installedApplication.url);
    if (!url) {
        return 0.0;
    }
    auto components = url->standardized().pathComponents();
    // "/Applications/Safari.app" has the components "/", "Applications" and "Safari.app" and gets
    // 0.2. The size check keeps index 1 in range for shorter paths.
    return components.size() >= 2 && components[1] == "Applications" ? 0.2 : 0.0;
}

}  // namespace velmar
