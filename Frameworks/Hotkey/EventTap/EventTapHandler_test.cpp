#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyAction.h"
#include "Platform/Events/KeyClaims.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace hotkey {
namespace {

using platform::events::Event;
using platform::events::EventType;
using platform::headless::InputOutcome;
using ::testing::ElementsAre;
namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kControl;
using testing::kOption;
using testing::kShift;
constexpr platform::events::KeyCode kForwardDelete = 117;
constexpr platform::events::KeyCode kF5 = 96;

// A flags-changed listener whose answer a test decides; it notes what it saw and where.
class ScriptedFlagsChangedListener final : public EventTapFlagsChangedListener {
public:
    explicit ScriptedFlagsChangedListener(std::function<std::optional<Event>(const Event&)> answer)
        : answer_(std::move(answer)) {}

    std::optional<Event> flagsChanged(const Event& event) override {
        seen.push_back(event);
        queueLabels.push_back(dispatch::currentQueueLabel());
        return answer_(event);
    }

    std::vector<Event> seen;
    std::vector<std::string> queueLabels;

private:
    std::function<std::optional<Event>(const Event&)> answer_;
};

class EventTapHandlerTest : public platform::headless::HeadlessDesktopTest {
protected:
    EventTapHandlerTest() {
        editor = launchApp("TextEdit", {"Untitled"});
        installer->install();
    }

    void startFramework() {
        handler->startRecordListening();
        channel->startServerReceiver();
        channel->startClientReceiver();
        channel->dispatchAll();
    }

    // Binds a stored hotkey to a new recording action (the earlier bindings stay).
    std::shared_ptr<RecordingHotkeyAction> bind(EventFlags flags,
                                                std::int64_t keycode,
                                                std::string name = "hotkey") {
        auto action = std::make_shared<RecordingHotkeyAction>();
        bindings.push_back({HotkeyModel(flags, keycode), action, std::move(name)});
        registry->replaceStoredBindings(bindings);
        return action;
    }

    // Where each event of a type ended, in order.
    std::vector<InputOutcome::Kind> outcomes(EventType type) const {
        std::vector<InputOutcome::Kind> kinds;
        for (const auto& outcome : desktop.records().inputOutcomes) {
            if (outcome.event.type() == type) {
                kinds.push_back(outcome.kind);
            }
        }
        return kinds;
    }

    // Records into `results`, on whichever queue the framework calls back.
    EventTapHandler::RecordingCompletion recordInto(std::vector<HotkeyRecordingResult>& results) {
        return [&results, this](const HotkeyRecordingResult& result) {
            results.push_back(result);
            completionQueues.push_back(dispatch::currentQueueLabel());
        };
    }

    LaunchedApp editor;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<HotkeyActionRegistry> registry = std::make_shared<HotkeyActionRegistry>();
    std::shared_ptr<HotkeyEventChannel> channel = std::make_shared<HotkeyEventChannel>();
    std::shared_ptr<EventTapHandler> handler = std::make_shared<EventTapHandler>(registry, channel, log);
    std::shared_ptr<KeyboardEventTapInstaller> installer =
        std::make_shared<KeyboardEventTapInstaller>(handler, log);
    std::vector<HotkeyActionRegistry::Binding> bindings;
    std::vector<std::string> completionQueues;
};

// ---- Bound hotkeys -------------------------------------------------------------------------------

TEST_F(EventTapHandlerTest, APressedHotkeyRunsItsActionOnceOnTheFrameworksQueueAndIsConsumed) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab, "nextCycle");

    desktop.tapKey(keys::tab, kCommand);
    // The tap only hands the press over: the action runs on the framework's queue.
    EXPECT_EQ(cycle->count(), 0u);
    settle();

    auto calls = cycle->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, kCommand);
    EXPECT_EQ(calls[0].keycode, 48);
    EXPECT_EQ(calls[0].queueLabel, HotkeyEventChannel::queueLabel);
    EXPECT_FALSE(calls[0].onMainThread);
    // The key's down and up are swallowed; the modifier changes around them pass.
    EXPECT_THAT(outcomes(EventType::keyDown), ElementsAre(InputOutcome::Kind::swallowed));
    EXPECT_THAT(outcomes(EventType::keyUp), ElementsAre(InputOutcome::Kind::swallowed));
    EXPECT_THAT(outcomes(EventType::flagsChanged),
                ElementsAre(InputOutcome::Kind::application, InputOutcome::Kind::application));
}

