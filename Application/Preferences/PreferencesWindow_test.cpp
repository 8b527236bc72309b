// The preferences window on the composed application: one window per raiser, floating and following
// the theme; start at login read afresh from the login items each time it is shown, switched from
// its checkbox with its events and its feedback request; every page reached by a click on its tab
// and by the keyboard alone; the appearance pane's size controls; and a user changing the cycle
// hotkey, the switcher's size and start at login through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Preferences/AppearanceViewController.h"
#include "Application/Preferences/DIPreferencesRaiser.h"
#include "Application/Preferences/PreferencesViewController.h"
#include "Application/Preferences/PreferencesWindowController.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Theme/SetsTheme.h"
#include "Application/Theme/SizeModeController.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Events/KeyClaims.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

using platform::ui::Appearance;
using platform::ui::Application;
namespace controlstate = platform::ui::controlstate;
namespace keys = platform::events::keys;

using hotkey::testing::kCommand;
using hotkey::testing::kControl;
using hotkey::testing::kOption;
using hotkey::testing::kShift;

// Drives the real composed application through its status menu, and looks at the same objects the
// application uses by resolving them from its containers.
class PreferencesWindowTest : public testing::ShellTest {
protected:
    // The application composed and launched with window tracking running (not a first launch).
    void launchTracking() {
        // The flag has to be stored before composing and launching, so that this start does not
        // count as a first launch.
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        compose();
        launch();
    }
    void choosePreferences() { chooseFromStatusMenu("preferencesSelected:"); }
    // Gives null if the status menu holds some other kind of raiser.
    std::shared_ptr<DIPreferencesRaiser> raiser() {
        return std::dynamic_pointer_cast<DIPreferencesRaiser>(delegate->statusMenu()->preferencesRaiser);
    }
    // The controller has container scope, so this returns the very one that raise() shows. Asking
    // before the first raise builds the child container at that point.
    std::shared_ptr<PreferencesWindowController> windowController() {
        return raiser()->assembler().resolver().resolve<PreferencesWindowController>();
    }
    std::shared_ptr<platform::ui::Window> window() { return windowController()->window(); }
    PreferencesViewController& preferences() { return *windowController()->preferencesViewController; }
    // The pane is put into its tab when the preferences view loads, so the window must have been
    // opened first. Loading the pane's own view is what connects its outlets.
    AppearanceViewController& appearancePane() {
        auto pane = std::dynamic_pointer_cast<AppearanceViewController>(
            preferences().appearanceTabViewItem->viewController());
        EXPECT_NE(pane, nullptr);
        (void)pane->view();  // loaded as the tab shows it
        return *pane;
    }
    // Selects through the tab view directly, without a click; PreferencesPagesTest covers the
    // route by mouse and keyboard.
    void showTab(const std::shared_ptr<platform::ui::TabViewItem>& item) {
        item->tabView()->selectTabViewItem(item);
        settle();
    }
    // Closes the window the user's way and opens it again from the menu.
    void reopen() {
        window()->performClose();
        settle();
        choosePreferences();
    }

    std::shared_ptr<StartupManager> startupManager() {
        return delegate->assembler().resolver().resolve<StartupManager>();
    }
    bool inLoginItems() { return startupManager()->isStartAtLoginEnabled(); }
    // Counts exact names among the events the recording tracker has seen since the test began.
    long eventCount(const std::string& name) {
        auto names = target->analytics->names();
        return std::count(names.begin(), names.end(), name);
    }
    bool requestShown() { return !preferences().startAtLoginDisabledFeedbackRequestView->isHidden(); }
    // The size mode as the next start of the program reads it.
    SizeMode storedSizeMode() { return SizeModeController(platform::UserDefaults::standard()).getSizeMode(); }
};

