/*
 * Checks the layout's arithmetic and its caching against a real collection view of 300 by 200.
 * Each test sets a row height if it needs one, calls use with the section sizes, and then queries
 * frames directly or index paths through in. The parameterised suite at the end runs one section
 * arrangement against many rectangles, aimed at the borders where a row is just met or just
 * missed.
 */
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "Platform/UI/CollectionViews/CollectionView.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::ui::CollectionView;
using platform::ui::IndexPath;

// A data source that is nothing but section sizes: the layout asks for counts, so the items can be
// bare.
class Rows final : public platform::ui::CollectionViewDataSource {
public:
    explicit Rows(std::vector<int> sections) : sections(std::move(sections)) {}
    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(sections.size()); }
    // Bounds-checked, so a layout that asks for a section that does not exist fails the test with
    // an exception.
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
    // Prepares the layout explicitly after the data source is in place, as the counts are read
    // during the preparation. Calling it again within a test swaps the list.
    void use(std::vector<int> sections) {
        rows = std::make_shared<Rows>(std::move(sections));
        collectionView->setDataSource(rows);
        layout->prepareLayout();
    }
    // Reduces the attributes to index paths, in the order returned, so that a comparison covers
    // both which rows are met and their order.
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

    // Attaching comes first in every test: without a collection view the layout has no width and
    // no counts to prepare.
    void SetUp() override { collectionView->setCollectionViewLayout(layout); }
};

// Three rows of 64 points: row 2 starts at 2 * 64 = 128 and the content is 3 * 64 = 192 high.
TEST_F(ListLayoutTest, RowsOfEqualHeightInOneFullWidthColumn) {
    layout->itemHeight = 64;
    use({3});
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(0))->frame(), Rect(0, 0, 300, 64));
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(2))->frame(), Rect(0, 128, 300, 64));
    EXPECT_EQ(layout->collectionViewContentSize(), (platform::Size{300, 192}));
    // The rectangle ends at y 128, exactly where row 2 starts. The row estimate includes row 2,
    // and the intersection test has to drop it.
    EXPECT_EQ(in(Rect(0, 64, 300, 64)), std::vector<IndexPath>{IndexPath::forItem(1)}) << "touching is not enough";
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(3)), nullptr);
}

// Covers a layout that was never prepared, a prepared list without rows, and a height set after
// the preparation.
TEST_F(ListLayoutTest, AnEmptyListAndAHeightChangeThatWaitsForTheNextPreparation) {
    MixedListCollectionViewLayout fresh;
    EXPECT_TRUE(fresh.layoutAttributesForElementsInRect(Rect(0, 0, 10, 10)).empty()) << "before any preparation";
    use({0});
    EXPECT_EQ(layout->collectionViewContentSize().height, 0);
    EXPECT_TRUE(in(Rect(0, 0, 300, 1000)).empty());

    use({2});
    layout->itemHeight = 50;
    // Row 1 still sits at the default height of 32, because frames use the height captured by the
    // preparation.
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(1))->frame().origin.y, 32);
    layout->prepareLayout();
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(1))->frame().origin.y, 50);
}

// The one row of section 1 follows two rows of 32 and so starts at y 64, yet the content height
// stays 64, as it leaves that row out.
TEST_F(ListLayoutTest, SectionsFollowEachOtherButTheHeightCountsTheFirst) {
    use({2, 1});
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(0, 1))->frame().origin.y, 64);
    EXPECT_EQ(layout->collectionViewContentSize().height, 64);
}