TEST_F(EventTapHandlerTest, MatchesOnModifierBitsAlone) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab);
    auto reverse = bind(kCommand | kShift, keys::tab);

    // A press whose flags carry Caps Lock, the function key and device bits besides Command.
    auto event = platform::events::createKeyboardEvent(keys::tab, true);
    ASSERT_TRUE(event);
    event->setFlags(kCommand | 0x10000 | 0x800000 | 0x108);
    platform::events::post(platform::events::TapLocation::hid, *event);
    desktop.tapKey(keys::tab, kCommand | kShift);
    settle();

    ASSERT_EQ(cycle->count(), 1u);
    EXPECT_EQ(cycle->calls()[0].flags, kCommand);
    ASSERT_EQ(reverse->count(), 1u);
    EXPECT_EQ(reverse->calls()[0].flags, kCommand | kShift);
}

TEST_F(EventTapHandlerTest, OtherKeysPassToTheFocusedWindow) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab);

    desktop.tapKey(keys::tab);                      // no modifier
    desktop.tapKey(keys::tab, kCommand | kOption);  // more modifiers than bound
    desktop.tapKey(keys::a, kCommand);              // another key
    settle();

    EXPECT_EQ(cycle->count(), 0u);
    const auto records = desktop.records();
    int reached = 0;
    for (const auto& outcome : records.inputOutcomes) {
        if (outcome.event.type() == EventType::keyDown || outcome.event.type() == EventType::keyUp) {
            EXPECT_EQ(outcome.kind, InputOutcome::Kind::application);
            EXPECT_EQ(outcome.window, editor.windows[0]);
            ++reached;
        }
    }
    EXPECT_EQ(reached, 6);
}

TEST_F(EventTapHandlerTest, EachPressRunsTheActionOnceInOrder) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab);
    auto reverse = bind(kCommand | kShift, keys::tab);

    desktop.pressModifiers(kCommand);
    desktop.tapKey(keys::tab);
    desktop.tapKey(keys::tab);
    desktop.pressModifiers(kShift);
    desktop.tapKey(keys::tab);
    desktop.releaseModifiers(kCommand | kShift);
    settle();

    EXPECT_EQ(cycle->count(), 2u);
    EXPECT_EQ(reverse->count(), 1u);
}

TEST_F(EventTapHandlerTest, InstallingTwiceMakesOneTap) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab);

    installer->install();
    installer->install();
    desktop.tapKey(keys::tab, kCommand);
    settle();

    EXPECT_EQ(desktop.liveEventTapCount(), 1u);
    EXPECT_EQ(cycle->count(), 1u);
}

TEST_F(EventTapHandlerTest, BeforeTheFrameworkStartsKeysPassAndPressesWaitForDispatching) {
    auto cycle = bind(kCommand, keys::tab);

    // Not receiving yet: the press is the focused window's.
    desktop.tapKey(keys::tab, kCommand);
    settle();
    EXPECT_THAT(outcomes(EventType::keyDown), ElementsAre(InputOutcome::Kind::application));

    // Receiving but not yet dispatching: the press is taken and held.
    channel->startServerReceiver();
    desktop.tapKey(keys::tab, kCommand);
    channel->startClientReceiver();
    settle();
    EXPECT_EQ(cycle->count(), 0u);

    channel->dispatchAll();
    settle();
    EXPECT_EQ(cycle->count(), 1u);
    EXPECT_THAT(outcomes(EventType::keyDown),
                ElementsAre(InputOutcome::Kind::application, InputOutcome::Kind::swallowed));
}