// Opens the window, closes it, deactivates the application and opens it again. The second raise
// must bring back the same window object, make it key and reactivate the application.
TEST_F(PreferencesWindowTest, EveryRaiseShowsTheOneFloatingWindowInFrontAndActivatesTheApplication) {
    launchTracking();
    choosePreferences();
    auto first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Preferences");
    EXPECT_EQ(first->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Application::shared()->keyWindow(), first);
    first->performClose();
    // Without this the application could still be active from the first raise, and the later
    // isActive check would prove nothing.
    Application::shared()->deactivate();
    settle();
    EXPECT_FALSE(first->isVisible());

    choosePreferences();
    EXPECT_EQ(window(), first) << "the same window, not a second one";
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(Application::shared()->isActive());
    EXPECT_EQ(Application::shared()->keyWindow(), first);

    // Any item leads to the tab view that holds all three. The positions checked are the order in
    // which the nib adds them.
    auto tabs = preferences().advancedTabViewItem->tabView();
    ASSERT_EQ(tabs->numberOfTabViewItems(), 3u);
    EXPECT_EQ(tabs->tabViewItemAt(0), preferences().aboutTabViewItem.get());
    EXPECT_EQ(tabs->tabViewItemAt(1), preferences().appearanceTabViewItem.get());
    EXPECT_NE(std::dynamic_pointer_cast<AppearanceViewController>(
                  preferences().appearanceTabViewItem->viewController()),
              nullptr);
}

// Sets the theme through the application's root container and watches the window, whose observer
// is resolved in the child container, so it also shows that both work on the same theme.
TEST_F(PreferencesWindowTest, TheWindowFollowsTheThemeAtOnce) {
    launchTracking();
    choosePreferences();
    // No theme has been stored, so this is the default.
    EXPECT_EQ(window()->appearance(), Appearance::vibrantLight());
    auto setsTheme = delegate->assembler().resolver().resolve<SetsTheme>();
    setsTheme->set(Theme::dark);
    settle();
    EXPECT_EQ(window()->appearance(), Appearance::vibrantDark());
    setsTheme->set(Theme::light);
    settle();
    EXPECT_EQ(window()->appearance(), Appearance::vibrantLight());
}

// Changes the login items behind the window's back while it is closed, in both directions, and
// expects the checkbox and the feedback request to have caught up on the next opening.
TEST_F(PreferencesWindowTest, StartAtLoginIsReadAfreshEachTimeTheWindowIsShown) {
    launchTracking();
    ASSERT_TRUE(startupManager()->setStartAtLogin(true));
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());
    EXPECT_EQ(preferences().startAtLoginCheckbox->state(), controlstate::on);
    EXPECT_FALSE(requestShown());

    // Removed elsewhere while the window is closed.
    window()->performClose();
    // Goes straight to the startup manager, so the view controller's action never runs; only the
    // read in viewDidAppear can correct the checkbox.
    ASSERT_TRUE(startupManager()->setStartAtLogin(false));
    choosePreferences();
    EXPECT_EQ(preferences().startAtLoginCheckbox->state(), controlstate::off);
    EXPECT_TRUE(requestShown());

    window()->performClose();
    ASSERT_TRUE(startupManager()->setStartAtLogin(true));
    choosePreferences();
    EXPECT_EQ(preferences().startAtLoginCheckbox->state(), controlstate::on);
    EXPECT_FALSE(requestShown());
}

// One click on the checkbox: the login items beforehand, the direction of the click, and the event
// it must send.
struct CheckboxCase {
    std::string name;
    bool inLoginItemsBefore;
    // Also the expected end state: afterwards the item exists exactly when this is true, and the
    // request is shown exactly when it is false.
    bool clickTurnsItOn;
    const char* event;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const CheckboxCase& c, std::ostream* os) { *os << c.name; }
};

class StartAtLoginCheckboxTest : public PreferencesWindowTest,
                                 public ::testing::WithParamInterface<CheckboxCase> {};

