/*
 * Answers the collection view from a fixed list: item() checks the index and the row factory
 * builds the row.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterDataSource.h"

namespace velmar {

std::shared_ptr<const WindowMixedListDataItem> ExtraneousWindowReporterDataSource::item(
    const platform::ui::IndexPath& indexPath) const {
    // With three items 0 to 2 pass, while -1 and 3 give null; an empty list refuses every index.
    // The section is not looked at, as there is only one.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= data.size()) {
        return nullptr;
    }
    return data[static_cast<std::size_t>(indexPath.item)];
}

std::shared_ptr<platform::ui::CollectionViewItem>
ExtraneousWindowReporterDataSource::itemForRepresentedObjectAt(platform::ui::CollectionView& collectionView,
                                                               const platform::ui::IndexPath& indexPath) {
    auto dataItem = item(indexPath);
    // A stale index path yields no row, and the factory is not called.
    if (!dataItem) {
        return nullptr;
    }
    return itemFactory_.makeItem(collectionView, indexPath, *dataItem);
}

}  // namespace velmar