TEST_F(EventTapHandlerTest, ADirectRegistrationWinsOverAStoredHotkeyUntilItIsUnregistered) {
    startFramework();
    auto stored = bind(kCommand | kOption, keys::w);
    auto perWindow = std::make_shared<RecordingHotkeyAction>();
    auto otherWindow = std::make_shared<RecordingHotkeyAction>();

    registry->registerAction(perWindow, HotkeyModel(kCommand | kOption, keys::w));
    desktop.tapKey(keys::w, kCommand | kOption);
    registry->registerAction(otherWindow, HotkeyModel(kCommand | kOption, keys::w));
    desktop.tapKey(keys::w, kCommand | kOption);
    registry->unregister(HotkeyModel(kCommand | kOption, keys::w));
    desktop.tapKey(keys::w, kCommand | kOption);
    settle();

    EXPECT_EQ(perWindow->count(), 1u);
    EXPECT_EQ(otherWindow->count(), 1u);
    EXPECT_EQ(stored->count(), 1u);

    // Without a stored binding, unregistering frees the combination.
    registry->registerAction(perWindow, HotkeyModel(kControl, keys::k));
    registry->unregister(HotkeyModel(kControl, keys::k));
    registry->unregister(HotkeyModel(kControl, keys::k));
    desktop.tapKey(keys::k, kControl);
    settle();
    EXPECT_EQ(perWindow->count(), 1u);
    EXPECT_EQ(outcomes(EventType::keyDown).back(), InputOutcome::Kind::application);
}

// ---- The flags-changed listener ------------------------------------------------------------------

TEST_F(EventTapHandlerTest, TheListenerPassesOrSwallowsEachModifierChangeOnTheTapsThread) {
    startFramework();
    // Like the cycle's release listener: swallow the change that lets go of Command.
    auto listener =
        std::make_shared<ScriptedFlagsChangedListener>([](const Event& event) -> std::optional<Event> {
            if ((event.flags() & kCommand) == 0) {
                return std::nullopt;
            }
            return event;
        });
    handler->setFlagsChangedListener(listener);
    EXPECT_EQ(handler->flagsChangedListener(), listener);

    desktop.pressModifiers(kCommand);
    desktop.pressModifiers(kShift);
    desktop.releaseModifiers(kShift);
    desktop.releaseModifiers(kCommand);
    settle();

    ASSERT_EQ(listener->seen.size(), 4u);
    EXPECT_EQ(listener->seen[2].flags(), kCommand);
    EXPECT_EQ(listener->seen[3].flags(), 0u);
    EXPECT_THAT(listener->queueLabels, ::testing::Each(std::string("platform.eventTap")));
    EXPECT_THAT(outcomes(EventType::flagsChanged),
                ElementsAre(InputOutcome::Kind::application, InputOutcome::Kind::application,
                            InputOutcome::Kind::application, InputOutcome::Kind::swallowed));
}

TEST_F(EventTapHandlerTest, TheListenerIsReplacedWholeAndCanChangeTheEvent) {
    startFramework();
    auto first = std::make_shared<ScriptedFlagsChangedListener>([](const Event&) { return std::nullopt; });
    auto second = std::make_shared<ScriptedFlagsChangedListener>([](const Event& event) {
        Event changed = event;
        changed.setFlags(event.flags() | 0x10000);
        return std::optional<Event>(changed);
    });

    handler->setFlagsChangedListener(first);
    desktop.pressModifiers(kOption);
    handler->setFlagsChangedListener(second);
    desktop.releaseModifiers(kOption);
    handler->setFlagsChangedListener(nullptr);
    desktop.pressModifiers(kControl);
    settle();

    EXPECT_EQ(first->seen.size(), 1u);
    EXPECT_EQ(second->seen.size(), 1u);
    EXPECT_EQ(handler->flagsChangedListener(), nullptr);
    const auto records = desktop.records();
    std::vector<InputOutcome> changes;
    for (const auto& outcome : records.inputOutcomes) {
        if (outcome.event.type() == EventType::flagsChanged) {
            changes.push_back(outcome);
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, InputOutcome::Kind::swallowed);
    EXPECT_EQ(changes[1].kind, InputOutcome::Kind::application);
    EXPECT_EQ(changes[1].event.flags(), 0x10000u);  // the changed event went on
    EXPECT_EQ(changes[2].kind, InputOutcome::Kind::application);
}

TEST_F(EventTapHandlerTest, AListenerThatIsGoneCountsAsNone) {
    startFramework();
    auto listener = std::make_shared<ScriptedFlagsChangedListener>([](const Event&) { return std::nullopt; });
    handler->setFlagsChangedListener(listener);
    listener.reset();

    desktop.pressModifiers(kCommand);
    settle();

    EXPECT_EQ(handler->flagsChangedListener(), nullptr);
    EXPECT_THAT(outcomes(EventType::flagsChanged), ElementsAre(InputOutcome::Kind::application));
}

// ---- Recording -----------------------------------------------------------------------------------

struct RecordingCase {
    const char* name;
    platform::events::KeyCode key;
    EventFlags modifiers;
    HotkeyRecordingResult expected;
};

void PrintTo(const RecordingCase& recordingCase, std::ostream* os) {
    *os << recordingCase.name;
}

class EventTapHandlerRecordingTest : public EventTapHandlerTest,
                                     public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(EventTapHandlerRecordingTest, OneKeyEndsTheRecording) {
    startFramework();
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results));
    desktop.tapKey(GetParam().key, GetParam().modifiers);
    settle();

    EXPECT_THAT(results, ElementsAre(GetParam().expected));
    EXPECT_THAT(completionQueues, ElementsAre(std::string(HotkeyEventChannel::queueLabel)));
    EXPECT_FALSE(handler->isRecording());
    // The key was the recorder's: nothing of it reached the window.
    EXPECT_THAT(outcomes(EventType::keyDown), ElementsAre(InputOutcome::Kind::swallowed));
    EXPECT_THAT(outcomes(EventType::keyUp), ElementsAre(InputOutcome::Kind::swallowed));

    // The next key is the window's again.
    desktop.tapKey(keys::a);
    EXPECT_EQ(outcomes(EventType::keyDown).back(), InputOutcome::Kind::application);
}

