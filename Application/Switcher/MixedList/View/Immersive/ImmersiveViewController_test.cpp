/*
 * Runs the switcher's view against a harness of fake windows and checks what a user would notice:
 * the highlighted row, the large preview, the search field and whether the window is shown. A test
 * opens a switcher with openCycle() or openPanel(), feeds it keys, search commands, mouse events
 * or preview pictures, then reads the view's state or what the harness's fakes recorded. Work that
 * arrives later is brought in with settle(), and preview sampling by moving time on with
 * advance(), so the order of these calls is part of what is tested. Several tests open more than
 * once, because one view controller serves all openings of a test.
 */
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/UI/Windows/WindowPresenter.h"

namespace velmar {
namespace {

using platform::ui::Event;
using platform::ui::IndexPath;
using Direction = MixedListViewModel::Direction;

// The harness is a member, so it is built after the headless desktop of the base class and
// destroyed before it. Tests rely on the five listed windows keeping their order: row i shows the
// window with ID 10 + i.
class ImmersiveViewTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Row i gets process 100 + i, window ID 10 + i and the title "Window i", so row 3 is window 13
    // of process 103. Tests turn a row into the ID they expect to be focused or previewed by this
    // sum. The icon colours differ in their last byte, 0x10 to 0x14.
    ImmersiveViewTest() {
        for (int i = 0; i < 5; ++i) {
            Process owner = testing::process(100 + i, "App " + std::to_string(i));
            owner.icon = platform::Bitmap(64, 64, 0xFF000010u + static_cast<std::uint32_t>(i), "icon");
            harness.fakeStore->pairs.emplace_back(owner, testing::window(100 + i, 10 + i, "Window " + std::to_string(i)));
        }
    }

    // Opens with the second row highlighted: with the five windows that is row 1, window 11, the
    // starting point most expectations count from. settle() runs before the return, so callers
    // look at the view after the opening's pending work.
    std::shared_ptr<MixedListViewModel> openCycle(InitialAction initialAction = InitialAction::nextWindow) {
        auto model = harness.makeViewModel(SwitcherType::cycle(CycleDirection::next), initialAction);
        harness.open(model);
        settle();
        return model;
    }

    // Opens without an initial action, so the highlight starts at row 0 and not at row 1 as in a
    // cycle. Calling it again replaces the view model of the same view controller.
    std::shared_ptr<MixedListViewModel> openPanel() {
        auto model = harness.makeViewModel(SwitcherType::panel(), InitialAction::none);
        harness.open(model);
        settle();
        return model;
    }

    std::set<IndexPath> selection() { return harness.viewController->mixedListCollectionView->selectionIndexPaths(); }
    // Gives -1 both for no selection and for several selected rows, so an expected row number also
    // proves that exactly one row is selected.
    int selectedItem() {
        auto paths = selection();
        return paths.size() == 1 ? paths.begin()->item : -1;
    }
    // Null when the row has no cell at the moment, as for a row outside the visible part, and also
    // when its cell is of another type. Check for null before using the result.
    std::shared_ptr<TwoLinesWithAvatarIconCollectionViewItem> cellAt(int item) {
        return std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
            harness.viewController->mixedListCollectionView->itemAt(IndexPath::forItem(item)));
    }
    // Reads the picture straight from the preview view's layer; empty means that no picture is
    // shown.
    std::optional<platform::Bitmap> previewImage() {
        return harness.viewController->imagePreviewView->layer()->contents();
    }
    // Calls the view's key handler directly, without the application's event path. An empty result
    // means the switcher consumed the key; a returned event means it is passed on.
    std::optional<Event> key(std::uint16_t keyCode) {
        return harness.viewController->handleKeyDown(Event::keyDown(keyCode, 0, harness.window));
    }
    // The cast is unchecked: it holds as long as the harness keeps a ManualImagePreviews in
    // `previews`. Replace that object with another type and this reference becomes undefined
    // behaviour.
    testing::views::ManualImagePreviews& previews() {
        return static_cast<testing::views::ManualImagePreviews&>(*harness.previews);
    }

    testing::views::SwitcherViewHarness harness;
};

