/*
 * Drives real rows through a collection view on a headless desktop, from list data to the texts,
 * colours and layer contents that end up on screen. show builds the window, the data source and
 * its stores and lets pending work settle; a test then fetches a row by type and acts on it. Icon
 * renders are held back by a fake store, so a test decides when and in which order they arrive.
 * Double clicks are collected by a recording delegate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Application/Switcher/MixedList/View/MixedListCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace velmar {
namespace {

using platform::Rect;
using platform::events::EventType;
using platform::ui::CollectionView;
using platform::ui::Event;
using platform::ui::IndexPath;

// Records every report in order, so a test can check both how often a row was reported and which
// one it was.
class DoubleClicks final : public MixedListCollectionViewItemDelegate {
public:
    void itemDoubleClicked(MixedListCollectionViewItem& item) override { rows.push_back(&item); }
    // Raw pointers, compared for identity; they do not keep a row alive.
    std::vector<MixedListCollectionViewItem*> rows;
};

// Icon renders that finish when and in the order the test says.
class HeldIcons final : public NSImageStore {
public:
    // Hands back a result that stays open until finish is called. The bitmap prepared for it has
    // the requested size and the source's fill colour, so a test can read from a layer which
    // request filled it and at what size.
    rx::Single<std::optional<platform::Bitmap>> image(const platform::Bitmap& icon,
                                                      double width,
                                                      double height) override {
        auto subject = std::make_shared<rx::PublishSubject<std::optional<platform::Bitmap>>>();
        pending.push_back(
            {subject, platform::Bitmap(static_cast<int>(width), static_cast<int>(height), icon.fillColor())});
        // A subject does not complete by itself, while a single needs exactly one element and a
        // completion; take(1) supplies the completion after the first bitmap.
        return subject->asObservable().take(1).asSingle();
    }
    // The index is the order of the requests, counted from 0; an index never requested throws.
    void finish(std::size_t index) { pending.at(index).first->onNext(pending.at(index).second); }
    std::vector<
        std::pair<std::shared_ptr<rx::PublishSubject<std::optional<platform::Bitmap>>>, platform::Bitmap>>
        pending;
};

// Owns everything a row needs to live through the test, including the delegate, which rows refer
// to only weakly.
class ListRowsTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Call once the test's data is ready; the rows exist when it returns, but their held icons are
    // still pending.
    void show(MixedListData data) {
        window = std::make_shared<testing::views::KeyableWindow>(Rect(0, 0, 400, 300), platform::ui::style::borderless);
        collectionView = std::make_shared<CollectionView>(Rect(0, 0, 400, 300));
        window->contentView()->addSubview(collectionView);
        collectionView->setCollectionViewLayout(std::make_shared<MixedListCollectionViewLayout>());
        StringAttributer standard{appearance, std::make_shared<StandardMatchAttributesGetter>(), appearance};
        StringAttributer highlighted{appearance, std::make_shared<HighlightedMatchAttributesGetter>(), appearance};
        // The first and third row stores render through the held icons. The middle one gets a real
        // local image store, so its icons do not appear among the pending requests.
        factory = MixedListCollectionViewDataSource::Factory{
            {},
            {standard, highlighted, icons, appearance},
            {standard, highlighted, std::make_shared<FixedSizeLocalImageStore>(loader, scheduler), appearance},
            {standard, highlighted, icons, appearance},
            loader,
            scheduler};
        dataSource = factory.make(std::move(data));
        // Set before the data source is attached, since attaching is what leads to rows being
        // made.
        dataSource->mixedListCollectionViewItemDelegate = clicks;
        window->orderFront();
        collectionView->setDataSource(dataSource);
        settle();
    }
    // Gives null both when there is no item at the index and when the item is of another class, so
    // a non-null result also proves the row's kind.
    template <class Row>
    std::shared_ptr<Row> row(int item) {
        return std::dynamic_pointer_cast<Row>(collectionView->itemAt(IndexPath::forItem(item)));
    }
    // A window row owned by a process named Mail. The icon is a plain 32 by 32 bitmap, larger than
    // the row's 24 point icon view, so a render at the wrong size is noticeable.
    static MixedListDataItemRef windowItem(std::uint32_t iconColour, std::string title,
                                           std::optional<IndexRanges> titleMatches = std::nullopt) {
        Process owner = testing::process(1, "Mail");
        owner.icon = platform::Bitmap(32, 32, iconColour);
        return std::make_shared<WindowMixedListDataItem>(std::make_shared<const Process>(owner),
                                                         testing::window(1, 10, std::move(title)), std::nullopt,
                                                         std::move(titleMatches));
    }

    std::shared_ptr<testing::views::FixedAppearance> appearance = std::make_shared<testing::views::FixedAppearance>();
    std::shared_ptr<CGImageLoader> loader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("imageLoaderScheduler");
    std::shared_ptr<HeldIcons> icons = std::make_shared<HeldIcons>();
    std::shared_ptr<DoubleClicks> clicks = std::make_shared<DoubleClicks>();
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<CollectionView> collectionView;
    MixedListCollectionViewDataSource::Factory factory;
    std::shared_ptr<MixedListCollectionViewDataSource> dataSource;
};

// One list with a window, an application and a tab, in that order, so rows 0, 1 and 2 must each be
// of a different class and show their own texts.
TEST_F(ListRowsTest, EachKindGetsItsRowAndAnUnknownKindAPlainItem) {
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    Process browser = testing::process(2, "Browser");
    show(MixedListData{{windowItem(0xFF0000FFu, "Inbox"), std::make_shared<InstalledApplicationMixedListDataItem>(calculator),
                        std::make_shared<TabMixedListDataItem>(browser, testing::window(2, 20, "Page"),
                                                               testing::tab(2, 20, "Docs"))},
                       MixedListData::Source::root, false});
    ASSERT_NE(row<WindowMixedListCollectionViewItem>(0), nullptr);
    EXPECT_EQ(row<WindowMixedListCollectionViewItem>(0)->windowTitleTextField->stringValue(), "Inbox");
    EXPECT_EQ(row<WindowMixedListCollectionViewItem>(0)->processNameTextField->stringValue(), "Mail");
    ASSERT_NE(row<InstalledApplicationMixedListCollectionViewItem>(1), nullptr);
    EXPECT_EQ(row<InstalledApplicationMixedListCollectionViewItem>(1)->applicationNameTextField->stringValue(), "Calculator");
    ASSERT_NE(row<TabMixedListCollectionViewItem>(2), nullptr);
    EXPECT_EQ(row<TabMixedListCollectionViewItem>(2)->tabTitleTextField->stringValue(), "Docs");
    // An index the list does not hold gets a plain item, not a row read out of bounds.
    auto plain = dataSource->itemForRepresentedObjectAt(*collectionView, IndexPath::forItem(3));
    EXPECT_EQ(std::dynamic_pointer_cast<MixedListCollectionViewItem>(plain), nullptr);
    // The section number is not consulted: even section 7 reports the three items of the list.
    EXPECT_EQ(dataSource->numberOfItemsInSection(*collectionView, 7), 3);
}

// Goes through highlight on and off, checking the box, the text colour and the underline of the
// matched characters each time.
TEST_F(ListRowsTest, HighlightingShowsTheBoxAndRendersWhiteTextsWithoutReloadingTheIcon) {
    show(MixedListData{{windowItem(0xFF0000FFu, "Inbox", IndexRanges{{0, 2}})}, MixedListData::Source::search, false});
    auto window = row<WindowMixedListCollectionViewItem>(0);
    // Counted after show, as the first display has already asked for the icon; the highlight must
    // not add to it.
    std::size_t iconRequests = icons->pending.size();
    window->setHighlighted(true);
    EXPECT_FALSE(window->highlightBox->isHidden());
    EXPECT_EQ(window->windowTitleTextField->textColor(), platform::Color::white());
    // Character 0 lies in the match passed above, so it carries the underline of the highlighted
    // attributer.
    EXPECT_EQ(window->windowTitleTextField->attributedStringValue().attributesAtIndex(0).underlineColor,
              platform::Color::white());
    EXPECT_EQ(icons->pending.size(), iconRequests) << "the icon is not asked for again";

    // Changed before the highlight is removed, because a row reads the theme when it renders.
    // Black then proves that the theme decides the colour of a row without highlight.
    appearance->theme = Theme::light;
    window->setHighlighted(false);
    EXPECT_TRUE(window->highlightBox->isHidden());
    EXPECT_EQ(window->windowTitleTextField->textColor(), platform::Color::black());
    EXPECT_EQ(window->windowTitleTextField->attributedStringValue().attributesAtIndex(0).underlineColor,
              platform::Color::black());
}

// Rows are reused for other items, so a slow render for the previous item must not land on the new
// one.
TEST_F(ListRowsTest, ARowRefilledWhileItsPreviousIconLoadsShowsOnlyTheNewIcon) {
    show(MixedListData{{windowItem(0xFF0000FFu, "Inbox")}, MixedListData::Source::root, false});
    auto window = row<WindowMixedListCollectionViewItem>(0);
    // The second request; the first came from show and is still unfinished.
    window->setProcessIcon(platform::Bitmap(32, 32, 0xFF00FF00u));
    ASSERT_EQ(icons->pending.size(), 2u);
    // The newer render finishes first and the older one last, the order in which the old icon
    // would replace the new one if its subscription had survived the refill.
    icons->finish(1);
    icons->finish(0);
    settle();
    auto contents = window->processIconLayer->layer()->contents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->fillColor(), 0xFF00FF00u);
    // The icon view is 24 points wide, so the request was made for that size and not for the 32
    // pixels of the source bitmap.
    EXPECT_EQ(contents->pixelsWide(), 24) << "the layer's own pixel size";

    // Without an icon the layer is emptied at once, with no render to wait for, so the check
    // follows directly without settling.
    window->setProcessIcon(std::nullopt);
    EXPECT_FALSE(window->processIconLayer->layer()->contents());
}

// Sends the three presses of a triple click, with counts 1, 2 and 3. Only the second may reach the
// delegate.
TEST_F(ListRowsTest, ADoubleClickIsReportedOnceAfterTheCollectionViewsHandling) {
    show(MixedListData{{windowItem(0xFF0000FFu, "Inbox")}, MixedListData::Source::root, false});
    auto window = row<WindowMixedListCollectionViewItem>(0);
    // The local row hides the fixture's member of the same name, hence the explicit this for the
    // window of the event.
    window->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {5, 5}, 1, this->window));
    window->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {5, 5}, 2, this->window));
    window->mouseDown(Event::mouseEvent(EventType::leftMouseDown, {5, 5}, 3, this->window));
    ASSERT_EQ(clicks->rows.size(), 1u);
    // The reported item must be the clicked row itself.
    EXPECT_EQ(clicks->rows[0], window.get());
}

}  // namespace
}  // namespace velmar
