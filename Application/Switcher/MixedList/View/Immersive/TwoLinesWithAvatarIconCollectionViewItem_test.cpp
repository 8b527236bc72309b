/*
 * Runs the immersive switcher's cells inside a collection view on a headless desktop and checks
 * their texts, icon sizes, hover and click reports, reuse, and handling of huge titles. A test
 * builds a MixedListData snapshot and passes it to show, which sets up display, window and data
 * source, then reads the results back through cell. The data source's callbacks append item
 * numbers to entered and clicked, while the tracking subject switches the hover areas. show has to
 * run before cell, since collectionView is null until then.
 */
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionViewItem.h"

#include <gtest/gtest.h>

#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/UI/Views/ScrollView.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::events::EventType;
using platform::ui::CollectionView;
using platform::ui::Event;
using platform::ui::IndexPath;

// A collection view in a window of a chosen backing scale, fed by the switcher's data source.
class SwitcherCellTest : public platform::headless::HeadlessDesktopTest {
protected:
    // A test may call this more than once. Display, window, collection view and data source are
    // replaced each time, while appearance, layout, the image stores and the recorded entered and
    // clicked items carry over.
    void show(MixedListData data, double scale = 2.0) {
        // With the earlier displays gone, the new one alone decides the backing scale, and the
        // expected icon widths are points times that scale.
        desktop.removeAllDisplays();
        platform::headless::DisplaySpec display;
        display.backingScaleFactor = scale;
        desktop.addDisplay(display);
        window = std::make_shared<testing::views::KeyableWindow>(Rect(0, 0, 400, 300), platform::ui::style::borderless);
        collectionView = std::make_shared<CollectionView>(Rect(0, 0, 400, 300));
        // Rows of 64 points leave room for fewer than five full rows in a view 300 points high, so
        // a list of forty has to scroll. The reuse test depends on that.
        layout->itemHeight = 64;
        window->contentView()->addSubview(collectionView);
        collectionView->setCollectionViewLayout(layout);
        // One object fills both appearance slots of the factory. A test can therefore change it
        // through the fixture and see the effect in the cells of the next show.
        dataSource = std::make_shared<ImmersiveCollectionViewDataSource>(
            std::move(data), TwoLinesWithAvatarIconCollectionViewItem::Factory{appearance, appearance}, nsImages,
            localImages, tracking.asObservable());
        // Only the item number is recorded, which is enough to identify a row because the list has
        // a single section.
        dataSource->onMouseEntered = [this](const Event&, const IndexPath& path) { entered.push_back(path.item); };
        dataSource->onItemClicked = [this](const Event&, const IndexPath& path) { clicked.push_back(path.item); };
        window->orderFront();
        // The callbacks are in place before the collection view gets its data source. settle comes
        // last because the image stores work through a concurrent scheduler, and tests read the
        // icon layers as soon as show returns.
        collectionView->setDataSource(dataSource);
        settle();
    }

    // The result is null both when the collection view has no item at that index and when the item
    // is of another class, so tests that are not sure of the row assert on it before using it.
    std::shared_ptr<TwoLinesWithAvatarIconCollectionViewItem> cell(int item) {
        return std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
            collectionView->itemAt(IndexPath::forItem(item)));
    }

    // The owner's name is built from the pid, so windowItem(1, 10, "Inbox") gives the lines
    // "Inbox" and "Owner 1". The icon is 128 pixels wide, more than any width expected below, so
    // an icon shown without scaling fails the checks.
    static MixedListDataItemRef windowItem(Pid pid, WindowID id, std::string title, bool icon = true) {
        Process owner = testing::process(pid, "Owner " + std::to_string(pid));
        if (icon) {
            owner.icon = platform::Bitmap(128, 128, 0xFF112233u, "icon");
        }
        return std::make_shared<WindowMixedListDataItem>(owner, testing::window(pid, id, std::move(title)));
    }

    std::shared_ptr<testing::views::FixedAppearance> appearance = std::make_shared<testing::views::FixedAppearance>();
    // Members are initialised in the order they are declared, so loader and scheduler must stay
    // above the two stores built from them.
    std::shared_ptr<CGImageLoader> loader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef scheduler = rx::ConcurrentDispatchQueueScheduler::make(dispatch::QoS::userInteractive);
    std::shared_ptr<FixedSizeNSImageStore> nsImages = std::make_shared<FixedSizeNSImageStore>(loader, scheduler);
    std::shared_ptr<FixedSizeLocalImageStore> localImages = std::make_shared<FixedSizeLocalImageStore>(loader, scheduler);
    // A publish subject does not replay: a value sent before a cell has subscribed is lost to it.
    // Tests therefore send values only after show.
    rx::PublishSubject<bool> tracking;
    std::shared_ptr<MixedListCollectionViewLayout> layout = std::make_shared<MixedListCollectionViewLayout>();
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<CollectionView> collectionView;
    std::shared_ptr<ImmersiveCollectionViewDataSource> dataSource;
    // Neither list is cleared by show, so a test that shows twice sees the reports of both rounds.
    std::vector<int> entered;
    std::vector<int> clicked;
};

