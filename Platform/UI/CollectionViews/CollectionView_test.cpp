/*
 * Checks a collection view inside a scroll view: which rows it shows, how it reuses, scrolls and
 * selects them, and what it tells its delegate. A one-column layout computes the frames, a data
 * source fills in nib-made rows, and a delegate writes its calls down as text. The fixture wires
 * these together but leaves the data source unset, so each test decides when rows first appear.
 * Tests that compare the log clear it after that, because showing rows is logged too.
 */
#include "Platform/UI/CollectionViews/CollectionView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

// One full-width column of rows of equal height.
class ColumnLayout : public CollectionViewLayout {
public:
    explicit ColumnLayout(double rowHeight) : rowHeight_(rowHeight) {}
    // Rebuilds the whole column from the view's current row count and width. It needs a living
    // collection view with the layout attached, since the pointer is used unchecked.
    void prepareLayout() override {
        ++preparations;
        // Preparation is repeated, so without clearing, a second round on 10 rows would leave 20
        // entries and double the content height.
        attributes_.clear();
        auto view = collectionView();
        int count = view->numberOfItemsInSection(0);
        for (int i = 0; i < count; ++i) {
            auto attributes = CollectionViewLayoutAttributes::forItem(IndexPath::forItem(i));
            // With rows 64 high, row 5 gets y = 320 and ends at 384, where row 6 begins.
            attributes->setFrame(Rect(0, i * rowHeight_, view->bounds().width(), rowHeight_));
            attributes_.push_back(attributes);
        }
    }
    // The height comes from the prepared attributes, so it is right only after prepareLayout(): 10
    // rows of 64 give 640.
    Size collectionViewContentSize() const override {
        return {collectionView()->frame().width(), rowHeight_ * static_cast<double>(attributes_.size())};
    }
    LayoutAttributesList layoutAttributesForElementsInRect(Rect rect) const override {
        LayoutAttributesList result;
        for (const auto& attributes : attributes_) {
            if (attributes->frame().intersects(rect)) {
                result.push_back(attributes);
            }
        }
        return result;
    }
    std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAt(
        const IndexPath& path) const override {
        return path.item >= 0 && path.item < static_cast<int>(attributes_.size())
                   ? attributes_[static_cast<std::size_t>(path.item)]
                   : nullptr;
    }
    int preparations = 0;

private:
    double rowHeight_;
    LayoutAttributesList attributes_;
};

class Row : public CollectionViewItem {
public:
    explicit Row(const Coder& coder) : CollectionViewItem(coder) {}
    // Drops the old row's text, so a title seen after reuse must have been set by the data source.
    void prepareForReuse() override { title.clear(); }
    std::string title;
};

class Rows : public CollectionViewDataSource {
public:
    explicit Rows(int count) : count_(count) {}
    int numberOfItemsInSection(CollectionView&, int) override { return count_; }
    std::shared_ptr<CollectionViewItem> itemForRepresentedObjectAt(CollectionView& view,
                                                                   const IndexPath& path) override {
        // The cast gives null for an item of another type, and the next line dereferences it; the
        // nib under "Row" must therefore build a Row.
        auto row = std::dynamic_pointer_cast<Row>(view.makeItem("Row", path));
        row->title = "row " + std::to_string(path.item);
        return row;
    }

private:
    int count_;
};

// Keeps the calls in the order they arrive, so tests can compare sequence as well as content. A
// set holding items 0 and 2 is logged as "select 0 2".
class SelectionLog : public CollectionViewDelegate {
public:
    void didSelectItemsAt(CollectionView&, const std::set<IndexPath>& paths) override {
        record("select", paths);
    }
    void didDeselectItemsAt(CollectionView&, const std::set<IndexPath>& paths) override {
        record("deselect", paths);
    }
    void willDisplayItem(CollectionView&,
                         const std::shared_ptr<CollectionViewItem>& item,
                         const IndexPath& path) override {
        // Reads the selected state at the moment of display, which shows whether selection was
        // applied before or after this call.
        calls.push_back("display " + std::to_string(path.item) + (item->isSelected() ? " selected" : ""));
    }
    std::set<IndexPath> shouldSelectItemsAt(CollectionView&, const std::set<IndexPath>& paths) override {
        std::set<IndexPath> allowed;
        for (const auto& path : paths) {
            if (path.item != refused) {
                allowed.insert(path);
            }
        }
        return allowed;
    }
    void record(const char* what, const std::set<IndexPath>& paths) {
        std::string text = what;
        for (const auto& path : paths) {
            text += " " + std::to_string(path.item);
        }
        calls.push_back(text);
    }
    // Rows count from 0, so -1 refuses none.
    int refused = -1;
    std::vector<std::string> calls;
};

