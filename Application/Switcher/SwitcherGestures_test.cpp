// The switcher end to end: keys pressed on the headless keyboard reach the hotkey framework through
// its event tap, the switcher opens through its composition over live window tracking, and the
// chosen window is raised and moves to the front of the most-recently-used order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/Analytics/AbandonSwitcherAnalyticsEvent.h"
#include "Application/Testing/SwitcherHarness.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/Scene.h"
#include "Platform/UI/Windows/Application.h"

namespace velmar {
namespace {

namespace events = platform::events;

std::vector<std::string> sorted(std::vector<std::string> titles) {
    std::sort(titles.begin(), titles.end());
    return titles;
}
constexpr events::KeyCode kTab = 48;
constexpr events::KeyCode kSpace = 49;
constexpr events::KeyCode kReturn = 36;

constexpr const char* kScene = R"({
  "applications": [
    {"name": "Editor", "pid": 401, "windows": [{"title": "Notes"}, {"title": "Plan"}]},
    {"name": "Mail", "pid": 402, "windows": [{"title": "Inbox"}]},
    {"name": "Browser", "pid": 403, "windows": [{"title": "News"}, {"title": "Weather"}]},
    {"name": "Velmar", "bundleIdentifier": "com.hestovar.velmar", "current": true}
  ],
  "frontmost": "Editor"
})";

class SwitcherGesturesTest : public platform::headless::HeadlessDesktopTest {
protected:
    SwitcherGesturesTest() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        platform::headless::Scene::parse(kScene).applyTo(desktop);
        platform::ui::Application::reset();
        switcher = std::make_unique<testing::SwitcherHarness>();
        switcher->start();
        settle();
        advance(2.5);
        settle();
    }
    ~SwitcherGesturesTest() override {
        switcher.reset();
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
    }

    // Titles in the most-recently-used order.
    std::vector<std::string> order() {
        std::vector<std::string> titles;
        for (const auto& [process, window] : switcher->lastFocusWindowDataStore->sortedWindows()) {
            titles.push_back(window->title);
        }
        return titles;
    }
    // Holds Command (and Shift for the reverse direction), taps Tab `taps` times, releases.
    void cycle(int taps, bool reverse = false) {
        desktop.pressModifiers(events::maskCommand);
        settle();
        for (int tap = 0; tap < taps; ++tap) {
            if (reverse) {
                desktop.pressModifiers(events::maskShift);
            }
            desktop.pressKey(kTab);
            desktop.releaseKey(kTab);
            if (reverse) {
                desktop.releaseModifiers(events::maskShift);
            }
            settle();
        }
        desktop.releaseModifiers(events::maskCommand);
        settle();
    }
    std::string raisedTitle() {
        std::string title;
        for (const auto& action : desktop.records().performedActions) {
            if (action.action == "AXRaise") {
                if (auto window = desktop.window(action.element.windowNumber())) {
                    title = window->title;
                }
            }
        }
        return title;
    }
    std::vector<std::string> eventNames() { return switcher->analytics->names(); }
    // Binds a panel hotkey, Command-Option-Space, listing windows; with `activeApplicationOnly` only
    // those of the application active when the panel opens.
    void bindPanel(bool activeApplicationOnly = false) {
        hotkey::SwitcherActionHotkeyModel::Parameters parameters;
        for (auto viewType : {hotkey::SwitcherViewTypeName::panel, hotkey::SwitcherViewTypeName::search,
                              hotkey::SwitcherViewTypeName::drillDown}) {
            parameters.enabledItems[viewType] = hotkey::HotkeyEnabledItemsModel{true, false, false};
        }
        parameters.filters[hotkey::SwitcherViewTypeName::panel] = hotkey::HotkeyFiltersModel{activeApplicationOnly, false};
        switcher->hotkeyStore->bindDefault("panel", events::maskCommand | events::maskAlternate, kSpace,
                                           "switcherPanel",
                                           hotkey::SwitcherActionHotkeyModel::makeActionParams(parameters), true, {});
        settle();
    }
    void pressPanel() {
        desktop.tapKey(kSpace, events::maskCommand | events::maskAlternate);
        settle();
    }

    std::unique_ptr<testing::SwitcherHarness> switcher;
};

