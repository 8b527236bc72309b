/*
 * Builds one reporter row: takes a row from the collection view, hands it the services it draws
 * with, styles its highlight and fills in icon and texts. The collection view may hand back a used
 * row, so everything is set on each call. The item must carry both a process and a window, since
 * both are read without a check.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterCollectionViewItemFactory.h"

#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Platform/UI/Views/Box.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

platform::Color ExtraneousWindowReporterCollectionViewItemFactory::selectionColor() {
    return platform::Color::rgb(0.0, 0.39, 0.88);
}

std::shared_ptr<WindowMixedListCollectionViewItem>
ExtraneousWindowReporterCollectionViewItemFactory::makeItem(platform::ui::CollectionView& collectionView,
                                                            const platform::ui::IndexPath& indexPath,
                                                            const WindowMixedListDataItem& item) const {
    // The collection view gives out a general item. The cast yields null when another type is
    // registered under this identifier, and the program then stops rather than show a row it
    // cannot fill.
    auto row = std::dynamic_pointer_cast<WindowMixedListCollectionViewItem>(
        collectionView.makeItem(WindowMixedListCollectionViewItem::reuseIdentifier, indexPath));
    if (!row) {
        base::stopOnBrokenInvariant("the reporter's row is not a WindowMixedListCollectionViewItem");
    }
    row->standardStringAttributer = standardStringAttributer;
    row->highlightedStringAttributer = highlightedStringAttributer;
    row->nsImageStore = nsImageStore;
    row->getsTheme = getsTheme;
    // The chosen row's texts turn white: the highlight is a filled selection colour under them.
    if (auto box = row->highlightBox.lock()) {
        // Fill colour and border width take effect only on a box of the custom type.
        box->setBoxType(platform::ui::BoxType::custom);
        box->setFillColor(selectionColor());
        box->setBorderWidth(0);
    }
    row->setProcessIcon(item.process->icon);
    row->setWindowTitle(shownTitle(item.window->title, item.windowTitleMatchingIndices));
    row->setProcessName(shownTitle(item.process->name, item.processNameMatchingIndices));
    return row;
}

}  // namespace velmar
