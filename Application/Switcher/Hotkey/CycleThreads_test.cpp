// Real threads through the cycle: presses on the hotkey framework's own queue, releases on another
// thread as the event tap delivers them, and the main run loop running the switcher. Run under
// ThreadSanitizer by the sanitizer build.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyAction.h"
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"
#include "Application/Switcher/MixedList/Testing/ViewModelHarness.h"
#include "Platform/Events/Event.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"

namespace velmar {
namespace {

namespace events = platform::events;

// Opens a cycle switcher as the opening action does, minus the views: a view model that loads its
// list at once, its release listener and lifecycle manager, wired and started. Counts where it ran.
class ModelOpening final : public ShowWindowSwitcherAction {
public:
    ModelOpening(testing::ViewModelHarness& harness,
                 std::shared_ptr<hotkey::EventTapHandler> tap,
                 std::shared_ptr<CycleActiveTracker> tracker,
                 std::shared_ptr<CycleLifecycleManagerOptionalWrapper> wrapper)
        : harness_(harness), tap_(std::move(tap)), tracker_(std::move(tracker)), wrapper_(std::move(wrapper)) {}

    // Builds a complete cycle on the calling thread and leaves it running, or already ended if the
    // modifiers were up. A second opening replaces the model, listener and manager of the first.
    void performAction(hotkey::EventFlags flags,
                       std::int64_t,
                       InitialAction initialAction,
                       SwitcherType switcherType,
                       const ItemTypes&,
                       const ItemFilters&,
                       const ItemTypes&,
                       const ItemFilters&,
                       const ItemTypes&,
                       const ItemFilters&,
                       const PreviewViewEnabledConfiguration&,
                       std::shared_ptr<const GetsInitialViewType>) override {
        ++openings;
        // Adds 1 only when the call is not on the main thread, so the total must stay 0.
        offMain += dispatch::isMainThread() ? 0 : 1;
        model = harness_.make(switcherType, initialAction);
        listener = std::make_shared<HotkeyReleaseListener>(harness_.log, flags, tap_);
        manager = std::make_shared<MixedListCycleLifecycleManager>(HotkeyConfigurator{}, listener, tracker_, model);
        // Both links are set before startCycle(). The listener may stop the cycle through its link
        // during that call, and the wrapper is how later presses reach this manager.
        listener->cycleLifecycleManager = manager;
        wrapper_->cycleLifecycleManager = manager;
        manager->startCycle();
        // Loading the list after the start is fine even for a cycle that has already ended: its
        // switch waits for the list.
        model->searchTextChanged("");
    }