TEST_F(ImmersiveViewTest, ACycleSwitcherOpensShownOnTheScreenWithTheSecondItemHighlightedAndAnnounced) {
    std::vector<std::string> highlighted;
    // Declared after `highlighted`, which the subscription captures by reference: the bag is
    // destroyed first, so the subscription ends before the vector does.
    rx::DisposeBag bag;
    harness.itemHighlightedSubject->publishSubject.asObservable()
        .subscribe([&](const ItemHighlightedSubject::HighlightEvent& event) { highlighted.push_back(event.item->title()); })
        .disposed(bag);

    // The subscription has to exist before this opening, or the announcement of the first
    // highlight would be missed. The exact comparison below also proves that row 0 is not
    // announced on the way to row 1.
    openCycle();

    EXPECT_EQ(harness.window->alphaValue(), 1.0);
    EXPECT_TRUE(harness.window->isKeyWindow());
    EXPECT_EQ(harness.window->frame(), platform::screen::mainScreen()->frame);
    EXPECT_EQ(selectedItem(), 1);
    ASSERT_NE(cellAt(1), nullptr);
    EXPECT_TRUE(cellAt(1)->isHighlighted());
    EXPECT_FALSE(cellAt(0)->isHighlighted());
    // A cycle keeps the search field in place but fully transparent; a panel shows it with alpha
    // 1.
    EXPECT_EQ(harness.viewController->searchTextField->alphaValue(), 0.0);
    EXPECT_EQ(highlighted, std::vector<std::string>{"Window 1"});
    EXPECT_EQ(harness.layout->itemHeight, 64);
}

TEST_F(ImmersiveViewTest, ArrowKeysMoveTheHighlightAndEscapeCancels) {
    struct Case {
        std::uint16_t keyCode;
        int expectedSelection;  // -1: the switcher closed
    };
    // Every case opens afresh, so the moves do not add up: from row 1, codes 126 and 123 lead to
    // 0, and 125 and 124 lead to 2. Escape, code 53, comes last and closes the switcher.
    for (const Case& c : {Case{126, 0}, Case{123, 0}, Case{125, 2}, Case{124, 2}, Case{53, -1}}) {
        SCOPED_TRACE(c.keyCode);
        openCycle();
        EXPECT_EQ(key(c.keyCode), std::nullopt) << "the switcher takes the key";
        if (c.expectedSelection >= 0) {
            EXPECT_EQ(selectedItem(), c.expectedSelection);
            EXPECT_EQ(harness.window->alphaValue(), 1.0);
        } else {
            EXPECT_TRUE(harness.viewController->shouldKeepClosed);
            // The listener is told false for a cancelled switcher; choosing an item ends with
            // true, as the search field's Return shows.
            EXPECT_EQ(harness.closeListener->calls.back(), false);
            EXPECT_EQ(harness.window->alphaValue(), 0.0);
        }
    }
}

TEST_F(ImmersiveViewTest, TheHighlightedItemIsScrolledIntoViewAndOnlyVisibleCellsAreMade) {
    // Adds windows 15 to 49 to the five of the fixture, which makes 40 rows, numbered 0 to 39,
    // more than fit into the view.
    for (int i = 5; i < 40; ++i) {
        harness.fakeStore->pairs.emplace_back(testing::process(100 + i, "App"), testing::window(100 + i, 10 + i, "More " + std::to_string(i)));
    }
    openPanel();
    auto visible = harness.viewController->mixedListCollectionView->visibleItems().size();
    EXPECT_LT(visible, 40u) << "cells only for the rows in view";
    EXPECT_EQ(cellAt(39), nullptr);
    key(126);  // up from the first item wraps to the last
    EXPECT_EQ(selectedItem(), 39);
    ASSERT_NE(cellAt(39), nullptr) << "the last row was scrolled into view";
    EXPECT_TRUE(cellAt(39)->isHighlighted());
    EXPECT_EQ(cellAt(0), nullptr) << "the first row left the view";
    // Down from row 39 wraps to row 0, whose cell was gone. The new cell has to take its highlight
    // from the current selection, since it did not exist when the highlight last changed.
    key(125);
    ASSERT_NE(cellAt(0), nullptr);
    EXPECT_TRUE(cellAt(0)->isHighlighted()) << "a cell coming back into view shows the selection";
}

