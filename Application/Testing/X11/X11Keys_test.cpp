// Global keys on a real X server: the hotkey framework's event tap claims the bound combinations,
// and keys typed through XTest (xdotool) on the test's own Xvfb reach the bound actions; a held
// modifier with Tab taps and the modifier's release is seen as the cycle gesture.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManager.h"
#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Frameworks/Hotkey/EventTap/EventTapHandler.h"
#include "Frameworks/Hotkey/EventTap/HotkeyEventChannel.h"
#include "Frameworks/Hotkey/EventTap/KeyboardEventTapInstaller.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyAction.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;
namespace events = platform::events;
namespace keys = platform::events::keys;

constexpr std::chrono::milliseconds kDeadline = 10s;

class CountingCycle final : public CycleLifecycleManager {
public:
    void startCycle() override {}
    void cyclePrevious() override {}
    void cycleNext() override {}
    void stopCycle() override { ++stops; }
    int stops = 0;
};

// A connection of another X client, for grabs that compete with the program's.
class OtherClient {
public:
    explicit OtherClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        symbols_ = xcb_key_symbols_alloc(connection_);
    }
    ~OtherClient() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    // Grabs the key of a keysym with these modifier bits; true when the server granted it.
    bool grabKey(std::uint32_t keysym, std::uint16_t modifiers) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        bool granted = codes != nullptr && *codes != XCB_NO_SYMBOL;
        for (xcb_keycode_t* code = codes; granted && *code != XCB_NO_SYMBOL; ++code) {
            xcb_generic_error_t* error = xcb_request_check(
                connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, *code,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            granted = error == nullptr;
            std::free(error);
        }
        std::free(codes);
        return granted;
    }
    // Whether this client could take the whole keyboard now (it lets it go at once).
    bool canGrabKeyboard() {
        xcb_grab_keyboard_reply_t* reply =
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted) {
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        return granted;
    }

private:
    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
};

class X11KeysTest : public ::testing::Test {
protected:
    ~X11KeysTest() override { stopFramework(); }

    // Connects the program to the test's X server with this Command key and starts the hotkey
    // framework's tap as the program does.
    void startFramework(backend::CommandKey commandKey = backend::CommandKey::super) {
        stopFramework();
        backend::StartOptions options{
            x.display(), [this](const std::string& message) { lost.push_back(message); }, commandKey};
        std::string error = backend::start(backend::Kind::x11, options);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
        registry = std::make_shared<hotkey::HotkeyActionRegistry>();
        channel = std::make_shared<hotkey::HotkeyEventChannel>();
        channel->startServerReceiver();
        channel->startClientReceiver();
        channel->dispatchAll();
        handler = std::make_shared<hotkey::EventTapHandler>(registry, channel, log);
        installer = std::make_shared<hotkey::KeyboardEventTapInstaller>(handler, log);
        installer->install();
    }
    void stopFramework() {
        installer.reset();
        handler.reset();
        registry.reset();
        channel.reset();
        dispatch::runUntilIdle();
        backend::stop();
    }

    std::shared_ptr<hotkey::RecordingHotkeyAction> bind(events::EventFlags flags, events::KeyCode key) {
        auto action = std::make_shared<hotkey::RecordingHotkeyAction>();
        registry->registerAction(action, hotkey::HotkeyModel(flags, key));
        return action;
    }

    // Types through XTest: "keydown super", "key Tab", ...
    void type(const std::vector<std::string>& words) {
        std::vector<std::string> arguments{"xdotool"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        ASSERT_EQ(x.run(arguments), 0) << ::testing::PrintToString(words);
    }

    bool pumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (true) {
            dispatch::runUntilIdle();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            backend::realDesktop()->processEvents(20ms);
        }
    }

    testing::XvfbDesktop x;
    dispatch::DeterministicScope scope;
    std::vector<std::string> lost;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<hotkey::HotkeyActionRegistry> registry;
    std::shared_ptr<hotkey::HotkeyEventChannel> channel;
    std::shared_ptr<hotkey::EventTapHandler> handler;
    std::shared_ptr<hotkey::KeyboardEventTapInstaller> installer;
};

