/*
 * Runs the real lifecycle manager, release listener and view model together on a headless desktop
 * with one four-window application. The windows on the desktop are mirrored in the harness store,
 * so a switch can be followed from the highlighted index to the window that gets focus. One test
 * holds Command through several presses and then releases it; the other starts with Command
 * already up, which ends the cycle before the list is loaded.
 */
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/Testing/ViewModelHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace velmar {
namespace {

using SelectAction = MixedListViewModel::SelectAction;

class MixedListCycleLifecycleManagerTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Stores the windows in launch order, so index n in the list, in `windows` and in the store
    // name the same window.
    MixedListCycleLifecycleManagerTest() {
        auto app = launchApp("Editor", {"One", "Two", "Three", "Four"});
        auto process = testing::process(app.pid, "Editor");
        for (std::size_t index = 0; index < app.windows.size(); ++index) {
            harness.store->pairs.push_back(
                {process, testing::window(app.pid, app.windows[index], desktop.window(app.windows[index])->title)});
        }
        windows = app.windows;
    }

    // Manager and listener refer to each other: the manager owns the listener, and the listener
    // gets its weak link back only once the manager exists. The link must be set before
    // startCycle(), which may already need it to stop.
    std::shared_ptr<MixedListCycleLifecycleManager> makeManager(CycleDirection direction) {
        model = harness.make(SwitcherType::cycle(direction), initialAction(direction));
        listener = std::make_shared<HotkeyReleaseListener>(harness.log, platform::events::maskCommand, tap);
        auto manager = std::make_shared<MixedListCycleLifecycleManager>(HotkeyConfigurator{}, listener, tracker, model);
        listener->cycleLifecycleManager = manager;
        return manager;
    }
    // The current highlight, as a view that starts following the list now sees it.
    SelectAction selection() {
        // Stays none when the list has not been published yet. Both subscriptions are meant for
        // the current value alone: the outer takes one element, the inner is disposed at once.
        SelectAction current = SelectAction::none();
        model->mixedListData().take(1).subscribe([&](const MixedListViewModel::ListAndSelection& pair) {
            pair.selectAction.subscribe([&](const SelectAction& value) { current = value; }).dispose();
        });
        return current;
    }

    // Comes first because the tap's initializer below takes its log.
    testing::ViewModelHarness harness;
    std::vector<platform::WindowNumber> windows;
    std::shared_ptr<hotkey::EventTapHandler> tap = std::make_shared<hotkey::EventTapHandler>(
        std::make_shared<hotkey::HotkeyActionRegistry>(), std::make_shared<hotkey::HotkeyEventChannel>(), harness.log);
    std::shared_ptr<CycleActiveTracker> tracker = std::make_shared<CycleActiveTracker>();
    std::shared_ptr<MixedListViewModel> model;
    std::shared_ptr<HotkeyReleaseListener> listener;
};

TEST_F(MixedListCycleLifecycleManagerTest, PressesMoveTheHighlightAndTheReleaseSwitchesToIt) {
    // Must come before startCycle(); with Command up the cycle would end inside it.
    desktop.pressModifiers(platform::events::maskCommand);
    auto manager = makeManager(CycleDirection::next);
    manager->startCycle();
    EXPECT_TRUE(tracker->cycleActive);
    model->searchTextChanged("");

    manager->cycleNext();
    manager->cycleNext();
    manager->cyclePrevious();
    // A forward cycle opens on index 1, then two moves down and one up give 1, 2, 3, 2.
    EXPECT_EQ(selection(), SelectAction::select(2));

    // No flags are set on this event, so it holds no watched modifier and counts as the release.
    listener->flagsChanged(platform::events::makeEvent(platform::events::EventType::flagsChanged));
    settle();

    EXPECT_FALSE(tracker->cycleActive);
    EXPECT_EQ(harness.focus->windows, (std::vector<WindowID>{windows[2]}));
    ASSERT_EQ(harness.tracker->count(), 1u);
    EXPECT_EQ(harness.tracker->attributes()[0].customAttributes.at("control"), "keyboard_release");
    EXPECT_EQ(tap->flagsChangedListener(), nullptr);
}

// A quick tap: the modifier is up before the cycle starts, so the cycle ends inside its own start.
// The switch waits for the list and happens once, to the window after the current one; the cycle
// ends inactive and stays so.
TEST_F(MixedListCycleLifecycleManagerTest, AQuickTapSwitchesOnceWhenTheListArrivesAndLeavesTheCycleInactive) {
    auto manager = makeManager(CycleDirection::next);
    manager->startCycle();
    EXPECT_FALSE(tracker->cycleActive);
    EXPECT_TRUE(manager->isStopped());
    EXPECT_TRUE(harness.closeListener->closes.empty()) << "nothing to switch to before the list is loaded";

    // Loads the list, which lets the switch requested during startCycle() go ahead. The highlight
    // is still the initial one, index 1, hence windows[1] below.
    model->searchTextChanged("");
    // A late release of the same tap, and a second stop, change nothing.
    listener->flagsChanged(platform::events::makeEvent(platform::events::EventType::flagsChanged));
    settle();
    manager->stopCycle();

    EXPECT_EQ(harness.closeListener->closes, (std::vector<bool>{true}));
    EXPECT_EQ(harness.focus->windows, (std::vector<WindowID>{windows[1]}));
    EXPECT_EQ(harness.tracker->count(), 1u);
    EXPECT_FALSE(tracker->cycleActive);
}

}  // namespace
}  // namespace velmar