// Covers both directions of the click, plus switching off an item that no longer exists.
TEST_P(StartAtLoginCheckboxTest, ChangesTheLoginItemsShowsOrHidesTheRequestAndSendsOneEvent) {
    const auto& c = GetParam();
    launchTracking();
    // Called on the manager directly, this sends no analytics event, so the counts below start
    // from zero.
    ASSERT_TRUE(startupManager()->setStartAtLogin(c.inLoginItemsBefore));
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());
    // A click toggles, so for a switch-off the box must show on first. With the item missing the
    // window opened it as off, and it is therefore set by hand.
    if (!c.clickTurnsItOn && !c.inLoginItemsBefore) {
        // Shown on, though the item is gone: the user's click turns it off all the same.
        preferences().startAtLoginCheckbox->setState(controlstate::on);
    }
    preferences().startAtLoginCheckbox->performClick();
    settle();
    EXPECT_EQ(inLoginItems(), c.clickTurnsItOn);
    EXPECT_EQ(requestShown(), !c.clickTurnsItOn);
    EXPECT_EQ(eventCount(c.event), 1);
    // The sum catches the opposite event as well: one right event plus one wrong event would give
    // 2.
    EXPECT_EQ(
        eventCount("preferences_enabled_start_at_login") + eventCount("preferences_disabled_start_at_login"),
        1);
}

// GoogleTest uses the returned name as the test's suffix, so the case names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    StartAtLoginCheckboxTest,
    ::testing::Values(CheckboxCase{"OnWhenOff", false, true, "preferences_enabled_start_at_login"},
                      CheckboxCase{"OffWhenOn", true, false, "preferences_disabled_start_at_login"},
                      CheckboxCase{"OffWhenAlreadyGone", false, false,
                                   "preferences_disabled_start_at_login"}),
    [](const auto& info) { return info.param.name; });

// The switch-on is requested but cannot take effect. The action reads the login items again, finds
// no entry and sets the checkbox back, while the event still reports what the user asked for.
TEST_F(PreferencesWindowTest, ALoginItemsListThatRefusesTheChangeIsShownAsItIs) {
    launchTracking();
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());
    // A folder where the autostart entry should be: it cannot be read, so nothing can be added.
    auto folder = platform::loginitems::autostartFolder();
    ASSERT_TRUE(folder);
    // Takes the entry's file name with a directory, which makes the refusal come from the file
    // system and not from a fake.
    std::filesystem::create_directories(*folder / "com.hestovar.Velmar.desktop");
    preferences().startAtLoginCheckbox->performClick();
    settle();
    EXPECT_FALSE(inLoginItems());
    EXPECT_EQ(preferences().startAtLoginCheckbox->state(), controlstate::off)
        << "not shown on when it is not";
    EXPECT_TRUE(requestShown());
    EXPECT_EQ(eventCount("preferences_enabled_start_at_login"), 1) << "the user's choice is reported";
}

// Login items start out without an entry, so the request is visible without any click on the
// checkbox.
TEST_F(PreferencesWindowTest, TheFeedbackRequestReportsItselfAndOpensTheFeedbackWindowWithoutCompletion) {
    launchTracking();
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());
    ASSERT_TRUE(requestShown());
    // Performs the action by the same name the nib connects to the button, so the registration in
    // the constructor is exercised too.
    preferences().perform("startAtLoginDisabledFeedbackAction:", nullptr);
    EXPECT_EQ(eventCount("preferences_start_at_login_disabled_feedback"), 1);
    ASSERT_EQ(target->feedbackDisplayer->displayCount, 1);
    // The action passes nullptr as completion, and that arrives here as an empty callable.
    EXPECT_FALSE(target->feedbackDisplayer->completions.front());
    auto& entries = target->journal->entries;
    EXPECT_EQ(entries.back(), "track:preferences_start_at_login_disabled_feedback");
}

TEST_F(PreferencesWindowTest, WithoutAFeedbackWindowTheRequestOnlyReportsItself) {
    // Repeats launchTracking's steps because the composition needs a different option.
    platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
    // With no displayer registered, the assembly's optional resolve yields null, and the action
    // has to skip the display step.
    compose({.withFeedbackDisplayer = false});
    launch();
    choosePreferences();
    preferences().perform("startAtLoginDisabledFeedbackAction:", nullptr);
    EXPECT_EQ(eventCount("preferences_start_at_login_disabled_feedback"), 1);
}

// ---- Reaching the pages with the mouse and the keyboard

