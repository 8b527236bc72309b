// The per-window shortcuts on a whole composed program: the recorder hotkey opens the recorder
// window for the focused window, the next combination becomes the window's shortcut, pressing it
// anywhere raises the window, and the shortcut goes with the window.

#include "Application/OneShortcut/OneShortcutAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Application/OneShortcut/OneShortcutRecorderViewController.h"
#include "Application/OneShortcut/OneShortcutRecorderViewModel.h"
#include "Application/OneShortcut/OneShortcutRegistry.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/HotkeyKeyCodes.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Events/Testing/SessionKeyNamingScope.h"
#include "Platform/Headless/AccessibilityFaults.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

namespace events = platform::events;
namespace keys = platform::events::keys;
// Shared by the recorder's own hotkey (R) and the recorded combinations (K and J), so the key
// alone tells them apart.
constexpr events::EventFlags kControlOption = events::maskControl | events::maskAlternate;

// Drives the launched program by key presses and focus changes. Results are read in two places:
// `registry` holds the entries by window number, and `actions` holds the live key bindings. The
// tests check both, because an entry can be gone while its combination is still bound.
class OneShortcutTest : public testing::ShellTest {
protected:
    void SetUp() override {
        // Has to come before launch(), so that the program already finds this mark when it starts.
        platform::UserDefaults::standard().set("NotFirstLaunch", platform::Value(true));
        compose();
        launch();
        auto root = delegate->assembler().container();
        // Cast to the concrete class because the fixture needs its assembler() to reach the
        // services of the window-tracker container.
        starter = std::dynamic_pointer_cast<DIWindowTrackerStarter>(root->resolve<WindowTrackerStarter>());
        ASSERT_NE(starter, nullptr);
        // The program binds nothing to the recorder: the user's own binding, Control-Option-R.
        auto store = root->resolve<hotkey::HotkeyStore>();
        const std::string name(hotkey::rawValue(hotkey::HotkeyActionName::oneShortcutRecorder));
        // Storing the binding comes first; registerStoredHotkeys() on the next line then makes the
        // stored hotkeys live.
        store->bindDefault(name, kControlOption, keys::r, name, {}, true, {});
        root->resolve<hotkey::RegisterHotkeysFromStore>()->registerStoredHotkeys();
        settleFully();
        // The entries live in the window-tracker container and the bindings in the root one. The
        // registry has container scope, so this is the instance the program itself uses.
        registry = starter->assembler().resolver().resolve<OneShortcutRegistry>();
        actions = root->resolve<hotkey::HotkeyActionRegistry>();
    }

    // Settles after the tap because a recorded result is handled in a later turn of the main
    // queue; a check made straight after the tap would see the old state.
    void press(events::KeyCode key, events::EventFlags modifiers = 0) {
        desktop.tapKey(key, modifiers);
        settleFully();
    }

    // The recorder windows that are on screen.
    std::vector<std::shared_ptr<platform::ui::Window>> recorderWindows() {
        std::vector<std::shared_ptr<platform::ui::Window>> found;
        for (const auto& window : platform::ui::Application::shared()->windows()) {
            // Recognised by its content controller, since the application has other windows too.
            // Hidden windows are skipped, so a recorder that was closed but is still listed does
            // not count.
            if (window->isVisible() && std::dynamic_pointer_cast<OneShortcutRecorderViewController>(
                                           window->contentViewController())) {
                found.push_back(window);
            }
        }
        return found;
    }
    // Presses the recorder hotkey and expects exactly one recorder: none means it did not open,
    // two mean an earlier one is still up. A failure is reported without ending the test, so
    // callers have to check for null before using the result.
    std::shared_ptr<OneShortcutRecorderViewController> openRecorder() {
        press(keys::r, kControlOption);
        auto windows = recorderWindows();
        if (windows.size() != 1) {
            ADD_FAILURE() << windows.size() << " recorder windows";
            return nullptr;
        }
        return std::dynamic_pointer_cast<OneShortcutRecorderViewController>(
            windows.front()->contentViewController());
    }

    // Takes the first window with that title. When there is none, the test is marked as failed and
    // goes on with 0.
    platform::WindowNumber windowNamed(const std::string& title) {
        for (const auto& window : desktop.windows()) {
            if (window.title == title) {
                return window.number;
            }
        }
        ADD_FAILURE() << "no window " << title;
        return 0;
    }
    // Asks the simulated desktop and not the program, so the answer does not depend on the code
    // under test. Empty when no application is frontmost or it has no focused window.
    std::optional<platform::WindowNumber> focusedWindow() {
        auto pid = desktop.frontmostPid();
        return pid ? desktop.focusedWindow(*pid) : std::nullopt;
    }

    std::shared_ptr<DIWindowTrackerStarter> starter;
    std::shared_ptr<OneShortcutRegistry> registry;
    std::shared_ptr<hotkey::HotkeyActionRegistry> actions;
};

