/*
 * Drives the application through simulated keys and direct calls, and checks which monitor, view,
 * delegate or responder each one reaches. The fixture gives the tests an active application whose
 * key window has a key-logging view as first responder, so a key that no monitor swallows ends up
 * in that log.
 */
#include "Platform/UI/Windows/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
namespace keys = events::keys;

class KeyLog : public View {
public:
    using View::View;
    // Lets the fixture make this view the first responder, which is where the window's keys
    // arrive.
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const Event& event) override { keyCodes.push_back(event.keyCode()); }
    std::vector<int> keyCodes;
};

class ApplicationTest : public UIKitTest {
protected:
    // The members below are built before this body runs. Activation is needed as well as a key
    // window, since keyWindow() returns null for an inactive application and typed keys would be
    // lost.
    ApplicationTest() {
        app->activate(true);
        window->contentView()->addSubview(view);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(view);
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 200), style::titled);
    std::shared_ptr<KeyLog> view = std::make_shared<KeyLog>(Rect(0, 0, 100, 100));
};

TEST_F(ApplicationTest, ALocalMonitorThatReturnsNothingSwallowsTheKey) {
    std::vector<int> monitored;
    app->addLocalMonitorForEvents(eventMaskKeyDown, [&](const Event& event) -> std::optional<Event> {
        monitored.push_back(event.keyCode());
        if (event.keyCode() == keys::upArrow || event.keyCode() == keys::escape) {
            return std::nullopt;
        }
        return event;
    });

    app->typeKey(keys::upArrow);
    app->typeKey(keys::a);
    app->typeKey(keys::escape);

    EXPECT_THAT(monitored, ElementsAre(keys::upArrow, keys::a, keys::escape));
    // The monitor saw all three keys, but only the one it returned went on to the key window.
    EXPECT_THAT(view->keyCodes, ElementsAre(keys::a));
}

TEST_F(ApplicationTest, MonitorsRunInOrderAndSeeOnlyTheirMask) {
    std::vector<std::string> calls;
    auto first =
        app->addLocalMonitorForEvents(eventMaskKeyDown, [&](const Event& event) -> std::optional<Event> {
            calls.push_back("first");
            return event;
        });
    // typeKey() sends a key down and a key up but no flags change, so this monitor stays silent
    // although it sits between the other two.
    app->addLocalMonitorForEvents(eventMaskFlagsChanged, [&](const Event& event) -> std::optional<Event> {
        calls.push_back("flags");
        return event;
    });
    app->addLocalMonitorForEvents(eventMaskKeyDown, [&](const Event& event) -> std::optional<Event> {
        calls.push_back("second");
        return event;
    });
    app->typeKey(keys::b);
    app->removeMonitor(first);
    app->typeKey(keys::c);
    // The first key gives "first" and "second"; after the removal the second key gives only
    // "second". The key-up events match neither mask and add nothing.
    EXPECT_THAT(calls, ElementsAre("first", "second", "second"));
}

TEST_F(ApplicationTest, KeysPressedOnTheDesktopReachTheMonitorsWhileThisApplicationIsActive) {
    auto self = desktop.launch(headless::ApplicationSpec{.name = "Velmar"});
    // The activation observer compares the activated process with the current one, so this process
    // needs an identity on the desktop before it can count as active there.
    desktop.setCurrentApplicationPid(self);
    settle();
    std::vector<int> monitored;
    app->addLocalMonitorForEvents(eventMaskKeyDown, [&](const Event& event) -> std::optional<Event> {
        monitored.push_back(event.keyCode());
        // Swallows each key, which is why the view's log has to stay empty even for the key that
        // arrives.
        return std::nullopt;
    });

    desktop.tapKey(keys::downArrow);
    settle();
    auto other = launchApp("Mail");
    settle();
    desktop.tapKey(keys::downArrow);  // goes to Mail now
    settle();

    EXPECT_THAT(monitored, ElementsAre(keys::downArrow));
    EXPECT_TRUE(view->keyCodes.empty());
    // Activating Mail reports a foreign process, which makes the observer call resignActive().
    EXPECT_FALSE(app->isActive());
    (void)other;
}

TEST_F(ApplicationTest, TerminationAsksAndTellsTheDelegateAndIsRecorded) {
    class Delegate : public ApplicationDelegate {
    public:
        void applicationDidFinishLaunching() override { calls.push_back("didFinishLaunching"); }
        bool applicationShouldTerminate() override {
            calls.push_back("shouldTerminate");
            return allow;
        }
        void applicationWillTerminate() override { calls.push_back("willTerminate"); }
        bool allow = false;
        std::vector<std::string> calls;
    };
    // The local pointer has to last through the test, because the application keeps its delegate
    // only weakly.
    auto delegate = std::make_shared<Delegate>();
    app->setDelegate(delegate);
    app->run();  // deterministic: only finishes launching
    app->terminate();
    EXPECT_FALSE(app->isTerminated());
    delegate->allow = true;
    app->terminate();
    EXPECT_EQ(app->terminationCount(), 1);
    // The refused attempt ends after the question, so "shouldTerminate" appears twice and
    // "willTerminate" once.
    EXPECT_THAT(delegate->calls,
                ElementsAre("didFinishLaunching", "shouldTerminate", "shouldTerminate", "willTerminate"));
}

TEST_F(ApplicationTest, ActionsWithoutATargetGoUpTheResponderChain) {
    class Handler : public View {
    public:
        Handler() {
            addAction("copy:", [this](const std::shared_ptr<Object>&) { ++copies; });
        }
        int copies = 0;
    };
    auto handler = std::make_shared<Handler>();
    window->contentView()->addSubview(handler);
    // Puts the handler between the log view and the content view, so the search that starts at the
    // first responder passes it on the way up.
    handler->addSubview(view);
    window->makeFirstResponder(view);

    EXPECT_TRUE(app->sendAction("copy:", nullptr, nullptr));
    // Nobody on the way from the view to the application and its delegate handles this action, so
    // the search finds no target and the copy count stays at 1.
    EXPECT_FALSE(app->sendAction("paste:", nullptr, nullptr));
    EXPECT_EQ(handler->copies, 1);
}

}  // namespace
}  // namespace platform::ui