// The handler must return an event it does not own, or other windows of the program would lose
// their arrow keys and Escape. Both conditions are tried apart: first a foreign window while the
// switcher is shown, then the switcher's own window after closing.
TEST_F(ImmersiveViewTest, OtherWindowsAndAHiddenSwitcherKeepTheirArrowKeysAndEscape) {
    openCycle();
    auto other = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 300, 200),
                                                        platform::ui::Window::defaultStyle());
    for (std::uint16_t code : {126, 125, 123, 124, 53}) {
        auto event = Event::keyDown(code, 0, other);
        EXPECT_TRUE(harness.viewController->handleKeyDown(event).has_value()) << code;
    }
    EXPECT_EQ(selectedItem(), 1) << "nothing moved";

    harness.windowController->close(false);
    for (std::uint16_t code : {126, 125, 53}) {
        EXPECT_TRUE(key(code).has_value()) << "a hidden switcher lets key " << code << " through";
    }
    // Keys other than the five always pass.
    openCycle();
    // The switcher is open again here, so the key passes because of its code and not because the
    // window is hidden.
    EXPECT_TRUE(key(0).has_value());
}

TEST_F(ImmersiveViewTest, TheMonitorInstalledByTheViewSeesTheApplicationsKeyEvents) {
    openCycle();
    // Goes through the application rather than through key(), so the test fails if the view never
    // installed its key monitor, even when the handler itself works.
    platform::ui::Application::shared()->sendEvent(Event::keyDown(125, 0, harness.window));
    EXPECT_EQ(selectedItem(), 2);
}

TEST_F(ImmersiveViewTest, SearchFieldCommands) {
    struct Case {
        const char* command;
        bool handled;
        int expectedSelection;  // -2: closed without setting shouldKeepClosed, -3: switched
    };
    // Each case starts at row 1 with emptied records, so the exact comparisons cover one opening.
    // A false result leaves the command to the text field: "deleteBackward:" still has to delete
    // text, and here it moves no highlight. Unlike the Escape key taken by the monitor,
    // "cancelOperation:" closes without setting shouldKeepClosed.
    for (const Case& c : {Case{"moveUp:", true, 0}, Case{"moveDown:", true, 2}, Case{"deleteBackward:", false, 1},
                          Case{"cancelOperation:", true, -2}, Case{"insertNewline:", true, -3},
                          Case{"selectAll:", false, 1}}) {
        SCOPED_TRACE(c.command);
        harness.closeListener->calls.clear();
        harness.focus->focused.clear();
        openCycle();
        platform::ui::TextView editor;
        bool handled = harness.viewController->controlDoCommandBySelector(*harness.viewController->searchTextField,
                                                                          editor, c.command);
        settle();
        EXPECT_EQ(handled, c.handled);
        if (c.expectedSelection >= 0) {
            EXPECT_EQ(selectedItem(), c.expectedSelection);
        } else if (c.expectedSelection == -2) {
            EXPECT_EQ(harness.closeListener->calls, std::vector<bool>{false});
            EXPECT_FALSE(harness.viewController->shouldKeepClosed);
        } else {
            // The list's selection closes first, then the shower closes as completed.
            EXPECT_EQ(harness.closeListener->calls, (std::vector<bool>{false, true}));
            // Row 1 is window 10 + 1 = 11, the one a cycle highlights on opening.
            EXPECT_EQ(harness.focus->focused, std::vector<WindowID>{11});
            EXPECT_TRUE(harness.windowController->actionComplete());
        }
    }
}

