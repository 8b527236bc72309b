#include "Application/Search/SwitchableEntitySearcher.h"

#include <string>

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {
namespace {

std::optional<IndexRanges> rangesFor(const MatchingIndices& matchingIndices, std::string_view key) {
    auto found = matchingIndices.find(std::string(key));
    if (found == matchingIndices.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace

MixedListDataItemRef SwitchableEntitySearcher::mixedListDataItem(const SearchResult& from) const {
    const auto* item = from.item().get();
    const auto& indices = from.matchingIndices();
    if (const auto* window = dynamic_cast<const WindowMixedListDataItem*>(item)) {
        using Key = WindowMixedListDataItem::SearchableAttributeKey;
        auto copy = std::make_shared<WindowMixedListDataItem>(*window);
        copy->windowTitleMatchingIndices =
            rangesFor(indices, WindowMixedListDataItem::name(Key::windowTitle));
        copy->processNameMatchingIndices =
            rangesFor(indices, WindowMixedListDataItem::name(Key::processName));
        return copy;
    }
    if (const auto* application = dynamic_cast<const InstalledApplicationMixedListDataItem*>(item)) {
        using Key = InstalledApplicationMixedListDataItem::SearchableAttributeKey;
        auto copy = std::make_shared<InstalledApplicationMixedListDataItem>(*application);
        copy->applicationNameMatchingIndices =
            rangesFor(indices, InstalledApplicationMixedListDataItem::name(Key::applicationName));
        return copy;
    }
    if (const auto* tab = dynamic_cast<const TabMixedListDataItem*>(item)) {
        using Key = TabMixedListDataItem::SearchableAttributeKey;
        auto copy = std::make_shared<TabMixedListDataItem>(*tab);
        copy->tabTitleMatchingIndices = rangesFor(indices, TabMixedListDataItem::name(Key::tabTitle));
        copy->processNameMatchingIndices = rangesFor(indices, TabMixedListDataItem::name(Key::processName));
        return copy;
    }
    throw Error::unexpectedSearchableItem;
}

MixedListDataItems SwitchableEntitySearcher::mixedListDataItems(const SearchResults& from) const {
    MixedListDataItems items;
    items.reserve(from.size());
    for (const auto& result : from) {
        try {
            items.push_back(mixedListDataItem(*result));
        } catch (Error) {
            base::stopOnBrokenInvariant(
                "mixedListDataItems(from:): a search result holds an item of an unknown kind");
        }
    }
    return items;
}

}  // namespace velmar