INSTANTIATE_TEST_SUITE_P(
    Keys,
    EventTapHandlerRecordingTest,
    ::testing::Values(RecordingCase{"CommandShiftK", keys::k, kCommand | kShift,
                                    HotkeyRecordingResult::recorded(0x120000, 40)},
                      RecordingCase{"ControlOptionSpace", keys::space, kControl | kOption,
                                    HotkeyRecordingResult::recorded(0xC0000, 49)},
                      RecordingCase{"CommandEscape", keys::escape, kCommand,
                                    HotkeyRecordingResult::recorded(0x100000, 53)},
                      RecordingCase{"FunctionKeyAlone", kF5, 0, HotkeyRecordingResult::recorded(0, 96)},
                      RecordingCase{"Escape", keys::escape, 0, HotkeyRecordingResult::cancelled()}),
    [](const ::testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

TEST_F(EventTapHandlerTest, ClearingGoesOnRecordingUntilACombinationOrACancel) {
    startFramework();
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results));
    desktop.tapKey(keys::deleteKey);
    desktop.tapKey(kForwardDelete);
    EXPECT_TRUE(handler->isRecording());
    desktop.tapKey(keys::escape);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::cleared(), HotkeyRecordingResult::cleared(),
                                     HotkeyRecordingResult::cancelled()));
    EXPECT_FALSE(handler->isRecording());
}

TEST_F(EventTapHandlerTest, AClearCanEndTheRecording) {
    startFramework();
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results), EventTapHandler::ClearEndsRecording::yes);
    desktop.tapKey(keys::deleteKey);
    desktop.tapKey(keys::escape);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::cleared()));
    EXPECT_EQ(outcomes(EventType::keyDown).back(), InputOutcome::Kind::application);
}

TEST_F(EventTapHandlerTest, KeysWithoutACommandOptionOrControlAreNotTaken) {
    startFramework();
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results));
    desktop.tapKey(keys::a);
    desktop.tapKey(keys::a, kShift);
    desktop.tapKey(keys::deleteKey, kShift);
    settle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(handler->isRecording());

    desktop.tapKey(keys::a, kOption | kShift);
    settle();
    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::recorded(kOption | kShift, keys::a)));
    EXPECT_THAT(outcomes(EventType::keyDown), ::testing::Each(InputOutcome::Kind::swallowed));
}

TEST_F(EventTapHandlerTest, ARecordingTakesEvenABoundHotkey) {
    startFramework();
    auto cycle = bind(kCommand, keys::tab);
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results));
    desktop.tapKey(keys::tab, kCommand);
    settle();
    desktop.tapKey(keys::tab, kCommand);
    settle();

    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::recorded(kCommand, keys::tab)));
    EXPECT_EQ(cycle->count(), 1u);  // only the press after the recording
}