    std::atomic<int> openings{0};
    std::atomic<int> offMain{0};
    // These members keep the open cycle alive, since the listener itself points to its manager
    // only weakly.
    std::shared_ptr<MixedListViewModel> model;
    std::shared_ptr<HotkeyReleaseListener> listener;
    std::shared_ptr<MixedListCycleLifecycleManager> manager;

private:
    // A reference, so the harness has to outlive this action; the test declares it first in each
    // round.
    testing::ViewModelHarness& harness_;
    std::shared_ptr<hotkey::EventTapHandler> tap_;
    std::shared_ptr<CycleActiveTracker> tracker_;
    std::shared_ptr<CycleLifecycleManagerOptionalWrapper> wrapper_;
};

TEST(CycleThreads, PressesFromTheHotkeyThreadAndReleasesFromTheTapOpenOnceAndSwitchOnceOnTheMainThread) {
    auto& desktop = platform::headless::HeadlessDesktop::shared();
    desktop.reset();
    auto& runLoop = dispatch::RunLoop::main();
    // Thread timing differs from run to run, so the race is repeated with fresh objects in each of
    // 20 rounds.
    for (int round = 0; round < 20; ++round) {
        testing::ViewModelHarness harness;
        for (WindowID id = 1; id <= 5; ++id) {
            harness.store->pairs.push_back(
                {testing::process(100, "Editor"), testing::window(100, id, "Window " + std::to_string(id))});
        }
        auto tap = std::make_shared<hotkey::EventTapHandler>(std::make_shared<hotkey::HotkeyActionRegistry>(),
                                                             std::make_shared<hotkey::HotkeyEventChannel>(), harness.log);
        auto tracker = std::make_shared<CycleActiveTracker>();
        auto wrapper = std::make_shared<CycleLifecycleManagerOptionalWrapper>();
        auto opening = std::make_shared<ModelOpening>(harness, tap, tracker, wrapper);
        auto action = std::make_shared<CycleHotkeyAction>(opening, tracker, CycleDirection::next, harness.tracker,
                                                          wrapper, ItemTypes{}, ItemFilters{}, ItemTypes{},
                                                          ItemFilters{}, PreviewViewEnabledConfiguration(), harness.log);
        // Command goes down before the first press, so the first cycle stays open until the tap
        // thread releases it.
        desktop.pressModifiers(events::maskCommand);

        std::atomic<int> pressesDone{0};
        auto hotkeyQueue = dispatch::Queue::serial("com.hestovar.velmar.hotkey.events");
        for (int press = 0; press < 3; ++press) {
            // The block captures the round's locals by reference, which is why the loop below
            // waits for pressesDone to reach 3.
            hotkeyQueue->async([&] {
                action->performAction(events::maskCommand, 48);
                ++pressesDone;
            });
        }
        std::thread tapThread([&] {
            // The flag cannot rise and fall unseen here: with Command held, the first cycle ends
            // only after this thread has gone on to release it.
            while (!tracker->cycleActive) {
                std::this_thread::yield();
            }
            // The desktop state changes before the events are delivered, so a cycle opened from
            // now on finds its modifier up and ends within its own start.
            desktop.releaseModifiers(events::maskCommand);
            auto release = events::makeEvent(events::EventType::flagsChanged);
            // The listener is fetched anew for each event because the main thread may stop the
            // cycle and take it out of the tap between two of them. Any listener found must
            // swallow the event, whether or not it has already scheduled a stop.
            for (int event = 0; event < 3; ++event) {
                if (auto listener = tap->flagsChangedListener()) {
                    EXPECT_FALSE(listener->flagsChanged(release).has_value());
                }
            }
        });

        const auto deadline = dispatch::now() + dispatch::seconds(10.0);
        // Waits for all three presses, at least one tracked switch and an inactive flag. The
        // deadline turns a cycle that never ends into failed expectations instead of a hang.
        while ((pressesDone < 3 || harness.tracker->count() == 0 || tracker->cycleActive) &&
               dispatch::now() < deadline) {
            // Openings and stops need the main run loop, so it runs in slices of one millisecond,
            // with the condition checked again after each.
            runLoop.runUntil(dispatch::now() + dispatch::seconds(0.001));
        }
        // Joined before the last run of the loop, so that no further release can arrive from the
        // tap thread after it.
        tapThread.join();
        runLoop.runUntil(dispatch::now());

        // A press that comes after the release opens a cycle of its own (its modifier is already
        // up, so it switches at once); every cycle switches exactly once.
        const auto openings = static_cast<std::size_t>(opening->openings.load());
        // The count depends on timing: 1 when all three presses fall into the first cycle, up to 3
        // when each one opens its own.
        EXPECT_GE(openings, 1u) << "round " << round;
        EXPECT_EQ(opening->offMain, 0) << "round " << round;
        EXPECT_EQ(harness.tracker->count(), openings) << "round " << round << ": one switch per cycle";
        EXPECT_EQ(harness.focus->windows.size(), openings) << "round " << round;
        EXPECT_FALSE(tracker->cycleActive) << "round " << round;
        desktop.releaseModifiers(events::maskCommand);
    }
    desktop.reset();
}

}  // namespace
}  // namespace velmar
