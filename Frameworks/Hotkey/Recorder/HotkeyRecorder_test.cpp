#include "Frameworks/Hotkey/Recorder/HotkeyRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"
#include "Frameworks/Hotkey/Testing/DefaultCycleBinding.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyActionFactory.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace hotkey {
namespace {

using ::testing::ElementsAre;
namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kOption;
using testing::kShift;

class HotkeyRecorderTest : public platform::headless::HeadlessDesktopTest {
protected:
    HotkeyRecorderTest() {
        launchApp("TextEdit", {"Untitled"});
        factories->registerActionFactory(cycle, "switcherCycle");
        factories->registerActionFactory(reverse, "switcherCycle", "previousCycle");
        testing::bindDefaultCycleHotkey(*store);
        binder->registerStoredHotkeys();
        installer->install();
        handler->startRecordListening();
        channel->startServerReceiver();
        channel->startClientReceiver();
        channel->dispatchAll();
    }

    HotkeyRecorder::Completion recordInto(std::vector<HotkeyRecordingResult>& results) {
        return [&results](const HotkeyRecordingResult& result) { results.push_back(result); };
    }

    std::size_t keyDownsReachingTheWindow() const {
        std::size_t count = 0;
        for (const auto& outcome : desktop.records().inputOutcomes) {
            count += outcome.event.type() == platform::events::EventType::keyDown &&
                     outcome.kind == platform::headless::InputOutcome::Kind::application;
        }
        return count;
    }

    platform::PreferencesStore preferences{std::nullopt};
    platform::UserDefaults defaults{"com.hestovar.velmar", preferences};
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<UserDefaultsHotkeyStore> store = std::make_shared<UserDefaultsHotkeyStore>(log, defaults);
    std::shared_ptr<StoredHotkeyRegistry> factories = std::make_shared<StoredHotkeyRegistry>();
    std::shared_ptr<HotkeyActionRegistry> registry = std::make_shared<HotkeyActionRegistry>();
    std::shared_ptr<HotkeyEventChannel> channel = std::make_shared<HotkeyEventChannel>();
    std::shared_ptr<EventTapHandler> handler = std::make_shared<EventTapHandler>(registry, channel, log);
    std::shared_ptr<KeyboardEventTapInstaller> installer =
        std::make_shared<KeyboardEventTapInstaller>(handler, log);
    std::shared_ptr<StoredHotkeyBinder> binder =
        std::make_shared<StoredHotkeyBinder>(store, factories, registry, log);
    std::shared_ptr<RecordingHotkeyActionFactory> cycle = std::make_shared<RecordingHotkeyActionFactory>();
    std::shared_ptr<RecordingHotkeyActionFactory> reverse = std::make_shared<RecordingHotkeyActionFactory>();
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
    desktop.tapKey(keys::escape);
    desktop.tapKey(keys::tab, kCommand | kShift);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::cleared()));
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", "previousCycle"), std::nullopt);
    EXPECT_EQ(reverse->pressCount(), 0u);
    EXPECT_EQ(keyDownsReachingTheWindow(), 2u);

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
    recorder.record("nextCycle", std::nullopt, recordInto(cancelled));
    recorder.cancel();
    settle();

    EXPECT_THAT(escaped, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_THAT(cancelled, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_EQ(store->storedHotkeys(), before);
}

}  // namespace
}  // namespace hotkey
