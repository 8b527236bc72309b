/*
 * Turns a snapshot of mixed items into rows for a collection view. itemForRepresentedObjectAt
 * finds the item's kind by casting, has makeRow fetch a row of the matching class, and fills it
 * from the factory kept for that kind. Rows may have shown another item before, so every value of
 * a kind is set on each request, including empty ones.
 */
#include "Application/Switcher/MixedList/View/MixedListCollectionViewDataSource.h"

#include "Application/Switcher/MixedList/View/ShownTitle.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Platform/Foundation/URL.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

// The collection view looks rows up by identifier only, so the class is checked here. A null row
// and a row of another class both stop the program, since either means that the identifier is not
// registered for this class.
template <class Row>
std::shared_ptr<Row> makeRow(CollectionView& collectionView, const IndexPath& indexPath) {
    auto row = std::dynamic_pointer_cast<Row>(collectionView.makeItem(Row::reuseIdentifier, indexPath));
    if (!row) {
        base::stopOnBrokenInvariant(std::string("the row made for \"") + Row::reuseIdentifier +
                                    "\" is of another class");
    }
    return row;
}

// The row and factory types share no base for these three members; the template relies on their
// having the same names. The image stores differ by kind and are set by the caller.
template <class Row, class Factory>
void setDependencies(Row& row, const Factory& factory) {
    row.standardStringAttributer = factory.standardStringAttributer;
    row.highlightedStringAttributer = factory.highlightedStringAttributer;
    row.getsTheme = factory.getsTheme;
}

}  // namespace

// The method is const and passes copies of the dependencies, so one factory can serve any number
// of snapshots. Only the snapshot itself is moved.
std::shared_ptr<MixedListCollectionViewDataSource> MixedListCollectionViewDataSource::Factory::make(
    MixedListData mixedListData) const {
    return std::make_shared<MixedListCollectionViewDataSource>(
        std::move(mixedListData), windowMixedListCollectionViewItemFactory,
        installedApplicationMixedListCollectionViewItemFactory, tabMixedListCollectionViewItemFactory,
        cgImageLoader, imageLoaderScheduler);
}

MixedListCollectionViewDataSource::MixedListCollectionViewDataSource(
    MixedListData mixedListData,
    WindowMixedListCollectionViewItemFactory windowFactory,
    InstalledApplicationMixedListCollectionViewItemFactory installedApplicationFactory,
    TabMixedListCollectionViewItemFactory tabFactory,
    std::shared_ptr<CGImageLoader> cgImageLoader,
    rx::SchedulerRef imageLoaderScheduler)
    : mixedListData_(std::move(mixedListData)),
      windowFactory_(std::move(windowFactory)),
      installedApplicationFactory_(std::move(installedApplicationFactory)),
      tabFactory_(std::move(tabFactory)),
      cgImageLoader_(std::move(cgImageLoader)),
      imageLoaderScheduler_(std::move(imageLoaderScheduler)) {}

// The section is ignored because there is only one.
int MixedListCollectionViewDataSource::numberOfItemsInSection(CollectionView&, int) {
    return static_cast<int>(mixedListData_.data.size());
}

std::shared_ptr<platform::ui::CollectionViewItem>
MixedListCollectionViewDataSource::itemForRepresentedObjectAt(CollectionView& collectionView,
                                                              const IndexPath& indexPath) {
    // The sign is tested before the cast to an unsigned type. With three items, indexes 0 to 2 get
    // a row, while -1 and 3 get a plain item.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= mixedListData_.data.size()) {
        return std::make_shared<platform::ui::CollectionViewItem>();
    }
    const auto& dataItem = mixedListData_.data[static_cast<std::size_t>(indexPath.item)];
    // The first cast that succeeds decides the kind, and each branch returns, so an item is never
    // shown as two kinds.
    if (auto item = std::dynamic_pointer_cast<const WindowMixedListDataItem>(dataItem)) {
        auto row = makeRow<WindowMixedListCollectionViewItem>(collectionView, indexPath);
        // Dependencies go in before content because the content setters use them straight away,
        // for example to load an icon from the store.
        setDependencies(*row, windowFactory_);
        row->nsImageStore = windowFactory_.nsImageStore;
        row->delegate = mixedListCollectionViewItemDelegate;
        row->setProcessIcon(item->process->icon);
        // The matching indices refer to positions in the title, so both go through shownTitle
        // together. The process name has its own indices.
        row->setWindowTitle(shownTitle(item->window->title, item->windowTitleMatchingIndices));
        row->setProcessName(shownTitle(item->process->name, item->processNameMatchingIndices));
        return row;
    }
    if (auto item = std::dynamic_pointer_cast<const InstalledApplicationMixedListDataItem>(dataItem)) {
        auto row = makeRow<InstalledApplicationMixedListCollectionViewItem>(collectionView, indexPath);
        setDependencies(*row, installedApplicationFactory_);
        row->localImageStore = installedApplicationFactory_.localImageStore;
        row->delegate = mixedListCollectionViewItemDelegate;
        row->setApplicationName(
            shownTitle(item->installedApplication.name, item->applicationNameMatchingIndices));
        // The URL stays empty when the application has no icon file. It is passed on even then, so
        // that a reused row does not keep the URL of the application it showed before.
        std::optional<platform::URL> url;
        if (item->installedApplication.iconFileURL) {
            url = platform::URL::parse(*item->installedApplication.iconFileURL);
        }
        row->setApplicationIconURL(url);
        return row;
    }
    if (auto item = std::dynamic_pointer_cast<const TabMixedListDataItem>(dataItem)) {
        auto row = makeRow<TabMixedListCollectionViewItem>(collectionView, indexPath);
        setDependencies(*row, tabFactory_);
        row->nsImageStore = tabFactory_.nsImageStore;
        row->delegate = mixedListCollectionViewItemDelegate;
        // A tab has no icon of its own here; the row shows the icon and name of the process it
        // belongs to.
        row->setProcessIcon(item->process->icon);
        row->setTabTitle(shownTitle(item->tab.title, item->tabTitleMatchingIndices));
        row->setProcessName(shownTitle(item->process->name, item->processNameMatchingIndices));
        return row;
    }
    // An item of any other kind still gets an item object, so the collection view receives no
    // null.
    return std::make_shared<platform::ui::CollectionViewItem>();
}

}  // namespace velmar