TEST_F(EventTapHandlerTest, ANewRecordingOrACancelEndsTheRecordingBefore) {
    startFramework();
    std::vector<HotkeyRecordingResult> first;
    std::vector<HotkeyRecordingResult> second;

    handler->recordHotkey(recordInto(first));
    handler->recordHotkey(recordInto(second));
    desktop.tapKey(keys::k, kCommand);
    handler->cancelRecording();  // nothing runs any more
    settle();

    EXPECT_THAT(first, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_THAT(second, ElementsAre(HotkeyRecordingResult::recorded(kCommand, keys::k)));

    std::vector<HotkeyRecordingResult> third;
    handler->recordHotkey(recordInto(third));
    handler->cancelRecording();
    desktop.tapKey(keys::k, kCommand);
    settle();
    EXPECT_THAT(third, ElementsAre(HotkeyRecordingResult::cancelled()));
    EXPECT_EQ(outcomes(EventType::keyDown).back(), InputOutcome::Kind::application);
}

TEST_F(EventTapHandlerTest, ARecordingWaitsForTheRecordListener) {
    channel->startServerReceiver();
    channel->startClientReceiver();
    channel->dispatchAll();
    std::vector<HotkeyRecordingResult> results;

    handler->recordHotkey(recordInto(results));
    desktop.tapKey(keys::k, kCommand);
    settle();
    EXPECT_TRUE(results.empty());
    EXPECT_THAT(outcomes(EventType::keyDown), ElementsAre(InputOutcome::Kind::application));

    handler->startRecordListening();
    desktop.tapKey(keys::k, kCommand);
    settle();
    EXPECT_THAT(results, ElementsAre(HotkeyRecordingResult::recorded(kCommand, keys::k)));
}

// ---- The keyboard during a recording --------------------------------------------------------------

// A desktop that hands the process only its claimed keys would keep every other key from a
// recording: the keyboard is taken for exactly as long as a recording runs, however it ends.
TEST_F(EventTapHandlerTest, TheKeyboardIsTakenUntilTheRecordingEnds) {
    using Ends = EventTapHandler::ClearEndsRecording;
    struct Ending {
        const char* name;
        Ends clearEnds;
        std::function<void()> end;
    };
    const std::vector<Ending> endings{
        {"a combination", Ends::no, [&] { desktop.tapKey(keys::k, kCommand); }},
        {"Escape", Ends::no, [&] { desktop.tapKey(keys::escape); }},
        {"a clear that ends it", Ends::yes, [&] { desktop.tapKey(keys::deleteKey); }},
        {"a cancel", Ends::no, [&] { handler->cancelRecording(); }},
    };
    startFramework();
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        std::vector<HotkeyRecordingResult> results;
        handler->recordHotkey(recordInto(results), ending.clearEnds);
        EXPECT_TRUE(platform::events::keyboardTaken());
        desktop.tapKey(keys::a);  // not a combination: the recording goes on
        settle();
        EXPECT_TRUE(platform::events::keyboardTaken());
        ending.end();
        settle();
        EXPECT_EQ(results.size(), 1u);
        EXPECT_FALSE(platform::events::keyboardTaken());
    }
}

TEST_F(EventTapHandlerTest, AWaitingRecordingTakesTheKeyboardWhenItStartsAndANewOneKeepsIt) {
    channel->startServerReceiver();
    channel->startClientReceiver();
    channel->dispatchAll();
    std::vector<HotkeyRecordingResult> first;
    std::vector<HotkeyRecordingResult> second;

    handler->recordHotkey(recordInto(first));
    EXPECT_FALSE(platform::events::keyboardTaken());
    handler->startRecordListening();
    EXPECT_TRUE(platform::events::keyboardTaken());
    desktop.tapKey(keys::deleteKey);  // a clear that lets the recording go on
    settle();
    EXPECT_TRUE(platform::events::keyboardTaken());

    handler->recordHotkey(recordInto(second));
    settle();
    EXPECT_THAT(first, ElementsAre(HotkeyRecordingResult::cleared(), HotkeyRecordingResult::cancelled()));
    EXPECT_TRUE(platform::events::keyboardTaken());
    handler->cancelRecording();
    EXPECT_FALSE(platform::events::keyboardTaken());
}

