#pragma once

#include <functional>
#include <memory>

#include "Application/Switcher/MixedList/MixedListData.h"
#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionViewItem.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The switcher list's data source for one list: one cell per item, filled by the item's kind
// (window, installed application, tab) with two lines of text and an icon rendered at the screen's
// pixel density; window cells also report hover and clicks. The collection view asks only for the
// cells it shows. Main thread.
class ImmersiveCollectionViewDataSource final
    : public platform::ui::CollectionViewDataSource,
      public std::enable_shared_from_this<ImmersiveCollectionViewDataSource> {
public:
    using Callback = std::function<void(const platform::ui::Event&, const platform::ui::IndexPath&)>;

    // The icon's side in points: a window's row, and an installed application's or a tab's.
    static constexpr double windowAvatarPoints = 32;
    static constexpr double otherAvatarPoints = 40;

    struct Factory {
        TwoLinesWithAvatarIconCollectionViewItem::Factory twoLinesWithAvatarIconCollectionViewItemFactory;
        std::shared_ptr<NSImageStore> nsImageStore;
        std::shared_ptr<LocalImageStore> localImageStore;
        rx::Observable<bool> trackingAreaEnabledObservable;
    };

    ImmersiveCollectionViewDataSource(MixedListData mixedListData,
                                      TwoLinesWithAvatarIconCollectionViewItem::Factory itemFactory,
                                      std::shared_ptr<NSImageStore> nsImageStore,
                                      std::shared_ptr<LocalImageStore> localImageStore,
                                      rx::Observable<bool> trackingAreaEnabledObservable);

    const MixedListData& mixedListData() const { return mixedListData_; }

    // Set by the owner before it hands the data source to the collection view.
    Callback onMouseEntered;
    Callback onItemClicked;

    int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 1; }
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewItem> itemForRepresentedObjectAt(
        platform::ui::CollectionView& collectionView,
        const platform::ui::IndexPath& indexPath) override;

private:
    const MixedListData mixedListData_;
    const TwoLinesWithAvatarIconCollectionViewItem::Factory itemFactory_;
    const std::shared_ptr<NSImageStore> nsImageStore_;
    const std::shared_ptr<LocalImageStore> localImageStore_;
    const rx::Observable<bool> trackingAreaEnabledObservable_;
};

}  // namespace velmar
