/*
 * Tests the tab view through events sent to the application, so that clicks and keys take the
 * route by window and focus that they take in a program. Each test gets a new window with a
 * container, and in it a tab view of three pages. The container counts clicks that the tab view
 * passes on, and the delegate writes its calls down in order, so that a test can check both what
 * happened and what did not. The key cases are rows of a table, each run as a test of its own.
 */
#include "Platform/UI/Views/TabView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace keys = events::keys;

// Writes down what the tab view asks and tells, and refuses the page it is told to refuse.
class RecordingTabViewDelegate : public TabViewDelegate {
public:
    bool tabViewShouldSelect(TabView&, const std::shared_ptr<TabViewItem>& item) override {
        // Written down before the answer, so that a refused page still leaves its "should" entry.
        calls.push_back("should " + item->label());
        return item->label() != refused;
    }
    void tabViewWillSelect(TabView&, const std::shared_ptr<TabViewItem>& item) override {
        calls.push_back("will " + item->label());
    }
    void tabViewDidSelect(TabView&, const std::shared_ptr<TabViewItem>& item) override {
        calls.push_back("did " + item->label());
    }

    std::string refused;
    std::vector<std::string> calls;
};

// A view that takes the focus on a click, and one that notes the clicks that reach it.
class FocusableView : public View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
};

class ClickNotingView : public View {
public:
    using View::View;
    // Does not call the base class, so a click ends here and is counted once.
    void mouseDown(const Event&) override { ++clicks; }
    int clicks = 0;
};

// A key window holding a tab view of three pages (About, Appearance, Advanced) inside a view that
// notes the clicks the tab view passes on.
class TabViewTest : public UIKitTest {
protected:
    TabViewTest() {
        app->activate(true);
        window->contentView()->addSubview(container);
        container->addSubview(tabs);
        for (const char* label : {"About", "Appearance", "Advanced"}) {
            auto item = std::make_shared<TabViewItem>(label);
            item->setLabel(label);
            item->setView(std::make_shared<View>());
            tabs->addTabViewItem(item);
        }
        // The view sits on the last page, so it is in the window only while Advanced is selected.
        tabs->tabViewItemAt(2)->view()->addSubview(focusable);
        // Set after the pages are added, so that the automatic selection of About leaves no calls
        // in the record.
        tabs->setDelegate(delegate);
        window->makeKeyAndOrderFront();
    }

    void click(Point inTabView) {
        // Tests give points in the tab view's coordinates, while events carry window coordinates.
        Point location = tabs->convertToWindow(inTabView);
        app->sendEvent(Event::mouseEvent(events::EventType::leftMouseDown, location, 1, window));
        app->sendEvent(Event::mouseEvent(events::EventType::leftMouseUp, location, 1, window));
    }
    void clickTab(std::size_t index) {
        Rect tab = tabs->tabRect(index);
        click({tab.midX(), tab.midY()});
    }
    void press(events::KeyCode key, ModifierFlags flags = 0) {
        app->sendEvent(Event::keyDown(key, flags, window));
    }
    int selected() const { return tabs->indexOfTabViewItem(tabs->selectedTabViewItem()); }
    // Goes by the view tree and not by the selection, so a selection that changed without its view
    // being swapped would be noticed.
    std::shared_ptr<View> shownPage() const {
        for (const auto& item : tabs->tabViewItems()) {
            if (item->view()->superview() == tabs) {
                return item->view();
            }
        }
        return nullptr;
    }

    std::shared_ptr<Window> window =
        std::make_shared<Window>(Rect(100, 100, 480, 320), Window::defaultStyle());
    std::shared_ptr<ClickNotingView> container = std::make_shared<ClickNotingView>(Rect(0, 0, 480, 320));
    // With this size the tab bar covers y from 256 to 280 and the page covers 0 to 256.
    std::shared_ptr<TabView> tabs = std::make_shared<TabView>(Rect(20, 20, 440, 280));
    std::shared_ptr<FocusableView> focusable = std::make_shared<FocusableView>(Rect(10, 10, 100, 24));
    // The fixture has to own the delegate, because the tab view holds it only weakly.
    std::shared_ptr<RecordingTabViewDelegate> delegate = std::make_shared<RecordingTabViewDelegate>();
};