// Writes down the pages the tab view asks about and shows.
class PageNotingDelegate : public platform::ui::TabViewDelegate {
public:
    bool tabViewShouldSelect(platform::ui::TabView&,
                             const std::shared_ptr<platform::ui::TabViewItem>& item) override {
        // Each callback leaves its phase and the tab's label, so a test can compare the order as
        // plain strings, such as "should About", "will About", "did About".
        calls.push_back("should " + item->label());
        // Allows every switch; the delegate only observes.
        return true;
    }
    void tabViewWillSelect(platform::ui::TabView&,
                           const std::shared_ptr<platform::ui::TabViewItem>& item) override {
        calls.push_back("will " + item->label());
    }
    void tabViewDidSelect(platform::ui::TabView&,
                          const std::shared_ptr<platform::ui::TabViewItem>& item) override {
        calls.push_back("did " + item->label());
    }
    std::vector<std::string> calls;
};

// Starts with the window open on its first page and a noting delegate attached to the tab view.
class PreferencesPagesTest : public PreferencesWindowTest {
protected:
    void SetUp() override {
        launchTracking();
        choosePreferences();
        // Attached after the window has opened, so the selection of the opening page is not in the
        // notes.
        tabs()->setDelegate(pages);
    }
    std::shared_ptr<platform::ui::TabView> tabs() { return preferences().advancedTabViewItem->tabView(); }
    std::shared_ptr<platform::ui::TabViewItem> shown() { return tabs()->selectedTabViewItem(); }
    // A user's click on the screen, at the middle of a tab.
    void clickTab(const std::shared_ptr<platform::ui::TabViewItem>& item) {
        // The tab's rectangle is in the tab view's coordinates. Its midpoint is converted to the
        // window and then to the screen, because the click is delivered as a screen position.
        auto tab = tabs()->tabRect(static_cast<std::size_t>(tabs()->indexOfTabViewItem(item)));
        auto inWindow = tabs()->convertToWindow(platform::Point(tab.midX(), tab.midY()));
        Application::shared()->click(window()->convertPointToScreen(inWindow));
        settle();
    }
    // Sends the key through the simulated desktop, not straight to a view, so the window's own key
    // handling decides where it goes.
    void type(platform::events::KeyCode key, hotkey::EventFlags modifiers = 0) {
        desktop.tapKey(key, modifiers);
        settle();
    }
    // Presses Tab until the view holds the focus; false when a whole round of the window's
    // key-view loop never reached it.
    bool tabTo(const std::shared_ptr<platform::ui::View>& view) {
        // Checks before each press, so a view that already has the focus needs no Tab. With five
        // views in the loop it presses at most six times, one more than a round, since the focus
        // may start outside the loop.
        for (std::size_t i = 0; i <= window()->keyViewLoop().size(); ++i) {
            if (window()->firstResponder() == view) {
                return true;
            }
            type(keys::tab);
        }
        // The last press in the loop has not been checked yet.
        return window()->firstResponder() == view;
    }
    // Being in the window is not enough: a hidden row or container above the view also makes it
    // unreachable for the user.
    bool onScreen(const std::shared_ptr<platform::ui::View>& view) {
        return view->window() == window() && !view->isHiddenOrHasHiddenAncestor();
    }

    std::shared_ptr<PageNotingDelegate> pages = std::make_shared<PageNotingDelegate>();
};

// Visits the pages out of order and returns to Advanced at the end, so showing a page a second
// time is covered as well.
TEST_F(PreferencesPagesTest, AClickOnEachTabShowsItsPage) {
    ASSERT_EQ(shown(), preferences().aboutTabViewItem.get()) << "the window opens on About";
    struct Page {
        std::shared_ptr<platform::ui::TabViewItem> item;
        std::shared_ptr<platform::ui::View> control;  // a control only that page shows
    };
    // About has no control to look for, hence the null. Advanced appears twice, each time with a
    // different control.
    const std::vector<Page> visits = {
        {preferences().advancedTabViewItem.get(), preferences().startAtLoginCheckbox.get()},
        {preferences().appearanceTabViewItem.get(), appearancePane().sizeModePopupButton.get()},
        {preferences().aboutTabViewItem.get(), nullptr},
        {preferences().advancedTabViewItem.get(), preferences().hotkeyRecorderView.get()},
    };
    for (const auto& page : visits) {
        SCOPED_TRACE(page.item->label());
        // Emptied for each visit, so the comparison below sees the three calls of this click
        // alone.
        pages->calls.clear();
        clickTab(page.item);
        EXPECT_EQ(shown(), page.item);
        EXPECT_EQ(page.item->view()->window(), window()) << "its page is in the window";
        EXPECT_EQ(pages->calls,
                  (std::vector<std::string>{"should " + page.item->label(), "will " + page.item->label(),
                                            "did " + page.item->label()}));
        if (page.control) {
            EXPECT_TRUE(onScreen(page.control));
        }
        // Pages that are not selected must be out of the window altogether, not just hidden behind
        // the current one.
        for (const auto& other : tabs()->tabViewItems()) {
            if (other != page.item) {
                EXPECT_EQ(other->view()->window(), nullptr) << other->label() << " is not shown";
            }
        }
    }
}

