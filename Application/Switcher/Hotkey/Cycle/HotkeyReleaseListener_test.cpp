/*
 * Checks when a modifier release ends a cycle, using flags-changed events handed straight to the
 * listener and a manager that only records stops. A releasing event is swallowed and its stop
 * waits in the main queue, so the tests look at the recorded stops once before and once after
 * settle() drains that queue. start() is the other path: it reads the modifiers held on the
 * headless desktop and may stop the cycle before it returns. The remaining tests cover the
 * listener's place in the event tap and a manager that dies while a stop is still queued.
 */
#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Events/Event.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

namespace events = platform::events;
using hotkey::testing::kCommand;
using hotkey::testing::kOption;
using hotkey::testing::kShift;
// A bit that is no modifier (a device bit), as it may come along in launch and event flags.
constexpr hotkey::EventFlags kDeviceBit = 0x8;

class RecordingCycleLifecycleManager final : public CycleLifecycleManager {
public:
    void startCycle() override {}
    void cyclePrevious() override {}
    void cycleNext() override {}
    // Records the thread instead of a bare count, so one vector shows both how often the cycle was
    // stopped and where each stop ran.
    void stopCycle() override { stops.push_back(dispatch::isMainThread()); }
    // Whether each stop ran on the main thread.
    std::vector<bool> stops;
};

class HotkeyReleaseListenerTest : public platform::headless::HeadlessDesktopTest {
protected:
    std::shared_ptr<HotkeyReleaseListener> makeListener(hotkey::EventFlags launchFlags) {
        auto listener = std::make_shared<HotkeyReleaseListener>(log, launchFlags, tap);
        // The listener holds the manager weakly, so the fixture's own pointer is what keeps it
        // alive.
        listener->cycleLifecycleManager = manager;
        return listener;
    }
    static events::Event flagsChangedEvent(hotkey::EventFlags flags) {
        auto event = events::makeEvent(events::EventType::flagsChanged);
        event.setFlags(flags);
        return event;
    }

    // Declared before the tap, whose initializer uses it: members are initialized in declaration
    // order.
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<hotkey::EventTapHandler> tap = std::make_shared<hotkey::EventTapHandler>(
        std::make_shared<hotkey::HotkeyActionRegistry>(), std::make_shared<hotkey::HotkeyEventChannel>(), log);
    std::shared_ptr<RecordingCycleLifecycleManager> manager = std::make_shared<RecordingCycleLifecycleManager>();
};

TEST_F(HotkeyReleaseListenerTest, OnlyAReleaseOfEveryLaunchModifierIsSwallowedAndStopsTheCycle) {
    struct Case {
        const char* what;
        hotkey::EventFlags launch;
        hotkey::EventFlags event;
        bool stops;
    };
    // With Command and Shift at launch, an event that still carries Command passes, because one
    // watched bit is left; an event with 0 leaves none and stops. In the last case the event is
    // not 0, but its device bit is outside the watched set, so it counts as a release too.
    const std::vector<Case> cases{
        {"Command released", kCommand, 0, true},
        {"Shift released first, Command still held", kCommand | kShift, kCommand, false},
        {"Option pressed while Command is held", kCommand, kCommand | kOption, false},
        {"Option released while Command is held", kCommand, kCommand, false},
        {"both released", kCommand | kShift, 0, true},
        // A bit that is no modifier must not keep the cycle open for ever.
        {"Command released, a device bit in both flags", kCommand | kDeviceBit, kDeviceBit, true},
    };
    for (const auto& c : cases) {
        // The manager is shared by the cases, so its record is emptied first; the listener is new
        // each time because one that has scheduled its stop never schedules another.
        manager->stops.clear();
        auto listener = makeListener(c.launch);
        const auto event = flagsChangedEvent(c.event);
        const auto passed = listener->flagsChanged(event);
        EXPECT_EQ(passed.has_value(), !c.stops) << c.what;
        if (passed) {
            EXPECT_EQ(*passed, event) << c.what;
        }
        EXPECT_TRUE(manager->stops.empty()) << c.what << ": the stop waits for the main queue";
        settle();
        EXPECT_EQ(manager->stops.size(), c.stops ? 1u : 0u) << c.what;
    }
}

TEST_F(HotkeyReleaseListenerTest, SeveralReleasesBeforeTheMainQueueRunsAreSwallowedAndStopOnceOnTheMainThread) {
    auto listener = makeListener(kCommand);
    // The event tap's thread: any queue but the main one.
    dispatch::Queue::serial("tap")->async([&] {
        // All three events reach one listener: the first schedules the stop, the other two are
        // swallowed without scheduling more.
        for (int release = 0; release < 3; ++release) {
            EXPECT_FALSE(listener->flagsChanged(flagsChangedEvent(0)).has_value());
        }
    });
    settle();
    EXPECT_EQ(manager->stops, (std::vector<bool>{true}));
}

TEST_F(HotkeyReleaseListenerTest, StartingWithTheModifiersAlreadyUpStopsTheCycleBeforeReturning) {
    // No modifier is pressed on the desktop, so Command already counts as released when start()
    // looks.
    auto listener = makeListener(kCommand);
    listener->start();
    EXPECT_EQ(manager->stops.size(), 1u);
    EXPECT_TRUE(log->contains(logging::Level::debug, "calling stopCycle(   )"));
    // The listener is still installed after the immediate stop: removing it is the job of the
    // manager's stopCycle(), and the recording one does not do it.
    EXPECT_EQ(tap->flagsChangedListener(), listener);
}

TEST_F(HotkeyReleaseListenerTest, StartingWhileCommandIsHeldWatchesThroughTheTapUntilStopped) {
    desktop.pressModifiers(kCommand);
    settle();
    // Only Command of the two watched modifiers is down, and one is enough to keep the cycle open.
    auto listener = makeListener(kCommand | kShift);
    listener->start();
    EXPECT_TRUE(manager->stops.empty());
    EXPECT_EQ(tap->flagsChangedListener(), listener);
    EXPECT_TRUE(log->contains(logging::Level::debug, "current modifierFlags: command=true"));

    listener->stop();
    EXPECT_EQ(tap->flagsChangedListener(), nullptr);

    // A newer switcher's listener is not removed by an older one stopping.
    auto newer = makeListener(kCommand);
    newer->start();
    listener->stop();
    EXPECT_EQ(tap->flagsChangedListener(), newer);
}

TEST_F(HotkeyReleaseListenerTest, AManagerGoneBeforeTheStopRunsIsLoggedAndNothingElseHappens) {
    auto listener = makeListener(kCommand);
    EXPECT_FALSE(listener->flagsChanged(flagsChangedEvent(0)).has_value());
    // Drops the last strong pointer while the stop is queued, so the stop finds an expired weak
    // pointer when it runs.
    manager.reset();
    settle();
    EXPECT_TRUE(log->contains(logging::Level::warning, "cycleLifecycleManager is nil"));
}

}  // namespace
}  // namespace velmar