// Follows one shortcut through its whole life: recorded for Notes, used from Inbox, shown on
// reopening, left alone by Escape and removed when Notes closes.
TEST_F(OneShortcutTest, ARecordedCombinationRaisesItsWindowFromAnywhereUntilTheWindowCloses) {
    const auto notes = windowNamed("Notes");
    desktop.focusWindow(notes);
    settleFully();

    auto recorder = openRecorder();
    ASSERT_NE(recorder, nullptr);
    auto window = recorder->view()->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->styleMask(), platform::ui::style::borderless);
    EXPECT_EQ(window->collectionBehavior(), platform::ui::collection::canJoinAllSpaces);
    EXPECT_EQ(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::overlay));
    // 401 is the process that owns Notes. It has to stay frontmost while the recorder is open, so
    // that the user's focus is not lost.
    EXPECT_EQ(desktop.frontmostPid(), std::optional<platform::Pid>(401))
        << "the recorder activated this application";
    EXPECT_EQ(recorder->applicationTitleTextField->stringValue(), "Editor");
    EXPECT_EQ(recorder->windowNameTextField->stringValue(), "Notes");
    EXPECT_TRUE(recorder->currentShortcutTextField->isHidden());
    EXPECT_TRUE(recorder->currentShortcutWarningTextField->isHidden());

    press(keys::k, kControlOption);
    EXPECT_TRUE(recorderWindows().empty()) << "a recorded combination closes the recorder";
    // Entries are keyed by window number, so count() gives 1 or 0.
    ASSERT_EQ(registry->windowEntries().count(notes), 1u);

    // From another application, the combination brings the window back.
    desktop.focusWindow(windowNamed("Inbox"));
    settleFully();
    // Makes sure the focus has really left Notes; otherwise the check after the key press would
    // pass even if nothing was raised.
    ASSERT_NE(focusedWindow(), std::optional(notes));
    press(keys::k, kControlOption);
    EXPECT_EQ(focusedWindow(), std::optional(notes));
    EXPECT_EQ(desktop.frontmostPid(), std::optional<platform::Pid>(401));

    // Opened again, the recorder shows the shortcut.
    recorder = openRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(recorder->currentShortcutTextField->isHidden());
    EXPECT_FALSE(recorder->currentShortcutWarningTextField->isHidden());
    // Control and Option come out as the two symbols before the key, followed by the hint on how
    // to remove the shortcut.
    EXPECT_EQ(recorder->currentShortcutTextField->stringValue(), "⌃⌥ K (Press backspace to unregister)");
    press(hotkey::keycodes::escape);
    EXPECT_TRUE(recorderWindows().empty()) << "Escape closes the recorder";
    EXPECT_EQ(registry->windowEntries().count(notes), 1u) << "Escape changes nothing";

    // The close reaches the registry as a window-removed event through the subscription made in
    // the assembly's load step.
    desktop.closeWindow(notes);
    settleFully();
    EXPECT_TRUE(registry->windowEntries().empty());
    // Checked apart from the entries: with the entry gone, a binding left behind could no longer
    // be cleared from the recorder.
    EXPECT_FALSE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::k)).has_value())
        << "the combination of a closed window stays bound";
}

// Records Control-Option-K once and shows it under two key namings. The stored entry stays the
// same and only its text differs: the Option modifier reads "Alt" in the first case and "Super" in
// the second.
TEST_F(OneShortcutTest, TheRecorderNamesTheShortcutsKeysAsTheSessionDoes) {
    const auto notes = windowNamed("Notes");
    desktop.focusWindow(notes);
    settleFully();
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::k, kControlOption);
    ASSERT_EQ(registry->windowEntries().count(notes), 1u);

    struct Case {
        events::KeyNaming naming;
        const char* shown;
    };
    const Case cases[] = {
        {events::KeyNaming::superIsCommand, "Ctrl+Alt+K (Press backspace to unregister)"},
        {events::KeyNaming::altIsCommand, "Ctrl+Super+K (Press backspace to unregister)"},
    };
    for (const auto& c : cases) {
        // Created before the recorder opens, because the naming has to be in force when the text
        // is made, and it lasts for one turn of the loop.
        events::testing::SessionKeyNamingScope session(c.naming);
        auto recorder = openRecorder();
        ASSERT_NE(recorder, nullptr);
        EXPECT_EQ(recorder->currentShortcutTextField->stringValue(), c.shown);
        // Escape keeps the entry, so the next case finds the same shortcut, and it closes the
        // window, without which openRecorder() would count two.
        press(hotkey::keycodes::escape);
        EXPECT_TRUE(recorderWindows().empty());
    }
}