// The key monitor can outlive a view model, so a missing one must not crash the handlers. The
// arrow key is still consumed and Return still counts as handled, but it leaves a log line instead
// of switching.
TEST_F(ImmersiveViewTest, WithoutAViewModelKeysAreTakenAndReturnOnlyWarns) {
    openCycle();
    harness.viewController->viewModel = nullptr;
    EXPECT_EQ(key(125), std::nullopt);
    platform::ui::TextView editor;
    EXPECT_TRUE(harness.viewController->controlDoCommandBySelector(*harness.viewController->searchTextField, editor,
                                                                   "insertNewline:"));
    EXPECT_TRUE(harness.log->containsFrom("showSelectedItem(control:)", "viewModel is nil"));
}

// Without the wait for a real movement, a pointer that happens to rest over the list would steal
// the highlight as the switcher opens. The cell is fetched before the movement, so cells already
// on display must gain their tracking area too.
TEST_F(ImmersiveViewTest, HoverHighlightsOnlyAfterTheMouseMovedAndAClickSwitches) {
    openCycle();
    auto cell = cellAt(3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->trackingArea(), nullptr) << "no hover before a real movement";
    harness.windowController->mouseMoved(
        Event::mouseEvent(platform::events::EventType::mouseMoved, {10, 10}, 0, harness.window));
    ASSERT_NE(cell->trackingArea(), nullptr);
    cell->mouseEntered(
        Event::mouseEvent(platform::events::EventType::mouseEntered, {10, 10}, 0, harness.window));
    EXPECT_EQ(selectedItem(), 3);

    cell->mouseDown(
        Event::mouseEvent(platform::events::EventType::leftMouseDown, {10, 10}, 1, harness.window));
    settle();
    // The click lands on row 3, hence window 13, although the cycle opened on row 1.
    EXPECT_EQ(harness.focus->focused, std::vector<WindowID>{13});
    auto events = harness.analytics->names();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "open_item_window");
}

TEST_F(ImmersiveViewTest, ThePreviewShowsTheHighlightedWindowAndStartsOneStreamPerSamplingInterval) {
    openCycle();
    // The window highlighted as the switcher opens is followed at once, not an interval later.
    EXPECT_EQ(previews().subscriptionsOf(11), 1);
    previews().send(11, platform::Bitmap(40, 30, 0xFF00AA00u));
    settle();
    ASSERT_TRUE(previewImage().has_value());
    EXPECT_EQ(previewImage()->fillColor(), 0xFF00AA00u);
    EXPECT_TRUE(harness.viewController->noPreviewAvailableView->isHidden());

    // Four more moves within one interval: only the last window's stream is followed.
    for (int i = 0; i < 3; ++i) {
        // Starting at row 1, three steps down reach 2, 3 and 4, and the step up returns to 3.
        // Windows 12 and 14 are passed within the interval and must cost no stream; window 13 is
        // highlighted twice but gets a single one.
        key(125);
    }
    key(126);
    advance(ImmersiveViewController::previewSamplingInterval);
    settle();
    EXPECT_EQ(selectedItem(), 3);
    EXPECT_EQ(previews().subscriptionsOf(12), 0);
    EXPECT_EQ(previews().subscriptionsOf(14), 0);
    EXPECT_EQ(previews().subscriptionsOf(13), 1);
}

TEST_F(ImmersiveViewTest, AnItemWithoutPreviewClearsAtOnceAndALatePictureOfThePreviousWindowStaysAway) {
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    auto model = openCycle();
    advance(0.05);
    previews().send(11, platform::Bitmap(40, 30, 0xFF00AA00u));
    settle();
    ASSERT_TRUE(previewImage().has_value());

    // An item without a preview is highlighted.
    harness.viewController->showPreview(std::make_shared<InstalledApplicationMixedListDataItem>(calculator));
    EXPECT_FALSE(previewImage().has_value()) << "cleared at once";
    previews().send(11, platform::Bitmap(40, 30, 0xFF0000AAu));
    settle();
    EXPECT_FALSE(previewImage().has_value()) << "a late picture of the previous window does not come back";
    advance(0.05);
    previews().send(11, platform::Bitmap(40, 30, 0xFF0000ABu));
    settle();
    EXPECT_FALSE(previewImage().has_value());
    EXPECT_FALSE(harness.viewController->noPreviewAvailableView->isHidden()) << "the item says it has no preview";
}

