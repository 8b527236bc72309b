#include "Application/Search/SwitchableEntitySearcher.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Application/Search/EditDistanceSearcherResult.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {
namespace {

// The matched ranges of one result by attribute key. An edit-distance result is read in place (it
// has two or three attributes); any other result is asked for its map once.
class ResultRanges {
public:
    explicit ResultRanges(const SearchResult& result)
        : editDistance_(typeid(result) == typeid(EditDistanceSearcherResult)
                            ? static_cast<const EditDistanceSearcherResult*>(&result)
                            : nullptr) {
        if (!editDistance_) {
            map_ = result.matchingIndices();
        }
    }

    // Absent when the result has no entry for the key; an entry without ranges is an empty list.
    std::optional<IndexRanges> operator()(std::string_view key) const {
        if (editDistance_) {
            for (std::size_t attribute = 0; attribute < editDistance_->attributeCount(); ++attribute) {
                if (editDistance_->key(attribute) == key) {
                    auto ranges = editDistance_->ranges(attribute);
                    return IndexRanges(ranges.begin(), ranges.end());
                }
            }
            return std::nullopt;
        }
        auto found = map_.find(std::string(key));
        if (found == map_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    const EditDistanceSearcherResult* editDistance_;
    MatchingIndices map_;
};

// The copy of an item with its range fields set from the result; every other field (the shared
// records among them) is copied unchanged. With a `keeper`, the copy's records are held through it
// instead of through their own counts (see SearchedItems).
WindowMixedListDataItem searched(const WindowMixedListDataItem& item,
                                 const ResultRanges& ranges,
                                 const std::shared_ptr<const void>& keeper = nullptr) {
    using Key = WindowMixedListDataItem::SearchableAttributeKey;
    return WindowMixedListDataItem(keeper ? ProcessRef(keeper, item.process.get()) : item.process,
                                   keeper ? WindowRef(keeper, item.window.get()) : item.window,
                                   ranges(WindowMixedListDataItem::name(Key::processName)),
                                   ranges(WindowMixedListDataItem::name(Key::windowTitle)));
}

InstalledApplicationMixedListDataItem searched(const InstalledApplicationMixedListDataItem& item,
                                               const ResultRanges& ranges) {
    using Key = InstalledApplicationMixedListDataItem::SearchableAttributeKey;
    InstalledApplicationMixedListDataItem copy = item;
    copy.applicationNameMatchingIndices =
        ranges(InstalledApplicationMixedListDataItem::name(Key::applicationName));
    return copy;
}

TabMixedListDataItem searched(const TabMixedListDataItem& item,
                              const ResultRanges& ranges,
                              const std::shared_ptr<const void>& keeper = nullptr) {
    using Key = TabMixedListDataItem::SearchableAttributeKey;
    TabMixedListDataItem copy = item;
    if (keeper) {
        copy.process = ProcessRef(keeper, item.process.get());
    }
    copy.tabTitleMatchingIndices = ranges(TabMixedListDataItem::name(Key::tabTitle));
    copy.processNameMatchingIndices = ranges(TabMixedListDataItem::name(Key::processName));
    return copy;
}

// Every item kind is final, so its type names its kind exactly.
template <class Kind>
bool isKind(const Searchable& item) {
    return typeid(item) == typeid(Kind);
}

// The items of one mapped list, held together: a keystroke's list costs one allocation for all
// its items (and their ranges), not one per item. Each handed-out item keeps the block alive, so an
// item never moves once made: windows, nearly every item, go into a list reserved for the whole
// result list; the rare other kinds into deques.
struct SearchedItems {
    std::vector<WindowMixedListDataItem> windows;
    std::deque<InstalledApplicationMixedListDataItem> applications;
    std::deque<TabMixedListDataItem> tabs;
};

// What keeps the searched items of one list alive: the owners of its results (one for a whole list
// of the edit-distance searcher). The mapped items hold their shared records through it, so that
// mapping a list touches one count instead of the records' own two per item, spread over memory
// (at 10,000 items those cache misses were the larger part of the mapping).
struct SearchedItemsKeeper {
    std::vector<std::shared_ptr<const SearchResult>> owners;
};

// Results of one owner come in runs (an edit-distance list is a single run), so comparing with the
// last owner kept is enough: a result of an owner met earlier at worst keeps one pointer more.
std::shared_ptr<const void> keeperOf(const SearchResults& results) {
    auto keeper = std::make_shared<SearchedItemsKeeper>();
    for (const auto& result : results) {
        auto& owners = keeper->owners;
        if (owners.empty() || owners.back().owner_before(result) || result.owner_before(owners.back())) {
            owners.push_back(result);
        }
    }
    return keeper;
}

}  // namespace

MixedListDataItemRef SwitchableEntitySearcher::mixedListDataItem(const SearchResult& from) const {
    const auto& item = from.item();
    if (!item) {
        throw Error::unexpectedSearchableItem;
    }
    const ResultRanges ranges(from);
    if (isKind<WindowMixedListDataItem>(*item)) {
        return std::make_shared<WindowMixedListDataItem>(
            searched(static_cast<const WindowMixedListDataItem&>(*item), ranges));
    }
    if (isKind<InstalledApplicationMixedListDataItem>(*item)) {
        return std::make_shared<InstalledApplicationMixedListDataItem>(
            searched(static_cast<const InstalledApplicationMixedListDataItem&>(*item), ranges));
    }
    if (isKind<TabMixedListDataItem>(*item)) {
        return std::make_shared<TabMixedListDataItem>(
            searched(static_cast<const TabMixedListDataItem&>(*item), ranges));
    }
    throw Error::unexpectedSearchableItem;
}

MixedListDataItems SwitchableEntitySearcher::mixedListDataItems(const SearchResults& from) const {
    const auto keeper = keeperOf(from);
    auto block = std::make_shared<SearchedItems>();
    block->windows.reserve(from.size());

    // One pass, in the order in which the results lie in memory rather than the ranking's: reading
    // the results and their items is most of the cost, and a search's results lie side by side in
    // the order of its items. Each item then goes to its place in the ranking.
    std::vector<std::pair<const SearchResult*, std::size_t>> byPlace;
    byPlace.reserve(from.size());
    for (std::size_t index = 0; index < from.size(); ++index) {
        byPlace.emplace_back(from[index].get(), index);
    }
    std::sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) {
        return std::less<const SearchResult*>()(a.first, b.first);
    });

    MixedListDataItems items(from.size());
    for (const auto& [result, index] : byPlace) {
        const auto& item = result->item();
        if (!item) {
            base::stopOnBrokenInvariant("mixedListDataItems(from:): a search result holds no item");
        }
        const ResultRanges ranges(*result);
        const MixedListDataItem* mapped = nullptr;
        if (isKind<WindowMixedListDataItem>(*item)) {
            mapped = &block->windows.emplace_back(
                searched(static_cast<const WindowMixedListDataItem&>(*item), ranges, keeper));
        } else if (isKind<InstalledApplicationMixedListDataItem>(*item)) {
            mapped = &block->applications.emplace_back(
                searched(static_cast<const InstalledApplicationMixedListDataItem&>(*item), ranges));
        } else if (isKind<TabMixedListDataItem>(*item)) {
            mapped = &block->tabs.emplace_back(
                searched(static_cast<const TabMixedListDataItem&>(*item), ranges, keeper));
        } else {
            base::stopOnBrokenInvariant(
                "mixedListDataItems(from:): a search result holds an item of an unknown kind");
        }
        items[index] = MixedListDataItemRef(block, mapped);
    }
    return items;
}

}  // namespace velmar