// From About, four steps forward pass the end once and stop on Appearance. Two steps back go to
// About and then round to Advanced.
TEST_F(PreferencesPagesTest, ControlTabGoesRoundThePagesAndControlShiftTabBack) {
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        type(keys::tab, kControl);
        seen.push_back(shown()->label());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Appearance", "Advanced", "About", "Appearance"}));
    type(keys::tab, kControl | kShift);
    type(keys::tab, kControl | kShift);
    EXPECT_EQ(shown(), preferences().advancedTabViewItem.get()) << "back round past the first";
    // The keyboard route reports to the delegate just as a click does.
    EXPECT_EQ(pages->calls.back(), "did Advanced");
}

// Uses only key presses, from the opening page to a running recording, and checks after each step
// what was stored or focused.
TEST_F(PreferencesPagesTest, TheKeyboardAloneReachesAndWorksEachPagesControls) {
    // Tab first reaches the tabs, whose arrows then move between the pages.
    type(keys::tab);
    ASSERT_EQ(window()->firstResponder(), tabs());
    type(keys::rightArrow);
    EXPECT_EQ(shown(), preferences().appearanceTabViewItem.get());

    // Appearance: the size pop-up, Down picks a relative size.
    ASSERT_TRUE(tabTo(appearancePane().sizeModePopupButton.get()));
    // Moves the pop-up from index 0, full screen, to index 1, which stores the default half by
    // half.
    type(keys::downArrow);
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.5, 0.5));
    ASSERT_TRUE(tabTo(appearancePane().relativeWidthSlider.get()));
    type(keys::rightArrow);
    // One arrow press moves the slider by five percent, from 0.5 to 0.55, and leaves the height
    // alone.
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.55, 0.5));

    // Advanced: start at login by Space, and a recording started from the recorder's button.
    type(keys::tab, kControl);
    ASSERT_EQ(shown(), preferences().advancedTabViewItem.get());
    ASSERT_TRUE(tabTo(preferences().startAtLoginCheckbox.get()));
    type(keys::space);
    EXPECT_TRUE(inLoginItems());
    EXPECT_EQ(eventCount("preferences_enabled_start_at_login"), 1);
    // The focus goes to the button inside the recorder view, so Space presses it and starts the
    // recording.
    ASSERT_TRUE(tabTo(preferences().hotkeyRecorderView->recordButton));
    type(keys::space);
    EXPECT_TRUE(preferences().hotkeyRecorderView->isRecording());
}

// ---- The appearance pane

struct PaneOpenCase {
    std::string name;
    // Empty means the setting's key is not written at all, which tests the default and not a
    // stored full screen.
    std::optional<SizeMode> stored;
    // Expected pop-up index: 0 for full screen, 1 for relative.
    int selected;
    bool rowsShown;
    // Slider values in percent, compared only when the rows are shown; the zeros in the
    // full-screen cases are never looked at.
    double width;
    double height;

    friend void PrintTo(const PaneOpenCase& c, std::ostream* os) { *os << c.name; }
};

class AppearancePaneOpenTest : public PreferencesWindowTest,
                               public ::testing::WithParamInterface<PaneOpenCase> {};

