// The preferences' recorder control over the real store, recorder and event tap: what it shows, a
// recording through it, a clear, and a change made elsewhere.

#include "Frameworks/Hotkey/Recorder/HotkeyRecorderView.h"

#include <gtest/gtest.h>

#include <memory>

#include "Frameworks/Hotkey/Recorder/HotkeyRecorderViewInjector.h"
#include "Frameworks/Hotkey/Testing/BoundCycleHotkeyTest.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Events/Testing/SessionKeyNamingScope.h"

namespace hotkey {
namespace {

namespace keys = platform::events::keys;

using testing::kCommand;
using testing::kOption;

class HotkeyRecorderViewTest : public testing::BoundCycleHotkeyTest {
protected:
    // Injects before binding: as the first test shows, a view that is given its binding without
    // being injected stays on the placeholder. Views made here come from one injector, so they
    // work over the same store.
    std::shared_ptr<HotkeyRecorderView> wiredView(HotkeyBinding binding) {
        auto view = std::make_shared<HotkeyRecorderView>(platform::Rect(0, 0, 300, 24));
        injector.inject(view);
        view->setHotkeyBinding(binding);
        return view;
    }

    // Initialised while the fixture is constructed, before gtest calls SetUp(), so the inherited
    // store and handler must already be set by the base class's constructor.
    HotkeyRecorderViewInjector injector{store, std::make_shared<ModifierFlagsStringMapper>(),
                                        std::make_shared<KeyCodeStringMapper>(),
                                        std::make_shared<HotkeyRecorder>(handler, store)};
};

TEST_F(HotkeyRecorderViewTest, ShowsTheBoundHotkeyOrItsChildAndNothingBeforeItIsWired) {
    auto unwired = std::make_shared<HotkeyRecorderView>(platform::Rect(0, 0, 300, 24));
    unwired->setHotkeyBinding(HotkeyBinding{"nextCycle", std::nullopt, false, false});
    // Without a store and recorder, starting must do nothing: the view neither enters the
    // recording state nor leaves the placeholder.
    unwired->startRecording();
    EXPECT_FALSE(unwired->isRecording());
    EXPECT_EQ(unwired->displayedText(), HotkeyRecorderView::placeholderText);

    EXPECT_EQ(wiredView({"nextCycle", std::nullopt, false, false})->displayedText(), "⌘ Tab");
    EXPECT_EQ(wiredView({"nextCycle", "previousCycle", true, false})->displayedText(), "⇧⌘ Tab");
    // A name that is not in the store is shown like a hotkey that is off.
    EXPECT_EQ(wiredView({"noSuchHotkey", std::nullopt, false, false})->displayedText(),
              HotkeyRecorderView::placeholderText);
}

TEST_F(HotkeyRecorderViewTest, ShowsTheHotkeyWithTheKeysTheSessionNames) {
    using platform::events::KeyNaming;
    struct Case {
        KeyNaming naming;
        const char* cycle;
        const char* reverse;
    };
    // The order of the modifiers depends on the naming, not just their names: Shift comes before
    // Super but after Alt.
    const Case cases[] = {
        {KeyNaming::superIsCommand, "Super+Tab", "Shift+Super+Tab"},
        {KeyNaming::altIsCommand, "Alt+Tab", "Alt+Shift+Tab"},
        {KeyNaming::symbols, "⌘ Tab", "⇧⌘ Tab"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so a naming ends before the next case begins. The views
        // are built inside it and read their names under it.
        platform::events::testing::SessionKeyNamingScope session(c.naming);
        EXPECT_EQ(wiredView({"nextCycle", std::nullopt, false, false})->displayedText(), c.cycle);
        EXPECT_EQ(wiredView({"nextCycle", "previousCycle", true, false})->displayedText(), c.reverse);
    }
}

TEST_F(HotkeyRecorderViewTest, ARecordingThroughTheViewIsStoredAndShown) {
    auto view = wiredView({"nextCycle", std::nullopt, false, false});
    // Bound to the same hotkey and not touched again, so its text can change only by following the
    // store.
    auto other = wiredView({"nextCycle", std::nullopt, false, false});
    view->recordButton->performClick();
    EXPECT_TRUE(view->isRecording());
    EXPECT_EQ(view->displayedText(), HotkeyRecorderView::recordingText);

    // The key goes in through the desktop rather than the view, so the recording has to pick it up
    // on the event tap's path.
    desktop.tapKey(keys::tab, kCommand | kOption);
    settle();
    EXPECT_FALSE(view->isRecording());
    // 48 is the key code expected for keys::tab; the stored model holds the code and the flags,
    // not the text shown.
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), HotkeyModel(kCommand | kOption, 48));
    EXPECT_EQ(view->displayedText(), "⌥⌘ Tab");
    EXPECT_EQ(other->displayedText(), "⌥⌘ Tab") << "a view does not follow a change made elsewhere";
}

TEST_F(HotkeyRecorderViewTest, EscapeKeepsTheHotkeyAndClearingTurnsItOff) {
    auto view = wiredView({"nextCycle", std::nullopt, false, false});
    view->startRecording();
    // Escape ends the recording without a change, so the hotkey is still on and can be cleared in
    // the next step.
    desktop.tapKey(keys::escape);
    settle();
    EXPECT_FALSE(view->isRecording());
    EXPECT_EQ(view->displayedText(), "⌘ Tab");
    EXPECT_FALSE(view->clearButton->isHidden());

    view->clearButton->performClick();
    settle();
    // The hotkey still exists in the store; the result is empty because it is off.
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), std::nullopt);
    EXPECT_EQ(view->displayedText(), HotkeyRecorderView::placeholderText);
    EXPECT_TRUE(view->clearButton->isHidden());

    // Backspace during a recording clears as well.
    auto child = wiredView({"nextCycle", "previousCycle", true, true});
    // With both flags of the binding true, the clear button is hidden even before the recording,
    // so this part clears by key.
    EXPECT_TRUE(child->clearButton->isHidden());
    child->startRecording();
    desktop.tapKey(keys::deleteKey);
    settle();
    EXPECT_FALSE(child->isRecording());
    EXPECT_EQ(child->displayedText(), HotkeyRecorderView::placeholderText);
}

}  // namespace
}  // namespace hotkey