TEST_F(SwitcherGesturesTest, OneTapRaisesTheSecondWindowTwoTapsTheThirdAndShiftGoesBackwards) {
    ASSERT_TRUE(switcher->configured);
    const auto before = order();
    ASSERT_EQ(before.size(), 5u);

    desktop.clearRecords();
    cycle(1);
    EXPECT_EQ(raisedTitle(), before[1]);
    EXPECT_EQ(order().front(), before[1]);
    EXPECT_FALSE(switcher->cycleActiveTracker->cycleActive);
    EXPECT_FALSE(switcher->switcherShown());

    const auto second = order();
    desktop.clearRecords();
    cycle(2);
    EXPECT_EQ(raisedTitle(), second[2]);
    EXPECT_EQ(order().front(), second[2]);

    const auto third = order();
    desktop.clearRecords();
    cycle(1, true);
    EXPECT_EQ(raisedTitle(), third.back());
    EXPECT_EQ(order().front(), third.back());

    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_item_window", "open_item_window", "open_item_window"}));
    EXPECT_EQ(switcher->analytics->attributes()[0].customAttributes.at("control"), "keyboard_release");
    EXPECT_EQ(switcher->analytics->attributes()[2].customAttributes.at("source"), "cycle_previous");
}

// A quick tap: Command is up again before the switcher opens. The switch happens once, to the
// second window; the switcher is not left on screen, no abandon event is sent, and the cycle ends
// inactive, so the next press opens a new switcher.
TEST_F(SwitcherGesturesTest, AQuickTapSwitchesOnceAndLeavesNoSwitcherBehind) {
    const auto before = order();
    desktop.clearRecords();

    desktop.tapKey(kTab, events::maskCommand);
    settle();

    EXPECT_EQ(raisedTitle(), before[1]);
    EXPECT_EQ(order().front(), before[1]);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_item_window"}));
    EXPECT_FALSE(switcher->switcherShown());
    EXPECT_FALSE(switcher->cycleActiveTracker->cycleActive);

    const auto after = order();
    desktop.clearRecords();
    cycle(1);
    EXPECT_EQ(raisedTitle(), after[1]);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_item_window", "open_item_window"}));
}

// Command released after a held cycle, and Command-Tab tapped again before the first choice has
// taken key status away from the switcher window: two choices, and no abandon event for either.
TEST_F(SwitcherGesturesTest, AQuickTapRightAfterAHeldCycleIsAChoiceAndNeverAnAbandon) {
    desktop.pressModifiers(events::maskCommand);
    settle();
    desktop.pressKey(kTab);
    desktop.releaseKey(kTab);
    settle();
    desktop.releaseModifiers(events::maskCommand);
    desktop.tapKey(kTab, events::maskCommand);
    settle();

    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_item_window", "open_item_window"}));
    EXPECT_FALSE(switcher->switcherShown());
    EXPECT_FALSE(switcher->cycleActiveTracker->cycleActive);

    // Whatever takes key status later reports nothing either.
    desktop.activate(402);
    settle();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"open_item_window", "open_item_window"}));
}