// A list is prepared again at every keystroke: the preparation makes nothing per row, and a query
// makes only the rows it meets, handing out the same attributes to both kinds of query.
TEST_F(ListLayoutTest, APreparationCostsNothingPerRowAndAQueryOnlyTheRowsItMeets) {
    layout->itemHeight = 64;
    use({10000});
    EXPECT_EQ(layout->madeAttributesCount(), 0u);

    // The rectangle spans y 640 to 840. At 64 points a row, 640 / 64 = 10 and 840 / 64 = 13.125,
    // so rows 10 to 13 are met.
    auto visible = layout->layoutAttributesForElementsInRect(Rect(0, 640, 300, 200));
    ASSERT_EQ(visible.size(), 4u);
    EXPECT_EQ(visible.front()->indexPath(), IndexPath::forItem(10));
    EXPECT_EQ(visible.back()->indexPath(), IndexPath::forItem(13));
    EXPECT_EQ(layout->madeAttributesCount(), 4u);
    // Compares pointers: entry 1 is row 11, and the lookup by index path must return the cached
    // object, not an equal copy.
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(11)), visible[1]);

    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(9999))->frame(), Rect(0, 9999 * 64, 300, 64));
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(10000)), nullptr);
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(-1)), nullptr);
    EXPECT_EQ(layout->layoutAttributesForItemAt(IndexPath::forItem(0, 1)), nullptr);
    // Four rows from the rectangle and row 9999 make five. The three refused index paths must
    // leave no cache entry.
    EXPECT_EQ(layout->madeAttributesCount(), 5u);

    layout->prepareLayout();
    EXPECT_EQ(layout->madeAttributesCount(), 0u) << "a preparation forgets the rows made for the last one";
}

// One rectangle with the index paths expected for it; the name says what the case is about.
struct RectCase {
    const char* name;
    Rect rect;
    std::vector<IndexPath> rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RectCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the shared fixture, so the cases use the same collection view and helpers
// as the tests above.
class ListLayoutRectTest : public ListLayoutTest, public ::testing::WithParamInterface<RectCase> {};

// Sections of 2, 0 and 3 rows of height 10 in a column 300 wide: rows at y 0, 10 (section 0),
// then 20, 30, 40 (section 2).
TEST_P(ListLayoutRectTest, ARectangleGetsTheRowsItIntersects) {
    layout->itemHeight = 10;
    // The empty section in the middle takes no space, so section 2 begins at row 2, y 20, and
    // contributes the rows that follow section 0 directly.
    use({2, 0, 3});
    EXPECT_EQ(in(GetParam().rect), GetParam().rows);
}

// The vertical cases exercise both clamps. From y -5 to 5 the first row number is -1 and is raised
// to 0; from y 45 to 145 section 2 yields rows 2 to 12, cut down to its last row 2. The horizontal
// pair differs by one point: x 300 touches the column's edge, x 299 overlaps it and meets every
// row.
INSTANTIATE_TEST_SUITE_P(
    Rectangles,
    ListLayoutRectTest,
    ::testing::Values(
        RectCase{"above the top, reaching into the first row", Rect(0, -5, 300, 10), {IndexPath::forItem(0)}},
        RectCase{"across the sections", Rect(0, 15, 300, 10), {IndexPath::forItem(1), IndexPath::forItem(0, 2)}},
        RectCase{"rows that only touch it are left out",
                 Rect(0, 20, 300, 20),
                 {IndexPath::forItem(0, 2), IndexPath::forItem(1, 2)}},
        RectCase{"past the end", Rect(0, 45, 300, 100), {IndexPath::forItem(2, 2)}},
        RectCase{"below the last row", Rect(0, 50, 300, 10), {}},
        RectCase{"wholly above", Rect(0, -100, 300, 50), {}},
        RectCase{"beside the column, touching it", Rect(300, 0, 10, 50), {}},
        RectCase{"overlapping the column's edge",
                 Rect(299, 0, 10, 50),
                 {IndexPath::forItem(0), IndexPath::forItem(1), IndexPath::forItem(0, 2), IndexPath::forItem(1, 2),
                  IndexPath::forItem(2, 2)}},
        RectCase{"without height", Rect(0, 10, 300, 0), {}}));

}  // namespace
}  // namespace velmar