TEST_F(TabViewTest, TheTabsLieSideBySideCentredAlongTheTopEachWiderForALongerLabel) {
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < 3; ++i) {
        rects.push_back(tabs->tabRect(i));
        EXPECT_EQ(rects[i].minY(), 280 - TabView::tabBarHeight);
        EXPECT_EQ(rects[i].maxY(), 280);
        // A lower limit and not the exact width: the code allows 7.5 a character plus padding. The
        // labels are ASCII, so size() counts characters.
        EXPECT_GE(rects[i].width(), 7.0 * tabs->tabViewItemAt(i)->label().size()) << "room for the label";
    }
    EXPECT_EQ(rects[0].maxX(), rects[1].minX());
    EXPECT_EQ(rects[1].maxX(), rects[2].minX());
    // The space left of the first tab equals that right of the last, here 91.75 on both sides.
    EXPECT_DOUBLE_EQ(rects[0].minX(), 440 - rects[2].maxX()) << "centred";
    EXPECT_GT(rects[1].width(), rects[0].width()) << "Appearance is longer than About";
    // Index 3 is one past the last page.
    EXPECT_TRUE(tabs->tabRect(3).isEmpty());
    EXPECT_EQ(tabs->indexOfTabAt({rects[1].midX(), rects[1].midY()}), 1);
    EXPECT_EQ(tabs->indexOfTabAt({rects[0].minX() - 2, rects[0].midY()}), -1) << "beside the tabs";

    // The page fills the rest.
    EXPECT_EQ(tabs->contentRect(), Rect(0, 0, 440, 280 - TabView::tabBarHeight));
    EXPECT_EQ(shownPage()->frame(), tabs->contentRect());
}

TEST_F(TabViewTest, AClickOnEachTabShowsItsPageThroughTheDelegateAndFocusesTheTabs) {
    // Starting from page 0, each index differs from the one before, so each click really changes
    // the page. The last one leaves page 2 selected for the repeated click below.
    for (std::size_t index : {2u, 0u, 1u, 2u}) {
        SCOPED_TRACE(index);
        delegate->calls.clear();
        auto item = tabs->tabViewItemAt(index);
        clickTab(index);
        EXPECT_EQ(selected(), static_cast<int>(index));
        EXPECT_EQ(shownPage(), item->view()) << "only the selected page is in the tab view";
        EXPECT_THAT(delegate->calls,
                    ElementsAre("should " + item->label(), "will " + item->label(), "did " + item->label()));
        EXPECT_EQ(window->firstResponder(), tabs);
    }
    EXPECT_EQ(container->clicks, 0) << "a click on a tab goes no further";

    // The selected tab again: nothing to ask.
    delegate->calls.clear();
    clickTab(2);
    EXPECT_THAT(delegate->calls, IsEmpty());
}

TEST_F(TabViewTest, APageTheDelegateRefusesIsNotShown) {
    delegate->refused = "Advanced";
    clickTab(2);
    EXPECT_EQ(selected(), 0);
    EXPECT_THAT(delegate->calls, ElementsAre("should Advanced"));
    // The step back from page 0 wraps to page 2, so this key asks for the same refused page.
    press(keys::tab, modifiers::control | modifiers::shift);  // round to Advanced: refused as well
    EXPECT_EQ(selected(), 0);
}

TEST_F(TabViewTest, AClickBesideTheTabsOrOnThePageIsPassedOn) {
    Rect first = tabs->tabRect(0);
    // Still at the height of the bar, so it reaches the tab view itself, which finds no tab there.
    click({first.minX() - 5, first.midY()});
    // This point lies on the page, below the bar, and the click has to climb from the page's view
    // through the tab view to the container.
    click({100, 100});
    EXPECT_EQ(selected(), 0);
    EXPECT_THAT(delegate->calls, IsEmpty());
    EXPECT_EQ(container->clicks, 2);
}

// One row of the key table: the page selected at first, the focus, the key with its modifiers, and
// the page expected afterwards.
struct TabKeyCase {
    std::string name;
    int from;
    // Who holds the focus when the key is pressed: the tab view, a view on the page, or nobody.
    enum class Focus { tabs, page, none } focus;
    events::KeyCode key;
    ModifierFlags flags;
    int to;

    // GoogleTest finds this function by its name and prints the case by it in place of raw bytes.
    friend void PrintTo(const TabKeyCase& c, std::ostream* os) { *os << c.name; }
};

