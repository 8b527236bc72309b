#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterCollectionViewItemFactory.h"

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

std::shared_ptr<WindowMixedListCollectionViewItem>
ExtraneousWindowReporterCollectionViewItemFactory::makeItem(platform::ui::CollectionView& collectionView,
                                                            const platform::ui::IndexPath& indexPath,
                                                            const WindowMixedListDataItem& item) const {
    auto row = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        collectionView.makeItem(WindowMixedListCollectionViewItem::reuseIdentifier, indexPath));
    if (!row) {
        base::stopOnBrokenInvariant("the reporter's row is not a WindowMixedListCollectionViewItem");
    }
    row->standardStringAttributer = standardStringAttributer;
    row->highlightedStringAttributer = highlightedStringAttributer;
    row->nsImageStore = nsImageStore;
    row->getsTheme = getsTheme;
    row->setProcessIcon(item.process->icon);
    row->setWindowTitle(HighlightedString{item.window.title, item.windowTitleMatchingIndices});
    row->setProcessName(HighlightedString{item.process->name, item.processNameMatchingIndices});
    return row;
}

}  // namespace velmar