TEST_F(SwitcherCellTest, CellsOfEachKindShowTheirTwoLinesAndAnIconAtTheScreensPixelSize) {
    Process browser = testing::process(5, "Browser");
    browser.icon = platform::Bitmap(128, 128, 0xFF445566u, "browser");
    Window page = testing::window(5, 50, "Page");
    // Without an icon file the cell has no avatar contents to load, while its second line still
    // shows the application's URL.
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator", std::nullopt,
                                    std::nullopt};
    // The three kinds stand side by side in one snapshot, so each must get its own text sources
    // and icon size: 32 points for the window and 40 for the tab, which gives 64 and 80 pixels at
    // scale 2.
    show(MixedListData{{windowItem(1, 10, "Inbox"),
                        std::make_shared<TabMixedListDataItem>(browser, page, testing::tab(5, 50, "Docs tab")),
                        std::make_shared<InstalledApplicationMixedListDataItem>(calculator, IndexRanges{{0, 4}})},
                       MixedListData::Source::root, false});

    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(cell(0)->primaryTextField->stringValue(), "Inbox");
    EXPECT_EQ(cell(0)->secondaryTextField->stringValue(), "Owner 1");
    ASSERT_TRUE(cell(0)->avatarView->layer()->contents().has_value());
    EXPECT_EQ(cell(0)->avatarView->layer()->contents()->pixelsWide(), 64) << "32 points at scale 2";

    EXPECT_EQ(cell(1)->primaryTextField->stringValue(), "Docs tab");
    EXPECT_EQ(cell(1)->secondaryTextField->stringValue(), "Browser");
    ASSERT_TRUE(cell(1)->avatarView->layer()->contents().has_value());
    EXPECT_EQ(cell(1)->avatarView->layer()->contents()->pixelsWide(), 80) << "40 points at scale 2";

    EXPECT_EQ(cell(2)->primaryTextField->stringValue(), "Calculator");
    EXPECT_EQ(cell(2)->secondaryTextField->stringValue(), "file:///Applications/Calculator.app/");
    EXPECT_FALSE(cell(2)->avatarView->layer()->contents().has_value()) << "no icon file";
}

TEST_F(SwitcherCellTest, MatchedCharactersAreUnderlinedUnlessTheMatchStyleIsNone) {
    // Both ranges start at 0 and end before 4. Index 0 is therefore a matched character, and index
    // 4, the last letter of "Inbox", is an unmatched one.
    auto item = std::make_shared<WindowMixedListDataItem>(std::make_shared<const Process>(testing::process(1, "Mail")),
                                                          testing::window(1, 10, "Inbox"),
                                                          IndexRanges{{0, 2}}, IndexRanges{{0, 3}});
    show(MixedListData{{item}, MixedListData::Source::search, false});
    auto title = cell(0)->primaryTextField->attributedStringValue();
    EXPECT_TRUE(title.attributesAtIndex(0).underlineStyle.has_value());
    EXPECT_FALSE(title.attributesAtIndex(4).underlineStyle.has_value());

    // The same item is shown again with only the match style changed, so the missing underline can
    // come from nothing else.
    appearance->matchStyle = SearchMatchStyle::none;
    show(MixedListData{{item}, MixedListData::Source::search, false});
    EXPECT_FALSE(cell(0)->primaryTextField->attributedStringValue().attributesAtIndex(0).underlineStyle.has_value());
}

