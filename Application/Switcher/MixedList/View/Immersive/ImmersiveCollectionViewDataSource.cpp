/*
 * Turns the entries of a mixed list into collection view cells, one per entry in list order. Each
 * cell gets two lines of text chosen by the entry's kind, and an avatar requested from the icon
 * store for processes or from the file store for installed applications. Window cells also forward
 * mouse events to the callbacks held by the data source.
 */
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveCollectionViewDataSource.h"

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

using platform::ui::CollectionView;
using platform::ui::IndexPath;

ImmersiveCollectionViewDataSource::ImmersiveCollectionViewDataSource(
    MixedListData mixedListData,
    TwoLinesWithAvatarIconCollectionViewItem::Factory itemFactory,
    std::shared_ptr<NSImageStore> nsImageStore,
    std::shared_ptr<LocalImageStore> localImageStore,
    rx::Observable<bool> trackingAreaEnabledObservable)
    : mixedListData_(std::move(mixedListData)),
      itemFactory_(std::move(itemFactory)),
      nsImageStore_(std::move(nsImageStore)),
      localImageStore_(std::move(localImageStore)),
      trackingAreaEnabledObservable_(std::move(trackingAreaEnabledObservable)) {}

// The section is ignored: the same count is given for whichever one is asked about.
int ImmersiveCollectionViewDataSource::numberOfItemsInSection(CollectionView&, int) {
    return static_cast<int>(mixedListData_.data.size());
}

std::shared_ptr<platform::ui::CollectionViewItem> ImmersiveCollectionViewDataSource::itemForRepresentedObjectAt(
    CollectionView& collectionView,
    const IndexPath& indexPath) {
    // Made before the index is checked, so that the early return below still has a cell to give
    // back.
    auto cell = itemFactory_.makeItem(collectionView, indexPath);
    // The collection view asks only within the count it was given; anything else gets a blank cell.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= mixedListData_.data.size()) {
        return cell;
    }
    const auto& dataItem = mixedListData_.data[static_cast<std::size_t>(indexPath.item)];
    auto window = collectionView.window();
    // Avatar sizes are in points and the stores take pixels: 20 points at a scale of 2.0 are
    // requested as 40 pixels. Without a window the scale is 1.0, so points and pixels are equal.
    double scale = window ? window->backingScaleFactor() : 1.0;

    // The kind is found by trying each cast in turn. An entry that matches none of them leaves the
    // cell as the factory made it.
    if (auto item = std::dynamic_pointer_cast<const WindowMixedListDataItem>(dataItem)) {
        cell->setPrimaryText(shownTitle(item->window->title, item->windowTitleMatchingIndices));
        cell->setSecondaryText(shownTitle(item->process->name, item->processNameMatchingIndices));
        if (item->process->icon) {
            // The store gives back a cold single, so a missing icon isn't rendered here but once
            // the single is subscribed.
            cell->setAvatar(nsImageStore_->image(*item->process->icon, windowAvatarPoints * scale,
                                                 windowAvatarPoints * scale));
        }
        // The callbacks read the data source's callbacks when they fire, so the owner may set them
        // after the cells were made.
        std::weak_ptr<ImmersiveCollectionViewDataSource> weakSelf = weak_from_this();
        // The weak pointer keeps a cell from extending the data source's life. It is set only if a
        // shared_ptr owns the data source; otherwise the lock fails and events are dropped. The
        // index path is captured by value because the argument is only a reference.
        cell->onMouseEntered = [weakSelf, indexPath](const platform::ui::Event& event) {
            if (auto self = weakSelf.lock(); self && self->onMouseEntered) {
                self->onMouseEntered(event, indexPath);
            }
        };
        cell->onSingleClick = [weakSelf, indexPath](const platform::ui::Event& event) {
            if (auto self = weakSelf.lock(); self && self->onItemClicked) {
                self->onItemClicked(event, indexPath);
            }
        };
        // Only window cells follow this observable and get the mouse callbacks; the other two
        // kinds are given text and an avatar.
        cell->followTrackingAreaEnabled(trackingAreaEnabledObservable_);
    } else if (auto item = std::dynamic_pointer_cast<const InstalledApplicationMixedListDataItem>(dataItem)) {
        cell->setPrimaryText(shownTitle(item->installedApplication.name, item->applicationNameMatchingIndices));
        // The second line shows the application's URL with no matching ranges, as only the name
        // carries match indices here.
        cell->setSecondaryText(shownTitle(item->installedApplication.url, IndexRanges{}));
        if (item->installedApplication.iconFileURL) {
            // A string that doesn't parse as a URL leaves the avatar unset, while both text lines
            // stay.
            if (auto url = platform::URL::parse(*item->installedApplication.iconFileURL)) {
                cell->setAvatar(localImageStore_->image(*url, otherAvatarPoints * scale, otherAvatarPoints * scale));
            }
        }
    } else if (auto item = std::dynamic_pointer_cast<const TabMixedListDataItem>(dataItem)) {
        cell->setPrimaryText(shownTitle(item->tab.title, item->tabTitleMatchingIndices));
        cell->setSecondaryText(shownTitle(item->process->name, item->processNameMatchingIndices));
        // A tab has no icon of its own here and borrows its process's, at the size installed
        // applications use.
        if (item->process->icon) {
            cell->setAvatar(
                nsImageStore_->image(*item->process->icon, otherAvatarPoints * scale, otherAvatarPoints * scale));
        }
    }
    return cell;
}

}  // namespace velmar
