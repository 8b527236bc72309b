// The preferences' recorder control over the real store, recorder and event tap: what it shows, a
// recording through it, a clear, and a change made elsewhere.

#include "Frameworks/Hotkey/Recorder/HotkeyRecorderView.h"

#include <gtest/gtest.h>

#include <memory>

#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Recorder/HotkeyRecorderViewInjector.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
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

namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kOption;

class HotkeyRecorderViewTest : public platform::headless::HeadlessDesktopTest {
protected:
    HotkeyRecorderViewTest() {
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

    std::shared_ptr<HotkeyRecorderView> wiredView(HotkeyBinding binding) {
        auto view = std::make_shared<HotkeyRecorderView>(platform::Rect(0, 0, 300, 24));
        injector.inject(view);
        view->setHotkeyBinding(binding);
        return view;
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
    HotkeyRecorderViewInjector injector{store, std::make_shared<ModifierFlagsStringMapper>(),
                                        std::make_shared<KeyCodeStringMapper>(),
                                        std::make_shared<HotkeyRecorder>(handler, store)};
};

TEST_F(HotkeyRecorderViewTest, ShowsTheBoundHotkeyOrItsChildAndNothingBeforeItIsWired) {
    auto unwired = std::make_shared<HotkeyRecorderView>(platform::Rect(0, 0, 300, 24));
    unwired->setHotkeyBinding(HotkeyBinding{"nextCycle", std::nullopt, false, false});
    unwired->startRecording();
    EXPECT_FALSE(unwired->isRecording());
    EXPECT_EQ(unwired->displayedText(), HotkeyRecorderView::placeholderText);

    EXPECT_EQ(wiredView({"nextCycle", std::nullopt, false, false})->displayedText(), "⌘ Tab");
    EXPECT_EQ(wiredView({"nextCycle", "previousCycle", true, false})->displayedText(), "⇧⌘ Tab");
    EXPECT_EQ(wiredView({"noSuchHotkey", std::nullopt, false, false})->displayedText(),
              HotkeyRecorderView::placeholderText);
}

TEST_F(HotkeyRecorderViewTest, ARecordingThroughTheViewIsStoredAndShown) {
    auto view = wiredView({"nextCycle", std::nullopt, false, false});
    auto other = wiredView({"nextCycle", std::nullopt, false, false});
    view->recordButton->performClick();
    EXPECT_TRUE(view->isRecording());
    EXPECT_EQ(view->displayedText(), HotkeyRecorderView::recordingText);

    desktop.tapKey(keys::tab, kCommand | kOption);
    settle();
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), HotkeyModel(kCommand | kOption, 48));
    EXPECT_EQ(view->displayedText(), "⌥⌘ Tab");
    EXPECT_EQ(other->displayedText(), "⌥⌘ Tab") << "a view does not follow a change made elsewhere";
}

TEST_F(HotkeyRecorderViewTest, EscapeKeepsTheHotkeyAndClearingTurnsItOff) {
    auto view = wiredView({"nextCycle", std::nullopt, false, false});
    view->startRecording();
    desktop.tapKey(keys::escape);
    settle();
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(view->displayedText(), "⌘ Tab");
    EXPECT_FALSE(view->clearButton->isHidden());

    view->clearButton->performClick();
    settle();
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), std::nullopt);
    EXPECT_EQ(view->displayedText(), HotkeyRecorderView::placeholderText);
    EXPECT_TRUE(view->clearButton->isHidden());

    // Backspace during a recording clears as well.
    auto child = wiredView({"nextCycle", "previousCycle", true, true});
    EXPECT_TRUE(child->clearButton->isHidden());
    child->startRecording();
    desktop.tapKey(keys::deleteKey);
    settle();
    EXPECT_FALSE(child->isRecording());
    EXPECT_EQ(child->displayedText(), HotkeyRecorderView::placeholderText);
}

}  // namespace
}  // namespace hotkey