TEST_F(SwitcherCellTest, OnlyWindowCellsReportHoverAfterTrackingIsOnAndSingleClicks) {
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    show(MixedListData{{windowItem(1, 10, "Inbox"), std::make_shared<InstalledApplicationMixedListDataItem>(calculator)},
                       MixedListData::Source::root, false});
    auto windowCell = cell(0);
    // Being shown is not enough to get a hover area; the cell waits for the first true from the
    // subject.
    EXPECT_EQ(windowCell->trackingArea(), nullptr);
    tracking.onNext(true);
    auto first = windowCell->trackingArea();
    ASSERT_NE(first, nullptr);
    tracking.onNext(true);
    EXPECT_NE(windowCell->trackingArea(), first) << "each true replaces the area";
    EXPECT_EQ(windowCell->view()->trackingAreas().size(), 1u) << "never two at a time";
    tracking.onNext(false);
    EXPECT_EQ(windowCell->trackingArea(), nullptr);
    EXPECT_TRUE(windowCell->view()->trackingAreas().empty());
    EXPECT_EQ(cell(1)->trackingArea(), nullptr);

    // The handlers are called directly on the cells, so neither the point {1, 1} nor the hover
    // area, which is gone by now, decides who gets the event. The number after the point is the
    // click count: 1 for the first press, 2 for the second.
    windowCell->mouseEntered(Event::mouseEvent(EventType::mouseEntered, {1, 1}, 0, window));
    windowCell->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {1, 1}, 1, window));
    windowCell->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {1, 1}, 2, window));
    cell(1)->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {1, 1}, 1, window));
    // The braces make a vector with the single element 0, the window's item number, and not an
    // empty vector.
    EXPECT_EQ(entered, std::vector<int>{0});
    EXPECT_EQ(clicked, std::vector<int>{0}) << "the second press of a double click is not reported";
}

TEST_F(SwitcherCellTest, AReusedCellComesBackWhiteEmptyAndWithoutIcon) {
    show(MixedListData{{windowItem(1, 10, "Inbox")}, MixedListData::Source::root, false});
    auto used = cell(0);
    // The cell is highlighted first so that prepareForReuse has a colour to undo. Without this
    // step, a white background afterwards would prove nothing.
    used->setHighlighted(true);
    EXPECT_EQ(used->backgroundView->layer()->backgroundColor(), TwoLinesWithAvatarIconCollectionViewItem::highlightColor());
    used->prepareForReuse();
    EXPECT_FALSE(used->isHighlighted());
    EXPECT_EQ(used->backgroundView->layer()->backgroundColor(), platform::Color::white());
    EXPECT_EQ(used->primaryTextField->stringValue(), "");
    EXPECT_EQ(used->secondaryTextField->stringValue(), "");
    EXPECT_FALSE(used->avatarView->layer()->contents().has_value());
}

// Twenty windows then twenty applications, scrolled to the end: the rows shown there are cells
// that were made for windows. An application row reports no click or hover of the window it
// showed before, and has no hover area of its own.
TEST_F(SwitcherCellTest, ACellReusedForAnotherKindKeepsNothingOfTheWindowItShowed) {
    // Items 0 to 19 are the windows and 20 to 39 the applications, so the last row, item 39, is
    // "App 19".
    MixedListData data{{}, MixedListData::Source::root, false};
    for (int i = 0; i < 20; ++i) {
        data.data.push_back(windowItem(1 + i, static_cast<WindowID>(10 + i), "Window " + std::to_string(i)));
    }
    for (int i = 0; i < 20; ++i) {
        InstalledApplication application{"file:///Applications/App" + std::to_string(i) + ".app/",
                                         "App " + std::to_string(i)};
        data.data.push_back(std::make_shared<InstalledApplicationMixedListDataItem>(application));
    }
    show(std::move(data));
    // show placed the collection view straight into the window. Here it becomes the document of a
    // scroll view, which gives it something to scroll in, and is then reloaded in its new place.
    auto scroll = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, 400, 300));
    collectionView->removeFromSuperview();
    window->contentView()->addSubview(scroll);
    scroll->setDocumentView(collectionView);
    collectionView->reloadData();
    // Tracking is switched on before the scroll, so the window cells already have hover areas when
    // they are taken for application rows. That is the state which must not carry over.
    tracking.onNext(true);
    collectionView->scrollToItems({IndexPath::forItem(39)}, platform::ui::scrollposition::nearestHorizontalEdge);
    settle();

    auto last = cell(39);
    ASSERT_NE(last, nullptr);
    // A freshly made cell would pass all the checks below without having anything to forget, so
    // the test insists on a reused one.
    ASSERT_GT(last->reuseCount(), 0) << "the last row must show a reused cell";
    EXPECT_EQ(last->primaryTextField->stringValue(), "App 19");
    EXPECT_EQ(last->trackingArea(), nullptr);
    EXPECT_TRUE(last->view()->trackingAreas().empty());
    last->mouseEntered(Event::mouseEvent(EventType::mouseEntered, {1, 1}, 0, window));
    last->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {1, 1}, 1, window));
    EXPECT_TRUE(clicked.empty()) << "a click on an application row switched to a window";
    EXPECT_TRUE(entered.empty());
    // A subscription left from the window would answer this new true with a hover area, even if
    // the old area had been removed on reuse.
    tracking.onNext(false);
    tracking.onNext(true);
    EXPECT_EQ(last->trackingArea(), nullptr) << "the window's tracking subscription ended with the reuse";
}