class CollectionViewTest : public UIKitTest {
protected:
    CollectionViewTest() {
        // Registered before any test sets a data source, because setting one makes rows at once
        // and makeItem() needs the nib by then.
        Nib::registerNib("Row", [](NibLoader& nib) {
            auto row = nib.instantiate<Row>();
            nib.connect(row, "view", nib.make<View>(Rect(0, 0, 100, 20)));
        });
        window->contentView()->addSubview(scrollView);
        scrollView->setDocumentView(collection);
        collection->setCollectionViewLayout(layout);
        collection->setDelegate(log);
        // A collection view starts out not selectable.
        collection->setSelectable(true);
        window->orderFront();
    }
    // The registration is made through a static function, not on an object of the fixture, so it
    // is undone here.
    ~CollectionViewTest() override { Nib::unregisterNib("Row"); }

    std::shared_ptr<Row> rowAt(int item) {
        return std::dynamic_pointer_cast<Row>(collection->itemAt(IndexPath::forItem(item)));
    }

    // The paths come from an ordered set, so the rows are listed in ascending order however they
    // were displayed.
    std::vector<int> visibleRows() {
        std::vector<int> rows;
        for (const auto& path : collection->indexPathsForVisibleItems()) {
            rows.push_back(path.item);
        }
        return rows;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 200, 300), style::titled);
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 0, 200, 128));
    // The view is 128 high and rows are 64, so exactly two rows fit when scrolled to a row
    // boundary.
    std::shared_ptr<CollectionView> collection = std::make_shared<CollectionView>(Rect(0, 0, 200, 128));
    std::shared_ptr<ColumnLayout> layout = std::make_shared<ColumnLayout>(64);
    // The collection view holds its delegate and data source weakly; these members keep both alive
    // for the whole test.
    std::shared_ptr<SelectionLog> log = std::make_shared<SelectionLog>();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>(10);
};

TEST_F(CollectionViewTest, ShowsTheItemsOfTheVisibleRectangleAsSoonAsItHasData) {
    collection->setDataSource(rows);
    // Row 2 starts at y = 128, exactly where the visible rectangle ends, and merely touching the
    // edge does not count.
    EXPECT_THAT(visibleRows(), ElementsAre(0, 1));
    EXPECT_EQ(rowAt(1)->title, "row 1");
    // The nib made this view 100 by 20; the layout's frame replaces that.
    EXPECT_EQ(rowAt(1)->view()->frame(), Rect(0, 64, 200, 64));
    EXPECT_EQ(collection->frame().size, Size(200, 640));  // the document takes the content height
    EXPECT_EQ(rowAt(1)->collectionView(), collection);
}

TEST_F(CollectionViewTest, ScrollingRecyclesRowsThatLeaveAndReusesThemForRowsThatCome) {
    collection->setDataSource(rows);
    auto first = rowAt(0);

    collection->scrollToItems({IndexPath::forItem(5)}, scrollposition::nearestHorizontalEdge);

    EXPECT_EQ(scrollView->documentVisibleRect(), Rect(0, 256, 200, 128));  // row 5 at the bottom edge
    EXPECT_THAT(visibleRows(), ElementsAre(4, 5));
    EXPECT_EQ(collection->reusableItemCount("Row"), 0u);  // both old rows were handed out again
    // Either new row may receive the old item, so the test does not depend on the order of the
    // reuse queue.
    bool reused = rowAt(4) == first || rowAt(5) == first;
    EXPECT_TRUE(reused);
    // Being made the first time is not counted, only being handed out again.
    EXPECT_EQ(first->reuseCount(), 1);
    EXPECT_EQ(rowAt(5)->title, "row 5");
}