// The chosen window's application quits while the switcher is open: the choice raises nothing,
// and the invisible switcher must not keep the keyboard. Key status goes back to the application
// that was active, as after a cancel, and the choice is still no abandon.
TEST_F(SwitcherGesturesTest, AChoiceThatActivatesNothingGivesKeyStatusBack) {
    desktop.pressModifiers(events::maskCommand);
    settle();
    desktop.pressKey(kTab);
    desktop.releaseKey(kTab);
    settle();
    ASSERT_TRUE(switcher->switcherShown());
    const Pid highlightedOwner = switcher->lastFocusWindowDataStore->sortedWindows()[1].first->pid;
    desktop.quit(highlightedOwner);
    settle();
    ASSERT_TRUE(switcher->switcherShown());
    desktop.releaseModifiers(events::maskCommand);
    settle();

    auto window = switcher->windowController()->window();
    EXPECT_FALSE(window->isKeyWindow()) << "the invisible switcher still takes the keystrokes";
    EXPECT_FALSE(platform::ui::Application::shared()->isActive());
    for (const auto& name : eventNames()) {
        EXPECT_NE(name, "abandon_switcher");
    }
}

// The switcher opened over one of the program's own windows: a cancel hands key status back to
// that window, not to an application that was active at some earlier opening.
TEST_F(SwitcherGesturesTest, ACancelOverOneOfTheProgramsOwnWindowsGivesKeyStatusBackToIt) {
    bindPanel();
    pressPanel();  // Editor is active: noted as what was active
    desktop.tapKey(53);
    settle();
    ASSERT_FALSE(switcher->switcherShown());
    ASSERT_EQ(desktop.frontmostPid(), std::optional<Pid>(401));

    auto own = std::make_shared<platform::ui::Window>(platform::Rect(100, 100, 300, 200),
                                                      platform::ui::style::titled);
    own->makeKeyAndOrderFront();
    platform::ui::Application::shared()->activate(true);
    settle();
    ASSERT_TRUE(own->isKeyWindow());

    pressPanel();
    ASSERT_TRUE(switcher->switcherShown());
    EXPECT_FALSE(own->isKeyWindow());
    desktop.tapKey(53);
    settle();

    EXPECT_FALSE(switcher->windowController()->window()->isKeyWindow());
    EXPECT_TRUE(own->isKeyWindow()) << "the window that was key when the switcher opened";
    EXPECT_TRUE(platform::ui::Application::shared()->isActive());
    EXPECT_EQ(desktop.frontmostPid(), std::optional<Pid>(desktop.currentApplicationPid()));
    own->close();
}

TEST_F(SwitcherGesturesTest, ThePanelStaysOpenTakesTypedTextAndReturnOpensTheBestMatch) {
    bindPanel();
    pressPanel();
    ASSERT_TRUE(switcher->switcherShown()) << "a panel stays open without any key held";
    EXPECT_FALSE(switcher->cycleActiveTracker->cycleActive);

    desktop.clearRecords();
    desktop.typeText("wether");
    settle();
    EXPECT_TRUE(switcher->switcherShown());
    desktop.pressKey(kReturn);
    desktop.releaseKey(kReturn);
    settle();

    EXPECT_EQ(raisedTitle(), "Weather");
    EXPECT_EQ(order().front(), "Weather");
    EXPECT_FALSE(switcher->switcherShown());
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"open_item_window"}));
    const auto attributes = switcher->analytics->attributes()[0].customAttributes;
    EXPECT_EQ(attributes.at("control"), "keyboard_enter");
    EXPECT_EQ(attributes.at("is_from_search"), "true");
    EXPECT_EQ(attributes.at("source"), "panel");
}

// The opener notes the active application before the list loads, so a panel of the active
// application's windows lists the application that is active now, not the one of the last opening.
TEST_F(SwitcherGesturesTest, AnActiveApplicationPanelListsTheApplicationActiveWhenItOpens) {
    bindPanel(true);
    pressPanel();
    EXPECT_EQ(sorted(switcher->shownTitles()), (std::vector<std::string>{"Notes", "Plan"}));
    desktop.pressKey(53);  // Escape
    desktop.releaseKey(53);
    settle();
    EXPECT_FALSE(switcher->switcherShown());

    desktop.activate(403);
    settle();
    pressPanel();
    EXPECT_EQ(sorted(switcher->shownTitles()), (std::vector<std::string>{"News", "Weather"}));
}

}  // namespace
}  // namespace velmar
