// The recorder of one window's shortcut over the framework's real event tap: what each result
// does to the registry and what it publishes, and a result for a recorder that is gone.

#include "Application/OneShortcut/OneShortcutHotkeyRecorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Application/OneShortcut/HotkeyOneShortcutRegisterAction.h"
#include "Application/OneShortcut/HotkeyOneShortcutUnregisterAction.h"
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {
namespace {

namespace events = platform::events;
namespace keys = platform::events::keys;
// The set-up shortcut and the recorded ones share these modifiers, so the case that replaces a
// shortcut differs from the old one by its key alone and comparing key codes is enough.
constexpr events::EventFlags kRecorderModifiers = events::maskControl | events::maskAlternate;

// Supplies an action that does nothing but report success, since these tests look at which
// shortcuts are registered and not at what a shortcut does.
class NoAction final : public OneShortcutHotkeyActionFactory {
public:
    std::shared_ptr<hotkey::HotkeyAction> makeAction(const Window&) override {
        class Action final : public hotkey::HotkeyAction {
        public:
            bool performAction(hotkey::EventFlags, std::int64_t) override { return true; }
        };
        return std::make_shared<Action>();
    }
};

struct KeyPress {
    events::KeyCode key;
    events::EventFlags modifiers;
};
struct RecorderCase {
    std::string name;
    // When true, Control+Alternate+K is registered for the window before the recording starts.
    bool windowHasShortcut;
    KeyPress press;
    // The whole sequence of results, in order, so a result published twice fails the case as well.
    std::vector<OneShortcutHotkeyRecordingResult> published;
    // The window's combination afterwards (key code), or none.
    std::optional<events::KeyCode> shortcutAfter;

    friend void PrintTo(const RecorderCase& c, std::ostream* os) { *os << c.name; }
};

// Joins a real registry, event tap handler and recorder. Members are built in the order they are
// declared, and the later ones take the earlier ones as arguments, so that order has to stay.
class OneShortcutHotkeyRecorderTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Brings up the path a key press takes before any test body runs: the tap is installed, the
    // handler listens for recordings and both receivers of the channel are started. The window
    // gets the number 7 because 0 stands for a window without a number, which cannot have a
    // shortcut.
    OneShortcutHotkeyRecorderTest() {
        launchApp("Editor", {"Notes"});
        installer->install();
        handler->startRecordListening();
        channel->startServerReceiver();
        channel->startClientReceiver();
        channel->dispatchAll();
        notes.windowID = 7;
        notes.title = "Notes";
    }

    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    // Shared by the event tap handler and by the registry's register and unregister actions, so
    // its count shows what the registry did.
    std::shared_ptr<hotkey::HotkeyActionRegistry> actions = std::make_shared<hotkey::HotkeyActionRegistry>();
    std::shared_ptr<hotkey::HotkeyEventChannel> channel = std::make_shared<hotkey::HotkeyEventChannel>();
    std::shared_ptr<hotkey::EventTapHandler> handler =
        std::make_shared<hotkey::EventTapHandler>(actions, channel, log);
    std::shared_ptr<hotkey::KeyboardEventTapInstaller> installer =
        std::make_shared<hotkey::KeyboardEventTapInstaller>(handler, log);
    std::shared_ptr<OneShortcutRegistry> registry = std::make_shared<OneShortcutRegistry>(
        std::make_shared<HotkeyOneShortcutUnregisterAction>(actions),
        std::make_shared<HotkeyOneShortcutRegisterAction>(actions, std::make_shared<NoAction>()));
    // The fixture's one reference to the recorder; a test resets it to let the recorder go in the
    // middle of a recording.
    std::shared_ptr<OneShortcutHotkeyRecorder> recorder =
        std::make_shared<OneShortcutHotkeyRecorder>(registry, handler);
    Window notes;
};

class RecorderResultTest : public OneShortcutHotkeyRecorderTest,
                           public ::testing::WithParamInterface<RecorderCase> {};

// Runs one recording from the key press to the registry. In RecordedReplacesTheOld, K is
// registered first and J is pressed: `set` is published, the entry holds J and the action count is
// 1, where a K left behind would make it 2.
TEST_P(RecorderResultTest, EachResultChangesTheRegistryAsTheUserAskedAndEndsTheRecording) {
    if (GetParam().windowHasShortcut) {
        registry->registerHotkey(hotkey::HotkeyModel(kRecorderModifiers, keys::k), notes);
    }
    std::vector<OneShortcutHotkeyRecordingResult> published;
    rx::DisposeBag bag;
    // Subscribed before the recording starts, so that no result can be missed.
    recorder->recordingResult()
        .subscribe([&](OneShortcutHotkeyRecordingResult result) { published.push_back(result); })
        .disposed(bag);

    // Hands over the entry as it stands in the registry, which is empty in the cases without a
    // shortcut.
    recorder->startRecording(notes, registry->oneShortcutEntry(notes));
    desktop.tapKey(GetParam().press.key, GetParam().press.modifiers);
    // The result of the key press is delivered here, not inside tapKey(), so the checks have to
    // come after it.
    settle();

    EXPECT_EQ(published, GetParam().published);
    EXPECT_FALSE(handler->isRecording()) << "the recording goes on, and the window with it";
    auto entry = registry->oneShortcutEntry(notes);
    // Fatal on a mismatch, because the key code check below reads the expected value whenever
    // there is an entry.
    ASSERT_EQ(entry.has_value(), GetParam().shortcutAfter.has_value());
    EXPECT_EQ(actions->registeredActionCount(), GetParam().shortcutAfter ? 1u : 0u);
    if (entry) {
        EXPECT_EQ(entry->hotkeyModel.keycode, *GetParam().shortcutAfter);
    }
}

using R = OneShortcutHotkeyRecordingResult;
// Backspace publishes `cleared` even when there was nothing to clear, and Escape publishes
// `cancelled` with or without a shortcut. The names become part of the test names, so each must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RecorderResultTest,
    ::testing::Values(
        RecorderCase{"RecordedForAWindowWithout", false, {keys::k, kRecorderModifiers}, {R::set}, keys::k},
        RecorderCase{"RecordedReplacesTheOld", true, {keys::j, kRecorderModifiers}, {R::set}, keys::j},
        RecorderCase{"EscapeKeepsTheShortcut", true, {hotkey::keycodes::escape, 0}, {R::cancelled}, keys::k},
        RecorderCase{"EscapeWithout", false, {hotkey::keycodes::escape, 0}, {R::cancelled}, std::nullopt},
        RecorderCase{"BackspaceClears",
                     true,
                     {hotkey::keycodes::deleteBackward, 0},
                     {R::cleared},
                     std::nullopt},
        RecorderCase{"BackspaceWithout",
                     false,
                     {hotkey::keycodes::deleteBackward, 0},
                     {R::cleared},
                     std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Lets the recorder go after the key press but before settle() delivers its result. The late
// result must then neither reach the registry nor register an action.
TEST_F(OneShortcutHotkeyRecorderTest, AResultForARecorderThatIsGoneChangesNothing) {
    recorder->startRecording(notes, std::nullopt);
    desktop.tapKey(keys::k, kRecorderModifiers);
    recorder.reset();
    settle();
    EXPECT_TRUE(registry->windowEntries().empty());
    EXPECT_EQ(actions->registeredActionCount(), 0u);
}

// Presses the same combination that gives `set` for window 7. With the number 0 it must end as
// `cancelled`, so that whoever waits for the end still hears of it, and leave no entry and no
// action behind.
TEST_F(OneShortcutHotkeyRecorderTest, AWindowWithoutNumberGetsNoShortcutAndTheRecordingEnds) {
    Window unnumbered = notes;
    unnumbered.windowID = 0;
    std::vector<OneShortcutHotkeyRecordingResult> published;
    rx::DisposeBag bag;
    recorder->recordingResult()
        .subscribe([&](OneShortcutHotkeyRecordingResult result) { published.push_back(result); })
        .disposed(bag);
    recorder->startRecording(unnumbered, std::nullopt);
    desktop.tapKey(keys::k, kRecorderModifiers);
    settle();
    EXPECT_EQ(published, std::vector<OneShortcutHotkeyRecordingResult>{R::cancelled});
    EXPECT_TRUE(registry->windowEntries().empty());
    EXPECT_EQ(actions->registeredActionCount(), 0u);
}

}  // namespace
}  // namespace velmar