// ---- Real threads --------------------------------------------------------------------------------

// What the counting listeners share with the test; kept alive by whoever still uses it, since a
// listener may still be finishing a call when the test has seen its count.
struct SharedCount {
    std::mutex mutex;
    std::condition_variable changed;
    int total = 0;
};

// Counts the events it sees and wakes a waiting test.
class CountingFlagsChangedListener final : public EventTapFlagsChangedListener {
public:
    explicit CountingFlagsChangedListener(std::shared_ptr<SharedCount> count) : count_(std::move(count)) {}

    std::optional<Event> flagsChanged(const Event& event) override {
        std::lock_guard lock(count_->mutex);
        ++count_->total;
        count_->changed.notify_all();
        return event;
    }

private:
    std::shared_ptr<SharedCount> count_;
};

// Keeps the queue of every press and wakes a waiting test.
class SignallingHotkeyAction final : public HotkeyAction {
public:
    bool performAction(EventFlags, std::int64_t) override {
        std::lock_guard lock(mutex);
        calls.push_back(dispatch::currentQueueLabel());
        changed.notify_all();
        return true;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
};

class EventTapHandlerThreads : public ::testing::Test {
protected:
    EventTapHandlerThreads() { desktop.reset(); }
    ~EventTapHandlerThreads() override {
        installer.reset();
        desktop.reset();
    }

    platform::headless::HeadlessDesktop& desktop = platform::headless::HeadlessDesktop::shared();
    std::shared_ptr<logging::Logger> log =
        std::make_shared<logging::RecordingLogger>(logging::Level::warning);
    std::shared_ptr<HotkeyActionRegistry> registry = std::make_shared<HotkeyActionRegistry>();
    std::shared_ptr<HotkeyEventChannel> channel = std::make_shared<HotkeyEventChannel>();
    std::shared_ptr<EventTapHandler> handler = std::make_shared<EventTapHandler>(registry, channel, log);
    std::shared_ptr<KeyboardEventTapInstaller> installer =
        std::make_shared<KeyboardEventTapInstaller>(handler, log);
};

TEST_F(EventTapHandlerThreads, TheListenerCanBeReplacedWhileTheTapReadsIt) {
    constexpr int kChanges = 400;
    auto count = std::make_shared<SharedCount>();
    auto first = std::make_shared<CountingFlagsChangedListener>(count);
    auto second = std::make_shared<CountingFlagsChangedListener>(count);
    handler->setFlagsChangedListener(first);
    installer->install();

    std::thread swapper([&] {
        for (int round = 0; round < kChanges; ++round) {
            handler->setFlagsChangedListener(round % 2 == 0 ? second : first);
        }
    });
    for (int round = 0; round < kChanges / 2; ++round) {
        desktop.pressModifiers(kShift);
        desktop.releaseModifiers(kShift);
    }
    swapper.join();

    std::unique_lock lock(count->mutex);
    EXPECT_TRUE(
        count->changed.wait_for(lock, std::chrono::seconds(30), [&] { return count->total == kChanges; }));
}

TEST_F(EventTapHandlerThreads, EveryPressFromSeveralThreadsRunsItsActionOnce) {
    constexpr int kThreads = 4;
    constexpr int kPressesPerThread = 50;
    channel->startServerReceiver();
    channel->startClientReceiver();
    channel->dispatchAll();
    auto action = std::make_shared<SignallingHotkeyAction>();
    registry->registerAction(action, HotkeyModel(kCommand, keys::tab));
    installer->install();

    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([] {
            for (int press = 0; press < kPressesPerThread; ++press) {
                auto event = platform::events::createKeyboardEvent(keys::tab, true);
                event->setFlags(kCommand);
                platform::events::post(platform::events::TapLocation::hid, *event);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::unique_lock lock(action->mutex);
    EXPECT_TRUE(action->changed.wait_for(lock, std::chrono::seconds(30), [&] {
        return action->calls.size() == static_cast<std::size_t>(kThreads * kPressesPerThread);
    }));
    for (const auto& queueLabel : action->calls) {
        EXPECT_EQ(queueLabel, HotkeyEventChannel::queueLabel);
    }
}

}  // namespace
}  // namespace hotkey
