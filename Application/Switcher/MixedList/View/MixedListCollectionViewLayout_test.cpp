#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"

#include <gtest/gtest.h>

#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::ui::CollectionView;
using platform::ui::IndexPath;

class Rows final : public platform::ui::CollectionViewDataSource {
public:
    explicit Rows(std::vector<int> sections) : sections(std::move(sections)) {}
    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(sections.size()); }
    int numberOfItemsInSection(CollectionView&, int section) override { return sections.at(section); }
    std::shared_ptr<platform::ui::CollectionViewItem> itemForRepresentedObjectAt(CollectionView&,
                                                                                 const IndexPath&) override {
        auto item = std::make_shared<platform::ui::CollectionViewItem>();
        item->setView(std::make_shared<platform::ui::View>());
        return item;
    }
    std::vector<int> sections;
};

class ListLayoutTest : public ::testing::Test {
protected:
    void use(std::vector<int> sections) {
        rows = std::make_shared<Rows>(std::move(sections));
        collectionView->setDataSource(rows);
        layout->prepareLayout();
    }
    std::vector<IndexPath> in(Rect rect) {
        std::vector<IndexPath> paths;
        for (const auto& attributes : layout->layoutAttributesForElementsInRect(rect)) {
            paths.push_back(attributes->indexPath());
        }
        return paths;
    }

    std::shared_ptr<CollectionView> collectionView = std::make_shared<CollectionView>(Rect(0, 0, 300, 200));
    std::shared_ptr<MixedListCollectionViewLayout> layout = std::make_shared<MixedListCollectionViewLayout>();
    std::shared_ptr<Rows> rows;

    void SetUp() override { collectionView->setCollectionViewLayout(layout); }
};

TEST_F(ListLayoutTest, RowsOfEqualHeightInOneFullWidthColumn) {
    layout->itemHeight = 64;
    use({3});
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(0))->frame(), Rect(0, 0, 300, 64));
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(2))->frame(), Rect(0, 128, 300, 64));
    EXPECT_EQ(layout->collectionViewContentSize(), (platform::Size{300, 192}));
    EXPECT_EQ(in(Rect(0, 64, 300, 64)), std::vector<IndexPath>{IndexPath::forItem(1)}) << "touching is not enough";
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(3)), nullptr);
}

TEST_F(ListLayoutTest, AnEmptyListAndAHeightChangeThatWaitsForTheNextPreparation) {
    MixedListCollectionViewLayout fresh;
    EXPECT_TRUE(fresh.layoutAttributesForElementsInRect(Rect(0, 0, 10, 10)).empty()) << "before any preparation";
    use({0});
    EXPECT_EQ(layout->collectionViewContentSize().height, 0);
    EXPECT_TRUE(in(Rect(0, 0, 300, 1000)).empty());

    use({2});
    layout->itemHeight = 50;
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(1))->frame().origin.y, 32);
    layout->prepareLayout();
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(1))->frame().origin.y, 50);
}

TEST_F(ListLayoutTest, SectionsFollowEachOtherButTheHeightCountsTheFirst) {
    use({2, 1});
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(0, 1))->frame().origin.y, 64);
    EXPECT_EQ(layout->collectionViewContentSize().height, 64);
}

}  // namespace
}  // namespace velmar