// Opens the pane on settings written beforehand and checks both what is visible and what the
// hidden controls hold.
TEST_P(AppearancePaneOpenTest, ShowsTheStoredSizeModeWithOnlyTheSizeRowsVisible) {
    const auto& c = GetParam();
    // Written before composing, and chosen to differ from the first pop-up entry, so a control
    // left at its initial value would fail the checks at the end.
    platform::UserDefaults::standard().set("appearance.currentTheme", platform::Value("dark"));
    platform::UserDefaults::standard().set("appearance.currentSearchMatchStyle", platform::Value("none"));
    platform::UserDefaults::standard().set("appearance.currentSwitcherOpacity", platform::Value(0.35));
    if (c.stored) {
        // Stored in the JSON form that SizeMode produces, so the pane reads it the way it would
        // read a real earlier choice.
        platform::UserDefaults::standard().set("appearance.currentSizeMode",
                                               platform::Value(c.stored->json()));
    }
    launchTracking();
    choosePreferences();
    auto& pane = appearancePane();
    EXPECT_EQ(pane.sizeModePopupButton->indexOfSelectedItem(), c.selected);
    EXPECT_EQ(pane.relativeWidthRow->isHidden(), !c.rowsShown);
    EXPECT_EQ(pane.relativeHeightRow->isHidden(), !c.rowsShown);
    if (c.rowsShown) {
        EXPECT_DOUBLE_EQ(pane.relativeWidthSlider->doubleValue(), c.width);
        EXPECT_DOUBLE_EQ(pane.relativeHeightSlider->doubleValue(), c.height);
    }
    // The other rows are hidden, their controls showing the stored values all the same.
    EXPECT_TRUE(pane.themeRow->isHidden());
    EXPECT_TRUE(pane.searchMatchStyleRow->isHidden());
    EXPECT_TRUE(pane.opacityRow->isHidden());
    // Dark is the second theme entry, and the none style is the second match-style entry.
    EXPECT_EQ(pane.themePopupButton->indexOfSelectedItem(), 1);
    EXPECT_EQ(pane.searchMatchStylePopupButton->indexOfSelectedItem(), 1);
    // The stored fraction 0.35 shown in percent.
    EXPECT_DOUBLE_EQ(pane.opacitySlider->doubleValue(), 35);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AppearancePaneOpenTest,
    ::testing::Values(PaneOpenCase{"Relative", SizeMode::relative(0.8, 0.6), 1, true, 80, 60},
                      PaneOpenCase{"NothingStored", std::nullopt, 0, false, 0, 0},
                      PaneOpenCase{"Fullscreen", SizeMode::fullscreen(), 0, false, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Follows one pane through a chain of choices and reads the stored size mode after each, starting
// from 0.8 by 0.6 so that a reset to half can be told apart from a value left unchanged.
TEST_F(PreferencesWindowTest, TheSizeControlsStoreWhatTheUserChose) {
    platform::UserDefaults::standard().set("appearance.currentSizeMode",
                                           platform::Value(SizeMode::relative(0.8, 0.6).json()));
    launchTracking();
    choosePreferences();
    showTab(preferences().appearanceTabViewItem.get());
    auto& pane = appearancePane();

    // Relative again starts from half and half, whatever was there.
    pane.sizeModePopupButton->userSelectItem(1);
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.5, 0.5));
    EXPECT_DOUBLE_EQ(pane.relativeWidthSlider->doubleValue(), 50);
    EXPECT_DOUBLE_EQ(pane.relativeHeightSlider->doubleValue(), 50);

    // Each slider changes its own scale and keeps the other.
    pane.relativeHeightSlider->userSetValue(40);
    // Only the second number moves: 40 percent becomes 0.4 and the width stays at 0.5.
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.5, 0.4));
    pane.relativeWidthSlider->userSetValue(70);
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.7, 0.4));

    // Full screen hides the rows; a slider moved then stores nothing.
    pane.sizeModePopupButton->userSelectItem(0);
    EXPECT_EQ(storedSizeMode(), SizeMode::fullscreen());
    EXPECT_TRUE(pane.relativeWidthRow->isHidden());
    EXPECT_TRUE(pane.relativeHeightRow->isHidden());
    // Moves the slider although its row is hidden, to show that the guard is in the action and
    // does not depend on the row being out of reach.
    pane.relativeWidthSlider->userSetValue(90);
    EXPECT_EQ(storedSizeMode(), SizeMode::fullscreen());

    // Neither the earlier 0.7 by 0.4 nor the 90 left on the hidden slider comes back.
    pane.sizeModePopupButton->userSelectItem(1);
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.5, 0.5));
    EXPECT_FALSE(pane.relativeWidthRow->isHidden());
}

