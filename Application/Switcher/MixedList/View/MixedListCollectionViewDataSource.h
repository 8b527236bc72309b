#pragma once

#include <map>
#include <memory>
#include <string>

#include "Application/Switcher/MixedList/MixedListData.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/InstalledApplicationMixedListCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/TabMixedListCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/WindowMixedListCollectionViewItem.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The list-style switcher's data source for one snapshot of items: a row of the item's kind for each
// item, its dependencies set first, then its delegate, then its content. A new snapshot means a new
// data source. An index the snapshot does not hold gets a plain empty item. Main thread.
class MixedListCollectionViewDataSource final : public platform::ui::CollectionViewDataSource {
public:
    MixedListCollectionViewDataSource(MixedListData mixedListData,
                                      WindowMixedListCollectionViewItemFactory windowFactory,
                                      InstalledApplicationMixedListCollectionViewItemFactory installedApplicationFactory,
                                      TabMixedListCollectionViewItemFactory tabFactory,
                                      std::shared_ptr<CGImageLoader> cgImageLoader,
                                      rx::SchedulerRef imageLoaderScheduler);

    // Makes a new data source for each snapshot from the rows' dependencies.
    struct Factory {
        std::map<std::string, std::string> highlightAttributes;
        WindowMixedListCollectionViewItemFactory windowMixedListCollectionViewItemFactory;
        InstalledApplicationMixedListCollectionViewItemFactory installedApplicationMixedListCollectionViewItemFactory;
        TabMixedListCollectionViewItemFactory tabMixedListCollectionViewItemFactory;
        std::shared_ptr<CGImageLoader> cgImageLoader;
        rx::SchedulerRef imageLoaderScheduler;

        std::shared_ptr<MixedListCollectionViewDataSource> make(MixedListData mixedListData) const;
    };

    const MixedListData& mixedListData() const { return mixedListData_; }
    std::weak_ptr<MixedListCollectionViewItemDelegate> mixedListCollectionViewItemDelegate;

    int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 1; }
    int numberOfItemsInSection(platform::ui::CollectionView&, int) override;
    std::shared_ptr<platform::ui::CollectionViewItem> itemForRepresentedObjectAt(
        platform::ui::CollectionView& collectionView,
        const platform::ui::IndexPath& indexPath) override;

private:
    const MixedListData mixedListData_;
    const WindowMixedListCollectionViewItemFactory windowFactory_;
    const InstalledApplicationMixedListCollectionViewItemFactory installedApplicationFactory_;
    const TabMixedListCollectionViewItemFactory tabFactory_;
    const std::shared_ptr<CGImageLoader> cgImageLoader_;
    const rx::SchedulerRef imageLoaderScheduler_;
};

}  // namespace velmar