TEST_F(X11KeysTest, AClaimedCombinationPressedAndReleasedRunsItsActionWhateverTheLocksAndCommandKey) {
    struct Case {
        const char* name;
        backend::CommandKey commandKey;
        std::vector<std::string> lockKeys;  // toggled on before the press, off after
        std::string pressed;                // as xdotool names it
        events::EventFlags flags;
        events::KeyCode key;
    };
    const Case cases[] = {
        {"Super is Command", backend::CommandKey::super, {}, "super+Tab", events::maskCommand, keys::tab},
        {"with Num Lock on",
         backend::CommandKey::super,
         {"Num_Lock"},
         "super+Tab",
         events::maskCommand,
         keys::tab},
        {"with Caps Lock and Num Lock on",
         backend::CommandKey::super,
         {"Caps_Lock", "Num_Lock"},
         "ctrl+shift+k",
         events::maskControl | events::maskShift,
         keys::k},
        {"Alt is Option",
         backend::CommandKey::super,
         {},
         "alt+super+space",
         events::maskAlternate | events::maskCommand,
         keys::space},
        // (openbox holds Alt-Tab itself)
        {"Alt is Command when chosen",
         backend::CommandKey::alt,
         {},
         "alt+grave",
         events::maskCommand,
         keys::grave},
        {"Super is then Option", backend::CommandKey::alt, {}, "super+Tab", events::maskAlternate, keys::tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFramework(c.commandKey);
        auto action = bind(c.flags, c.key);
        for (const auto& lock : c.lockKeys) {
            type({"key", lock});
        }
        type({"key", c.pressed});
        EXPECT_TRUE(pumpUntil([&] { return action->count() == 1; }))
            << "calls " << action->count() << "; errors "
            << ::testing::PrintToString(log->messages(logging::Level::error));
        ASSERT_EQ(action->count(), 1u);
        EXPECT_EQ(action->calls()[0].flags, c.flags);
        EXPECT_EQ(action->calls()[0].keycode, c.key);
        // The keyboard is free again once the modifiers are up.
        OtherClient other(x.display());
        EXPECT_TRUE(pumpUntil([&] { return other.canGrabKeyboard(); }));
        for (const auto& lock : c.lockKeys) {
            type({"key", lock});
        }
    }
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11KeysTest, HoldingCommandWithTabTapsIsOneCycleThatEndsWhenCommandIsReleased) {
    startFramework();
    auto cycle = bind(events::maskCommand, keys::tab);
    OtherClient other(x.display());

    type({"keydown", "super"});
    type({"key", "Tab"});
    ASSERT_TRUE(pumpUntil([&] { return cycle->count() == 1; }));
    // The switcher watches Command from here on, as the cycle action does.
    auto manager = std::make_shared<CountingCycle>();
    auto listener = std::make_shared<HotkeyReleaseListener>(log, events::maskCommand, handler);
    listener->cycleLifecycleManager = manager;
    listener->start();
    dispatch::runUntilIdle();
    EXPECT_EQ(manager->stops, 0) << "Command is still held";
    // While Command is held the program has the whole keyboard.
    EXPECT_FALSE(other.canGrabKeyboard());

    type({"key", "Tab"});
    type({"key", "Tab"});
    EXPECT_TRUE(pumpUntil([&] { return cycle->count() == 3; })) << "calls " << cycle->count();
    EXPECT_EQ(manager->stops, 0);

    type({"keyup", "super"});
    EXPECT_TRUE(pumpUntil([&] { return manager->stops == 1; }));
    EXPECT_EQ(cycle->count(), 3u);
    EXPECT_TRUE(pumpUntil([&] { return other.canGrabKeyboard(); })) << "the keyboard is let go";
    EXPECT_EQ(platform::headless::HeadlessDesktop::shared().modifierFlags(), 0u);
    listener->stop();

    // Tab alone is not claimed: it runs nothing.
    type({"key", "Tab"});
    type({"key", "super+Tab"});
    EXPECT_TRUE(pumpUntil([&] { return cycle->count() == 4; }));
}

TEST_F(X11KeysTest, ACombinationAnotherClientHoldsIsNamedOnceAndTheOthersWork) {
    OtherClient other(x.display());
    ASSERT_TRUE(other.grabKey('k', 64 /* Mod4: Super */));
    startFramework();
    auto taken = bind(events::maskCommand, keys::k);
    auto free = bind(events::maskCommand, keys::tab);
    // A later change of the bindings claims again; the message is not repeated.
    auto another = bind(events::maskCommand | events::maskShift, keys::tab);

    const auto errors = log->messages(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // Named as the session names keys: Command is Super here.
    EXPECT_NE(errors[0].find("Hotkey Super+K is held by another application"), std::string::npos)
        << errors[0];

    type({"key", "super+Tab"});
    type({"key", "super+shift+Tab"});
    EXPECT_TRUE(pumpUntil([&] { return free->count() == 1 && another->count() == 1; }));
    EXPECT_EQ(taken->count(), 0u);
}

}  // namespace
}  // namespace velmar