// A recording ends, storing nothing, when its window closes or stops being key: the keys typed next
// are meant for something else, and the keyboard is given back.
TEST_F(PreferencesWindowTest, ARecordingEndsWhenTheWindowClosesOrStopsBeingKey) {
    launchTracking();
    auto store = delegate->assembler().resolver().resolve<hotkey::HotkeyStore>();
    // A second window, needed to take key status away from the preferences window.
    auto other = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 200, 100),
                                                        platform::ui::Window::defaultStyle());
    struct Leaving {
        const char* name;
        std::function<void()> leave;
    };
    // Closing reaches the controller through windowWillClose; the other two ways take key status
    // away while the window stays open.
    const std::vector<Leaving> ways{
        {"closed", [&] { window()->performClose(); }},
        {"another window made key", [&] { other->makeKeyAndOrderFront(); }},
        {"the application deactivated", [] { Application::shared()->deactivate(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round has to undo the last one: the window may be closed, behind another or in an
        // inactive application, and choosing the menu item puts it in front again.
        choosePreferences();
        showTab(preferences().advancedTabViewItem.get());
        ASSERT_TRUE(window()->isKeyWindow());
        auto& cycle = *preferences().hotkeyRecorderView;
        // Both the stored hotkey and the text on screen are kept for comparison, since either
        // could change without the other.
        const auto stored = store->enabledHotkeyModel("nextCycle", std::nullopt);
        const std::string shown = cycle.displayedText();

        cycle.recordButton->performClick();
        ASSERT_TRUE(cycle.isRecording());
        // A running recording claims the whole keyboard, so the claim must be seen here before its
        // release can be tested below.
        ASSERT_TRUE(platform::events::keyboardTaken());
        way.leave();
        settle();
        EXPECT_FALSE(cycle.isRecording());
        EXPECT_EQ(cycle.displayedText(), shown);
        EXPECT_FALSE(platform::events::keyboardTaken());
        // A combination a recorder still listening could pick up. The stored hotkey must be the
        // same afterwards.
        desktop.tapKey(keys::k, kCommand | kOption);
        settle();
        EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), stored);
        // Put away so that it is not still on screen when the next round starts.
        other->orderOut();
    }
}

// ---- A user's session