// Clearing has to do three things at once: close the recorder, drop the entry and free the
// combination.
TEST_F(OneShortcutTest, BackspaceClearsTheShortcutAndClosesTheRecorder) {
    const auto notes = windowNamed("Notes");
    desktop.focusWindow(notes);
    settleFully();
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::k, kControlOption);
    ASSERT_EQ(registry->windowEntries().count(notes), 1u);

    // Opened a second time, now that Notes has an entry for Backspace to remove.
    ASSERT_NE(openRecorder(), nullptr);
    press(hotkey::keycodes::deleteBackward);
    EXPECT_TRUE(recorderWindows().empty()) << "a clear leaves the recorder showing the removed shortcut";
    EXPECT_TRUE(registry->windowEntries().empty());
    EXPECT_FALSE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::k)).has_value());

    // The keys are the focused application's again, and a new recording starts from nothing.
    auto recorder = openRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->currentShortcutTextField->isHidden());
}

// Gives Control-Option-K first to Notes and then to Inbox. One combination can raise one window,
// so the entry of Notes has to go when Inbox takes it over.
TEST_F(OneShortcutTest, ACombinationGivenToASecondWindowMovesToIt) {
    const auto notes = windowNamed("Notes");
    const auto inbox = windowNamed("Inbox");
    desktop.focusWindow(notes);
    settleFully();
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::k, kControlOption);
    desktop.focusWindow(inbox);
    settleFully();
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::k, kControlOption);

    EXPECT_EQ(registry->windowEntries().count(notes), 0u)
        << "an entry is left whose combination raises another window";
    ASSERT_EQ(registry->windowEntries().count(inbox), 1u);
    // Focus goes back to Notes first, so that a raise of Inbox shows up as a change.
    desktop.focusWindow(notes);
    settleFully();
    press(keys::k, kControlOption);
    EXPECT_EQ(focusedWindow(), std::optional(inbox));

    // The first window's recorder shows no shortcut.
    desktop.focusWindow(notes);
    settleFully();
    auto recorder = openRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->currentShortcutTextField->isHidden());
    // Closing the first window leaves the moved combination working.
    press(hotkey::keycodes::escape);
    // Unbinding works by combination alone, so an entry wrongly left for Notes would take the
    // binding of Inbox with it when Notes closes.
    desktop.closeWindow(notes);
    settleFully();
    EXPECT_TRUE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::k)).has_value());
}

// Records K and then J for the same window and expects J to be the one that remains, both as entry
// and as binding.
TEST_F(OneShortcutTest, ANewCombinationForAWindowUnbindsItsOldOne) {
    const auto notes = windowNamed("Notes");
    desktop.focusWindow(notes);
    settleFully();
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::k, kControlOption);
    ASSERT_NE(openRecorder(), nullptr);
    press(keys::j, kControlOption);

    ASSERT_EQ(registry->windowEntries().count(notes), 1u);
    EXPECT_EQ(registry->windowEntries().at(notes).hotkeyModel.keycode, keys::j);
    // The entry map cannot show this fault: it has one place per window, so it would hold just J
    // even if K were still bound.
    EXPECT_FALSE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::k)).has_value())
        << "the old combination stays live with nothing to clear it";
    EXPECT_TRUE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::j)).has_value());
}

// Makes the window-number call fail for process 401 while the title stays readable. The window
// then has number 0: the recorder opens and names it, but warns that it cannot be bound.
TEST_F(OneShortcutTest, AWindowWhoseNumberCannotBeReadIsToldItGetsNoShortcut) {
    desktop.focusWindow(windowNamed("Notes"));
    settleFully();
    platform::headless::AccessibilityFault fault;
    fault.operation = platform::headless::AccessibilityOperation::getWindow;
    fault.pid = 401;
    desktop.injectAccessibilityFault(fault);
    auto recorder = openRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->windowNameTextField->stringValue(), "Notes");
    EXPECT_FALSE(recorder->currentShortcutWarningTextField->isHidden());
    EXPECT_EQ(recorder->currentShortcutWarningTextField->stringValue(),
              OneShortcutRecorderViewModel::cannotBindText);
    EXPECT_TRUE(recorder->currentShortcutTextField->isHidden());

    // The combination is still captured, but registration refuses a window without a number. The
    // recording ends as cancelled, which closes the recorder and leaves nothing bound.
    press(keys::k, kControlOption);
    EXPECT_TRUE(recorderWindows().empty());
    EXPECT_TRUE(registry->windowEntries().empty());
    EXPECT_FALSE(actions->binding(hotkey::HotkeyModel(kControlOption, keys::k)).has_value());
}

// Covers the case of an active application without a window, in which the lookup gets past the
// application and stops at its focused window.
TEST_F(OneShortcutTest, NoFrontmostWindowOpensNothing) {
    const auto notes = windowNamed("Notes");
    const auto plan = windowNamed("Plan");
    desktop.closeWindow(notes);
    desktop.closeWindow(plan);
    // Activated after both of its windows are closed, so that 401 is frontmost with nothing to
    // focus and no other application's window is picked up.
    desktop.activate(401);
    settleFully();
    press(keys::r, kControlOption);
    EXPECT_TRUE(recorderWindows().empty());
}

}  // namespace
}  // namespace velmar