// The selected index path is 0 before and after the search, so a preview that reacted just to a
// changed index would go on showing window 10. The one subscription to window 13 proves that the
// new item is followed.
TEST_F(ImmersiveViewTest, ANewListThatKeepsTheSelectedIndexPreviewsTheNewItem) {
    auto model = openPanel();
    advance(0.05);
    settle();
    EXPECT_EQ(selectedItem(), 0);
    EXPECT_EQ(previews().subscriptionsOf(10), 1);

    // A search puts another window first: the selection stays at index 0, the item changes.
    harness.viewController->searchTextField->setStringValue("Window 3");
    model->searchTextChanged("Window 3");
    settle();
    advance(0.05);
    settle();
    ASSERT_EQ(selectedItem(), 0);
    EXPECT_EQ(harness.viewController->dataSource()->mixedListData().data.front()->title(), "Window 3");
    EXPECT_EQ(previews().subscriptionsOf(13), 1) << "the new item at index 0 is previewed";
    EXPECT_TRUE(cellAt(0)->isHighlighted());
}

TEST_F(ImmersiveViewTest, HidingStopsThePreviewAndKeepsItsLastPicture) {
    openCycle();
    advance(0.05);
    previews().send(11, platform::Bitmap(40, 30, 0xFF00AA00u));
    settle();
    harness.windowController->close(true);
    // Sent after closing in another colour, so the comparison below tells the kept picture
    // 0xFF00AA00 from a late one.
    previews().send(11, platform::Bitmap(40, 30, 0xFF0000AAu));
    settle();
    ASSERT_TRUE(previewImage().has_value());
    EXPECT_EQ(previewImage()->fillColor(), 0xFF00AA00u);
}

// Each picture the preview shows is handed to the display to make ready for drawing as it comes: the
// frame that would draw it may not come before the switcher hides (a quick switch), and its next
// showing opens with it. No picture, nothing to make ready.
TEST_F(ImmersiveViewTest, EachPreviewPictureIsMadeReadyForDrawingAsItComes) {
    struct Recorder : platform::ui::WindowPresenter {
        void windowsDidChange() override {}
        void prepareDrawing(const std::shared_ptr<platform::ui::Window>& window) override { prepared.push_back(window); }
        std::vector<std::shared_ptr<platform::ui::Window>> prepared;
    };
    auto recorder = std::make_shared<Recorder>();
    platform::ui::setWindowPresenter(recorder);
    // Takes the presenter away in a destructor, so that it also goes when an ASSERT leaves the
    // test early; otherwise the recorder would stay installed for later tests.
    struct Removed {
        ~Removed() { platform::ui::setWindowPresenter(nullptr); }
    } removed;
    InstalledApplication calculator{"file:///Applications/Calculator.app/", "Calculator"};
    openCycle();
    advance(0.05);
    // Drops what the opening itself recorded, so the count of 1 belongs to the picture sent next.
    // It must still be 1 after the preview is cleared.
    recorder->prepared.clear();
    previews().send(11, platform::Bitmap(40, 30, 0xFF00AA00u));
    settle();
    ASSERT_EQ(recorder->prepared.size(), 1u);
    EXPECT_EQ(recorder->prepared.front(), harness.window);
    harness.viewController->showPreview(std::make_shared<InstalledApplicationMixedListDataItem>(calculator));
    advance(0.05);
    settle();
    EXPECT_EQ(recorder->prepared.size(), 1u);
}

TEST_F(ImmersiveViewTest, ACycleWithNothingToListStaysClosedButStillAsksForTabs) {
    harness.fakeStore->pairs.clear();
    int tabRequests = 0;
    rx::DisposeBag bag;
    harness.tabsUpdateRequestObserver->observable().subscribe([&](const rx::Unit&) { ++tabRequests; }).disposed(bag);
    // Taken before the opening, as the count belongs to the shared application and need not start
    // at 0. An unchanged count shows that the empty cycle did not bring the program to the front.
    int activations = platform::ui::Application::shared()->activationCount();
    openCycle();
    EXPECT_TRUE(harness.viewController->shouldKeepClosed);
    EXPECT_FALSE(harness.window->isVisible());
    EXPECT_EQ(platform::ui::Application::shared()->activationCount(), activations);
    EXPECT_EQ(tabRequests, 1);
}

