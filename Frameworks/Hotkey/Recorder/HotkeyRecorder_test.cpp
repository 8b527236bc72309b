/*
 * Drives a recorder over the inherited store and event tap with simulated key presses, and checks
 * three ways for a recording to end: with a combination, with a clear and with a cancel. Each test
 * starts a recording with a completion that appends to a vector, taps keys on the desktop, and
 * calls settle() before it looks at the results, as these are handed over asynchronously. What the
 * recording did is then read from the store, the press counts of the bound actions and the keys
 * that got through to the window.
 */
#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/Testing/BoundCycleHotkeyTest.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Events/KeyCodes.h"

namespace hotkey {
namespace {

using ::testing::ElementsAre;
namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kOption;
using testing::kShift;

class HotkeyRecorderTest : public testing::BoundCycleHotkeyTest {
protected:
    // The completion keeps a reference, so the vector must outlive the recording. Appending,
    // rather than overwriting, lets ElementsAre catch a completion that ran twice.
    HotkeyRecorder::Completion recordInto(std::vector<HotkeyRecordingResult>& results) {
        return [&results](const HotkeyRecordingResult& result) { results.push_back(result); };
    }

    // Counts key presses that the tap let through to the application; swallowed ones and key
    // releases add 0.
    std::size_t keyDownsReachingTheWindow() const {
        std::size_t count = 0;
        for (const auto& outcome : desktop.records().inputOutcomes) {
            count += outcome.event.type() == platform::events::EventType::keyDown &&
                     outcome.kind == platform::headless::InputOutcome::Kind::application;
        }
        return count;
    }

    HotkeyRecorder recorder{handler, store};
};

TEST_F(HotkeyRecorderTest, ARecordedCombinationIsStoredAsTheUsersAndWorksAtOnce) {
    std::vector<HotkeyRecordingResult> results;

    recorder.record("nextCycle", std::nullopt, recordInto(results));
    desktop.tapKey(keys::tab, kCommand | kOption);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::recorded(kCommand | kOption, 48)));
    auto stored = store->storedHotkey("nextCycle");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->hotkeyModel, HotkeyModel(kCommand | kOption, 48));
    EXPECT_TRUE(stored->userModified);

    // The old combination passes to the window and the new one runs the action, which gives one
    // press and one key down. The tap made while recording counts in neither.
    desktop.tapKey(keys::tab, kCommand);
    desktop.tapKey(keys::tab, kCommand | kOption);
    settle();
    EXPECT_EQ(cycle->pressCount(), 1u);
    EXPECT_EQ(cycle->lastAction()->calls()[0].flags, kCommand | kOption);
    EXPECT_EQ(keyDownsReachingTheWindow(), 1u);  // the old combination is free again
}

TEST_F(HotkeyRecorderTest, ClearingTurnsTheHotkeyOffForGoodAndEndsTheRecording) {
    std::vector<HotkeyRecordingResult> results;

    recorder.record("nextCycle", "previousCycle", recordInto(results));
    desktop.tapKey(keys::deleteKey);
    settle();
    // Both keys must pass as ordinary input now: two key downs reach the window and no second
    // result arrives.
    desktop.tapKey(keys::escape);
    desktop.tapKey(keys::tab, kCommand | kShift);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::cleared()));
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", "previousCycle"), std::nullopt);
    EXPECT_EQ(reverse->pressCount(), 0u);
    EXPECT_EQ(keyDownsReachingTheWindow(), 2u);

    // Binding the defaults again, as a later start would, must not turn the cleared hotkey back
    // on.
    testing::bindDefaultCycleHotkey(*store);
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", "previousCycle"), std::nullopt);
}

TEST_F(HotkeyRecorderTest, CancellingLeavesTheStoreAsItWas) {
    const auto before = store->storedHotkeys();
    std::vector<HotkeyRecordingResult> escaped;
    std::vector<HotkeyRecordingResult> cancelled;

    recorder.record("nextCycle", std::nullopt, recordInto(escaped));
    desktop.tapKey(keys::escape);
    settle();
    // The same recorder is used again, so this also shows that Escape left it ready for a new
    // recording.
    recorder.record("nextCycle", std::nullopt, recordInto(cancelled));
    recorder.cancel();
    settle();

    EXPECT_THAT(escaped, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_THAT(cancelled, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_EQ(store->storedHotkeys(), before);
}

}  // namespace
}  // namespace hotkey