// Any client can set a title of a megabyte, or one character carrying 200,000 combining marks.
// A cell keeps and hands on only a bounded, one-line beginning of it.
TEST_F(SwitcherCellTest, AHugeTitleIsShownAsABoundedBeginningOnOneLine) {
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) {
        megabyte += "Report line " + std::to_string(megabyte.size()) + "\n";
    }
    // The result is 1 + 200,000 * 2 = 400,001 bytes that read as one character, so a limit counted
    // in visible characters alone would not shorten it.
    std::string marks = "e";
    for (int i = 0; i < 200000; ++i) {
        marks += "\xCC\x81";  // COMBINING ACUTE ACCENT
    }
    show(MixedListData{{windowItem(1, 10, megabyte), windowItem(2, 20, marks), windowItem(3, 30, "Plain")},
                       MixedListData::Source::root, false});
    ASSERT_NE(cell(0), nullptr);
    for (int item : {0, 1}) {
        SCOPED_TRACE(item);
        const std::string shown = cell(item)->primaryTextField->stringValue();
        EXPECT_LT(shown.size(), 64u * 1024u);
        EXPECT_EQ(shown.find('\n'), std::string::npos);
        // The comparison is with the shown size and not with the 64 KB limit, so a cell that cuts
        // the text for its field but keeps the whole title fails here.
        EXPECT_LE(cell(item)->primaryText()->string.size(), shown.size() + 3) << "the cell keeps no larger copy";
    }
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(cell(0)->primaryTextField->stringValue().rfind("Report line 0 Report line 14 ", 0), 0u)
        << "the beginning, its lines joined by spaces";
    EXPECT_EQ(cell(1)->primaryTextField->stringValue().rfind("e\xCC\x81", 0), 0u);
    EXPECT_EQ(cell(2)->primaryTextField->stringValue(), "Plain");
}

TEST_F(SwitcherCellTest, AWindowWithoutIconHasTextsAndNoAvatarAndAWindowlessViewRendersAtScaleOne) {
    show(MixedListData{{windowItem(1, 10, "Inbox", false)}, MixedListData::Source::root, false}, 1.0);
    EXPECT_EQ(cell(0)->primaryTextField->stringValue(), "Inbox");
    EXPECT_FALSE(cell(0)->avatarView->layer()->contents().has_value());

    // The second item differs by having an icon, which shows that the empty avatar above came from
    // the item and not from the scale. At scale 1 the 32 points give 32 pixels, half the width of
    // the first test.
    show(MixedListData{{windowItem(2, 20, "Draft")}, MixedListData::Source::root, false}, 1.0);
    ASSERT_TRUE(cell(0)->avatarView->layer()->contents().has_value());
    EXPECT_EQ(cell(0)->avatarView->layer()->contents()->pixelsWide(), 32);
}

TEST_F(SwitcherCellTest, AnEmptyListHasOneSectionWithoutItems) {
    show(MixedListData{{}, MixedListData::Source::root, false});
    // The section exists even without items, so asking for the item count of section 0 stays valid
    // on an empty list.
    EXPECT_EQ(collectionView->numberOfSections(), 1);
    EXPECT_EQ(collectionView->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(collectionView->visibleItems().empty());
}

}  // namespace
}  // namespace velmar