TEST_F(ImmersiveViewTest, TwoOpeningsInARowEndTheFirstOnesBindings) {
    auto first = openPanel();
    harness.viewController->searchTextField->setStringValue("something");
    auto second = openPanel();
    EXPECT_EQ(harness.viewController->searchTextField->stringValue(), "");
    harness.viewController->searchTextField->setStringValue("typed");
    // The first view model's clear request no longer reaches the field.
    first->drillUp("");
    EXPECT_EQ(harness.viewController->searchTextField->stringValue(), "typed");
    EXPECT_EQ(harness.viewController->searchTextField->alphaValue(), 1.0);
}

TEST_F(ImmersiveViewTest, LoadingWithoutAViewModelKeepsTheListAndStillTimesItself) {
    openCycle();
    // `auto` copies the shared pointer although the getter returns a reference, so the later
    // comparison is with the old data source and not with the member itself.
    auto shown = harness.viewController->dataSource();
    harness.viewController->viewModel = nullptr;
    harness.log->clear();
    harness.viewController->loadData();
    EXPECT_EQ(harness.viewController->dataSource(), shown) << "no new list";
    EXPECT_TRUE(harness.log->containsFrom("record", "loadData: Called viewLoaded()"));
    EXPECT_FALSE(harness.log->contains(logging::Level::debug, "created dataSource with"));
    // "loadDate" is spelled as the view logs it; the two texts have to change together.
    EXPECT_TRUE(harness.log->containsFrom("loadData()", "showSwitcherTimer viewController.loadDate(): "));
}

TEST_F(ImmersiveViewTest, EachListLogsItsDataSourceAndOnlyTheFirstItsTime) {
    harness.log->clear();
    auto model = openPanel();
    model->searchTextChanged("Window 2");
    settle();
    model->searchTextChanged("");
    settle();
    auto lines = harness.log->messages(logging::Level::debug);
    auto count = [&](const std::string& prefix) {
        // Counts the lines that start with the prefix: rfind with position 0 can match only at the
        // beginning.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("Time for first result: "), 1);
    // The prefix includes the item count, so the search results are counted as well only because
    // they still hold five items. The bound is a minimum, as further lists may be made in between.
    EXPECT_GE(count("created dataSource with 5 items"), 3) << "the root list, the results, the root list again";
}

TEST_F(ImmersiveViewTest, TheSizeModeIsAppliedOnlyWhenItChanged) {
    harness.appearance->sizeMode = SizeMode::relative(0.5, 0.5);
    openCycle();
    auto constraints = harness.viewController->sizeModeConstraints();
    ASSERT_EQ(constraints.size(), 4u);
    EXPECT_EQ(constraints[2]->multiplier(), 0.5);
    EXPECT_EQ(harness.viewController->wrapperView->layer()->cornerRadius(), 5);
    EXPECT_EQ(harness.viewController->wrapperView->layer()->borderWidth(), 1);
    EXPECT_EQ(harness.viewController->wrapperView->frame().width(), harness.window->frame().width() / 2);

    openCycle();
    // Compares the shared pointers, so the very same constraint objects must still be in place;
    // new ones with equal values would fail. The copy taken above keeps the old objects alive for
    // this and for the fullscreen check.
    EXPECT_EQ(harness.viewController->sizeModeConstraints(), constraints) << "the same mode installs nothing";

    harness.appearance->sizeMode = SizeMode::fullscreen();
    openCycle();
    auto full = harness.viewController->sizeModeConstraints();
    ASSERT_EQ(full.size(), 4u);
    EXPECT_NE(full, constraints);
    EXPECT_EQ(full[0]->firstAttribute(), platform::ui::LayoutAttribute::top);
    EXPECT_EQ(harness.viewController->wrapperView->layer()->cornerRadius(), 0);
    EXPECT_EQ(harness.viewController->wrapperView->frame(), harness.viewController->view()->bounds());
}

}  // namespace
}  // namespace velmar
