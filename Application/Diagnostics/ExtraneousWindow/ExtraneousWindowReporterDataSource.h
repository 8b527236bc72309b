#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterCollectionViewItemFactory.h"
#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {

// The reporter's rows: one section of the window items it was made with, fixed for its life.
class ExtraneousWindowReporterDataSource final : public platform::ui::CollectionViewDataSource {
public:
    using Items = std::vector<std::shared_ptr<const WindowMixedListDataItem>>;

    ExtraneousWindowReporterDataSource(Items data,
                                       ExtraneousWindowReporterCollectionViewItemFactory itemFactory)
        : data(std::move(data)), itemFactory_(std::move(itemFactory)) {}

    int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 1; }
    int numberOfItemsInSection(platform::ui::CollectionView&, int) override {
        return static_cast<int>(data.size());
    }
    std::shared_ptr<platform::ui::CollectionViewItem> itemForRepresentedObjectAt(
        platform::ui::CollectionView& collectionView,
        const platform::ui::IndexPath& indexPath) override;

    // The item of an index path; nothing for one outside the list (the collection view may still
    // name a row of an earlier, longer list).
    std::shared_ptr<const WindowMixedListDataItem> item(const platform::ui::IndexPath& indexPath) const;

    const Items data;

private:
    ExtraneousWindowReporterCollectionViewItemFactory itemFactory_;
};

// Makes a data source of a list with a copy of the row factory.
struct ExtraneousWindowReporterDataSourceFactory {
    ExtraneousWindowReporterCollectionViewItemFactory extraneousWindowReporterCollectionViewItemFactory;

    std::shared_ptr<ExtraneousWindowReporterDataSource> make(
        ExtraneousWindowReporterDataSource::Items data) const {
        return std::make_shared<ExtraneousWindowReporterDataSource>(
            std::move(data), extraneousWindowReporterCollectionViewItemFactory);
    }
};

}  // namespace velmar