class TabViewKeyTest : public TabViewTest, public ::testing::WithParamInterface<TabKeyCase> {};

TEST_P(TabViewKeyTest, MovesToTheExpectedPage) {
    const auto& c = GetParam();
    // This may itself call the delegate, which is why the record is cleared before the key is
    // pressed.
    tabs->selectTabViewItemAt(static_cast<std::size_t>(c.from));
    if (c.focus == TabKeyCase::Focus::tabs) {
        ASSERT_TRUE(window->makeFirstResponder(tabs));
    } else if (c.focus == TabKeyCase::Focus::page) {
        // On another page the focusable view would not be in the window, and the case would test
        // nothing.
        ASSERT_EQ(c.from, 2) << "the focusable view is on the last page";
        ASSERT_TRUE(window->makeFirstResponder(focusable));
    }
    delegate->calls.clear();
    press(c.key, c.flags);
    EXPECT_EQ(selected(), c.to);
    if (c.to != c.from) {
        EXPECT_EQ(delegate->calls.back(),
                  "did " + tabs->tabViewItemAt(static_cast<std::size_t>(c.to))->label());
    } else {
        // A key that leads nowhere must not even ask the delegate: an arrow at the end stops in
        // selectNeighbour before any selection is tried.
        EXPECT_THAT(delegate->calls, IsEmpty());
    }
}

using Focus = TabKeyCase::Focus;
constexpr ModifierFlags kControl = modifiers::control;
constexpr ModifierFlags kControlShift = modifiers::control | modifiers::shift;

// The arrows stop at both ends while Control-Tab goes round, so the end pages appear with both
// kinds of key. The last argument turns the row's name into part of the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    TabViewKeyTest,
    ::testing::Values(
        TabKeyCase{"RightArrowMovesOn", 0, Focus::tabs, keys::rightArrow, 0, 1},
        TabKeyCase{"LeftArrowMovesBack", 1, Focus::tabs, keys::leftArrow, 0, 0},
        TabKeyCase{"RightArrowStopsAtTheLastTab", 2, Focus::tabs, keys::rightArrow, 0, 2},
        TabKeyCase{"LeftArrowStopsAtTheFirstTab", 0, Focus::tabs, keys::leftArrow, 0, 0},
        TabKeyCase{"ArrowsWithoutTheFocusDoNothing", 0, Focus::none, keys::rightArrow, 0, 0},
        TabKeyCase{"ControlTabMovesOn", 0, Focus::none, keys::tab, kControl, 1},
        TabKeyCase{"ControlTabGoesRoundFromTheLast", 2, Focus::tabs, keys::tab, kControl, 0},
        TabKeyCase{"ControlShiftTabMovesBack", 1, Focus::none, keys::tab, kControlShift, 0},
        TabKeyCase{"ControlShiftTabGoesRoundFromTheFirst", 0, Focus::tabs, keys::tab, kControlShift, 2},
        TabKeyCase{"ControlTabFromAViewOnThePage", 2, Focus::page, keys::tab, kControl, 0},
        TabKeyCase{"CommandTabIsNotTheTabViews", 0, Focus::tabs, keys::tab, modifiers::command, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(TabViewTest, ATabViewWithoutTabsTakesNoClickFocusOrKey) {
    tabs->setTabViewType(TabViewType::noTabsNoBorder);
    EXPECT_EQ(tabs->contentRect(), tabs->bounds());
    EXPECT_EQ(shownPage()->frame(), tabs->bounds()) << "the page takes the tabs' room";
    EXPECT_TRUE(tabs->tabRect(0).isEmpty());
    EXPECT_FALSE(tabs->acceptsFirstResponder());
    EXPECT_FALSE(tabs->canBecomeKeyView());

    auto page = shownPage();
    // A page filling the whole view would take the click itself. With the strip bare, the click at
    // y 270 lands on the tab view, at a point where the Appearance tab (x from 157.25 to 260.25)
    // would be if tabs were shown.
    page->setFrame(Rect(0, 0, 440, 200));  // leaves the top strip bare, where tabs would be
    click({220, 270});
    press(keys::tab, kControl);
    EXPECT_EQ(selected(), 0);
    EXPECT_THAT(delegate->calls, IsEmpty());
    // The one click went past the tab view to the container.
    EXPECT_EQ(container->clicks, 1);
}

}  // namespace
}  // namespace platform::ui