TEST_F(CollectionViewTest, ScrollingToARowAlreadyInViewDoesNotMove) {
    collection->setDataSource(rows);
    collection->scrollToItems({IndexPath::forItem(5)}, scrollposition::nearestHorizontalEdge);
    collection->scrollToItems({IndexPath::forItem(4)}, scrollposition::nearestHorizontalEdge);
    EXPECT_EQ(scrollView->documentVisibleRect().minY(), 256);
    // Row 1 spans 64 to 128, above the visible 256 to 384, so the smallest move puts its top at
    // 64.
    collection->scrollToItems({IndexPath::forItem(1)}, scrollposition::nearestHorizontalEdge);
    EXPECT_EQ(scrollView->documentVisibleRect().minY(), 64);  // now at the top edge
}

TEST_F(CollectionViewTest, TheProgramsSelectionTellsTheItemsButNotTheDelegate) {
    collection->setDataSource(rows);
    // Setting the data source has already logged the display of the first rows, which would make
    // the check for an empty log fail.
    log->calls.clear();
    collection->setSelectionIndexPaths({IndexPath::forItem(1)});
    EXPECT_TRUE(rowAt(1)->isSelected());
    EXPECT_FALSE(rowAt(0)->isSelected());
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(CollectionViewTest, AUsersClickDeselectsThenSelectsThroughTheDelegate) {
    collection->setDataSource(rows);
    log->calls.clear();
    collection->userSelectItem(IndexPath::forItem(0));
    // Multiple selection is off by default, so choosing row 1 replaces row 0, and the deselection
    // is reported first.
    collection->userSelectItem(IndexPath::forItem(1));
    log->refused = 0;
    collection->userSelectItem(IndexPath::forItem(0));  // refused by the delegate: nothing changes
    collection->userSelectItem(IndexPath::forItem(1));  // already selected: nothing

    EXPECT_THAT(log->calls, ElementsAre("select 0", "deselect 0", "select 1"));
    EXPECT_EQ(collection->selectionIndexPaths(), std::set<IndexPath>{IndexPath::forItem(1)});
}

TEST_F(CollectionViewTest, AClickOnARowsViewSelectsItThroughTheResponderChain) {
    app->activate(true);
    window->makeKeyAndOrderFront();
    collection->setDataSource(rows);
    log->calls.clear();
    // The second row's middle, in window coordinates (the scroll view sits at the bottom left).
    Point inWindow = rowAt(1)->view()->convertToWindow({100, 32});
    // The click takes screen coordinates, so the point is converted a second time.
    app->click(window->convertPointToScreen(inWindow));
    EXPECT_THAT(log->calls, ElementsAre("select 1"));
}

TEST_F(CollectionViewTest, RowsComingIntoViewAreSelectedBeforeTheyAreDisplayed) {
    collection->setDataSource(rows);
    collection->setSelectionIndexPaths({IndexPath::forItem(3)});
    log->calls.clear();
    collection->scrollToItems({IndexPath::forItem(3)}, scrollposition::top);
    // Row 3 starts at 192, so 192 to 320 is visible and rows 3 and 4 come in; row 3 was selected
    // while still out of view.
    EXPECT_THAT(log->calls, ElementsAre("display 3 selected", "display 4"));
}

TEST_F(CollectionViewTest, ANewDataSourceReplacesTheRowsAndDropsSelectionsBeyondIt) {
    collection->setDataSource(rows);
    collection->setSelectionIndexPaths({IndexPath::forItem(7)});
    auto shorter = std::make_shared<Rows>(1);
    collection->setDataSource(shorter);
    EXPECT_THAT(visibleRows(), ElementsAre(0));
    EXPECT_TRUE(collection->selectionIndexPaths().empty());
    // Two rows were on display; one is handed out again for the only remaining row and the other
    // waits.
    EXPECT_EQ(collection->reusableItemCount("Row"), 1u);
}

TEST_F(CollectionViewTest, ADataSourceThatIsGoneShowsNothing) {
    // The temporary pointer is the sole owner, so the source dies when this statement ends, and
    // the reload then finds none.
    collection->setDataSource(std::make_shared<Rows>(3));  // nobody keeps it
    collection->reloadData();
    EXPECT_TRUE(visibleRows().empty());
    EXPECT_EQ(collection->numberOfItemsInSection(0), 0);
}

TEST_F(CollectionViewTest, AnIdentifierWithoutClassOrNibStopsTheProcess) {
    // The death check runs the call in a child process, so the test program itself carries on.
    EXPECT_DEATH(collection->makeItem("Unknown", IndexPath::forItem(0)),
                 "nothing is registered for the identifier");
}

}  // namespace
}  // namespace platform::ui