TEST_F(PreferencesWindowTest, AUserChangesTheCycleHotkeysTheSizeAndStartAtLoginFromTheMenu) {
    launchTracking();
    // Taken from the root container, so the test reads the bindings independently of what the
    // recorders display.
    auto store = delegate->assembler().resolver().resolve<hotkey::HotkeyStore>();
    ASSERT_TRUE(store->enabledHotkeyModel("nextCycle", std::nullopt)) << "the cycle hotkey is bound";
    // The switcher's subject lives in the window tracker's own container, which is reached through
    // the concrete starter.
    auto starter = std::dynamic_pointer_cast<DIWindowTrackerStarter>(
        delegate->assembler().resolver().resolve<WindowTrackerStarter>());
    ASSERT_NE(starter, nullptr);
    int openings = 0;
    // Counts how often the switcher opens. The lambda refers to a local counter, and the
    // subscription is disposed once the counting is done.
    auto subscription = starter->assembler()
                            .resolver()
                            .resolve<SwitcherOpenSubject>()
                            ->publishSubject.asObservable()
                            .subscribe([&openings](const SwitcherOpenSubject::Options&) { ++openings; });
    // Presses the modifier keys themselves as well as passing their flags with Tab, and keeps them
    // down until the tap has been handled. They are released afterwards so that the next
    // combination starts from an idle keyboard.
    auto cycleWith = [this](hotkey::EventFlags modifiers, std::vector<platform::events::KeyCode> held) {
        for (auto key : held) {
            desktop.pressKey(key);
        }
        desktop.tapKey(keys::tab, modifiers);
        settle();
        for (auto key : held) {
            desktop.releaseKey(key);
        }
        settleFully();
    };
    cycleWith(kCommand, {keys::command});
    // Establishes the baseline: the counter goes to 1 here, stays at 1 for the old combination
    // after the change, and reaches 2 with the new one.
    ASSERT_EQ(openings, 1) << "Command-Tab opens the switcher before the change";
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());
    auto& cycle = *preferences().hotkeyRecorderView;
    auto& reverse = *preferences().previousHotkeyRecorderView;
    EXPECT_EQ(cycle.displayedText(), "⌘ Tab");
    EXPECT_EQ(reverse.displayedText(), "⇧⌘ Tab");

    // Record Option-Command-Tab for the cycle.
    cycle.recordButton->performClick();
    ASSERT_TRUE(cycle.isRecording());
    // Tab is tapped with both flags while the recorder is listening, so it is stored and does not
    // open the switcher.
    desktop.tapKey(keys::tab, kCommand | kOption);
    settle();
    EXPECT_FALSE(cycle.isRecording());
    // Compares with the raw key code 48, which is what tapping Tab has to store.
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt),
              hotkey::HotkeyModel(kCommand | kOption, 48));
    EXPECT_EQ(cycle.displayedText(), "⌥⌘ Tab");
    EXPECT_EQ(reverse.displayedText(), "⇧⌘ Tab") << "the reverse is its own hotkey";

    // The new combination opens the switcher, the old one no longer does.
    cycleWith(kCommand, {keys::command});
    // The old combination must be released as soon as the new one is stored, without a restart.
    EXPECT_EQ(openings, 1) << "Command-Tab is no longer the cycle hotkey";
    cycleWith(kCommand | kOption, {keys::command, keys::option});
    EXPECT_EQ(openings, 2) << "Option-Command-Tab opens the switcher";
    subscription.dispose();
    // The window is raised again because the switcher has been opened since it was last in use.
    choosePreferences();
    showTab(preferences().advancedTabViewItem.get());

    // A recording of the reverse, abandoned by a click on an empty part of the window.
    reverse.recordButton->performClick();
    ASSERT_TRUE(reverse.isRecording());
    // The tab view begins 12 points in from the root view's edges, so a click at (4, 4) falls on
    // the bare margin, where no control takes it and the view controller's mouseDown answers.
    window()->sendEvent(platform::ui::Event::mouseEvent(platform::events::EventType::leftMouseDown,
                                                        platform::Point(4, 4), 1, window()));
    settle();
    EXPECT_FALSE(reverse.isRecording());
    // The view controller makes itself first responder, which takes the focus away from the
    // recorder.
    EXPECT_EQ(window()->firstResponder(), preferences().self<PreferencesViewController>());
    // Typed after the recording was abandoned, so it must not become the reverse hotkey.
    desktop.tapKey(keys::grave, kCommand | kOption);
    settle();
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::string("previousCycle")),
              hotkey::HotkeyModel(kCommand | 0x20000, 48))
        << "the abandoned recording stored nothing";

    // A relative switcher, a bit wider.
    showTab(preferences().appearanceTabViewItem.get());
    // Choosing relative stores 0.5 by 0.5 first; the slider then changes only the width, which
    // gives the 0.75 by 0.5 checked below.
    appearancePane().sizeModePopupButton->userSelectItem(1);
    appearancePane().relativeWidthSlider->userSetValue(75);

    // Start at login on.
    showTab(preferences().advancedTabViewItem.get());
    preferences().startAtLoginCheckbox->performClick();
    settle();
    EXPECT_TRUE(inLoginItems());

    // What the next start reads.
    EXPECT_EQ(storedSizeMode(), SizeMode::relative(0.75, 0.5));
    // Closing and opening again makes the view read the login items afresh, so the checkbox state
    // below does not merely reflect the earlier click.
    reopen();
    EXPECT_EQ(preferences().startAtLoginCheckbox->state(), controlstate::on);
    EXPECT_EQ(preferences().hotkeyRecorderView->displayedText(), "⌥⌘ Tab");
}

}  // namespace
}  // namespace velmar
