#include "Platform/UI/Windows/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/WindowController.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

class RecordingDelegate : public WindowDelegate {
public:
    bool windowShouldClose(Window&) override {
        calls.push_back("windowShouldClose");
        return allowClose;
    }
    void windowWillClose(Window&) override { calls.push_back("windowWillClose"); }
    void windowDidBecomeKey(Window&) override { calls.push_back("windowDidBecomeKey"); }
    void windowDidResignKey(Window&) override { calls.push_back("windowDidResignKey"); }

    bool allowClose = true;
    std::vector<std::string> calls;
};

// A responder that can be focused and may refuse to give the focus up.
class FocusView : public View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
    bool resignFirstResponder() override { return resigns; }
    bool resigns = true;
};

class WindowTest : public UIKitTest {
protected:
    std::shared_ptr<Window> makeWindow(StyleMask style = style::titled | style::closable) {
        auto window = std::make_shared<Window>(Rect(100, 100, 400, 300), style);
        window->setDelegate(delegate);
        return window;
    }
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WindowTest, OnlyTheUsersCloseAsksTheDelegate) {
    app->activate(true);
    auto byCode = makeWindow();
    byCode->makeKeyAndOrderFront();
    byCode->close();
    EXPECT_THAT(delegate->calls, ElementsAre("windowDidBecomeKey", "windowWillClose", "windowDidResignKey"));
    EXPECT_FALSE(byCode->isVisible());

    delegate->calls.clear();
    auto byUser = makeWindow();
    byUser->orderFront();
    EXPECT_TRUE(byUser->performClose());
    EXPECT_THAT(delegate->calls, ElementsAre("windowShouldClose", "windowWillClose"));
    EXPECT_FALSE(byUser->isVisible());
}

TEST_F(WindowTest, ADelegateThatRefusesKeepsTheWindowOpen) {
    auto window = makeWindow();
    window->orderFront();
    delegate->allowClose = false;
    EXPECT_FALSE(window->performClose());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->closeCount(), 0);
    EXPECT_THAT(delegate->calls, ElementsAre("windowShouldClose"));
}

TEST_F(WindowTest, AWindowWithoutACloseButtonCannotBeClosedByTheUser) {
    auto window = makeWindow(style::titled);
    window->orderFront();
    EXPECT_FALSE(window->performClose());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(WindowTest, KeyStatusFollowsTheActivationOfTheApplication) {
    auto window = makeWindow();
    window->makeKeyAndOrderFront();  // made key while another application is active
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_TRUE(delegate->calls.empty());

    app->activate(true);
    EXPECT_TRUE(window->isKeyWindow());
    app->deactivate();
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_THAT(delegate->calls, ElementsAre("windowDidBecomeKey", "windowDidResignKey"));
    EXPECT_EQ(app->activationCount(), 1);
}

TEST_F(WindowTest, AnotherApplicationComingToTheFrontTakesKeyStatusAway) {
    auto self =
        desktop.launch(headless::ApplicationSpec{.name = "Velmar", .bundleIdentifier = "com.example.velmar"});
    desktop.setCurrentApplicationPid(self);
    auto other = launchApp("Mail", {"Inbox"}, false);
    app->activate(true);
    auto window = makeWindow();
    window->makeKeyAndOrderFront();
    settle();
    delegate->calls.clear();

    desktop.activate(other.pid);
    EXPECT_TRUE(delegate->calls.empty());  // notifications arrive on the main run loop
    settle();

    EXPECT_THAT(delegate->calls, ElementsAre("windowDidResignKey"));
    EXPECT_FALSE(app->isActive());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, BorderlessWindowsBecomeKeyOnlyWhenTheirClassAllows) {
    class AlwaysKeyWindow : public Window {
    public:
        using Window::Window;
        bool canBecomeKeyWindow() const override { return true; }
    };
    app->activate(true);
    auto plain = std::make_shared<Window>(Rect(0, 0, 100, 100), style::borderless);
    plain->makeKeyAndOrderFront();
    EXPECT_TRUE(plain->isVisible());
    EXPECT_FALSE(plain->isKeyWindow());

    auto keyable = std::make_shared<AlwaysKeyWindow>(Rect(0, 0, 100, 100), style::borderless);
    keyable->makeKeyAndOrderFront();
    EXPECT_TRUE(keyable->isKeyWindow());
}

TEST_F(WindowTest, AFirstResponderThatRefusesToResignKeepsTheFocus) {
    auto window = makeWindow();
    auto stubborn = std::make_shared<FocusView>(Rect(0, 0, 50, 50));
    auto other = std::make_shared<FocusView>(Rect(60, 0, 50, 50));
    window->contentView()->addSubview(stubborn);
    window->contentView()->addSubview(other);

    EXPECT_TRUE(window->makeFirstResponder(stubborn));
    stubborn->resigns = false;
    EXPECT_FALSE(window->makeFirstResponder(other));
    EXPECT_FALSE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), stubborn);

    stubborn->resigns = true;
    EXPECT_TRUE(window->makeFirstResponder(other));
    EXPECT_EQ(window->firstResponder(), other);
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window);
}

// A window that hands out one editor of its own that never gives up the focus, and reports success
// for a collection view whatever the standard handling says.
class OwnEditorWindow : public Window {
public:
    class StubbornEditor : public TextView {
    public:
        bool resignFirstResponder() override { return false; }
    };
    OwnEditorWindow(Rect rect, StyleMask style, BackingStoreType backing, bool defer)
        : Window(rect, style, backing, defer), editor(std::make_shared<StubbornEditor>()) {}

    std::shared_ptr<TextView> fieldEditor(bool, const std::shared_ptr<Object>&) override { return editor; }
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder) override {
        bool result = Window::makeFirstResponder(responder);
        return std::dynamic_pointer_cast<CollectionView>(responder) ? true : result;
    }
    std::shared_ptr<StubbornEditor> editor;
};

TEST_F(WindowTest, AFieldEditorThatNeverResignsKeepsTypingInTheSearchField) {
    auto window = std::make_shared<OwnEditorWindow>(Rect(0, 0, 300, 200), style::borderless,
                                                    BackingStoreType::buffered, false);
    auto field = std::make_shared<TextField>(Rect(10, 150, 200, 24));
    auto list = std::make_shared<CollectionView>(Rect(10, 10, 200, 120));
    window->contentView()->addSubview(field);
    window->contentView()->addSubview(list);

    EXPECT_TRUE(window->makeFirstResponder(field));
    EXPECT_EQ(window->firstResponder(), window->editor);
    EXPECT_EQ(field->currentEditor(), window->editor);
    window->editor->insertText("saf");

    EXPECT_TRUE(window->makeFirstResponder(list));        // reported as done
    EXPECT_FALSE(window->makeFirstResponder(field));      // the standard answer for other views
    EXPECT_EQ(window->firstResponder(), window->editor);  // but the editor kept the focus
    EXPECT_EQ(field->stringValue(), "saf");
}

TEST_F(WindowTest, FrameChangesAreRecordedWithTheirFlagsAndTheScreenFollows) {
    auto window = makeWindow();
    window->setFrame(Rect(920, 470, 500, 400), true, true);
    ASSERT_EQ(window->frameChanges().size(), 1u);
    EXPECT_TRUE(window->frameChanges().back().animate);
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 500, 400 - Window::titleBarHeight));
    ASSERT_TRUE(window->screen().has_value());
    EXPECT_EQ(window->backingScaleFactor(), 2.0);  // the default display

    window->setFrame(Rect(-5000, -5000, 10, 10), false);
    EXPECT_FALSE(window->screen().has_value());
}

TEST_F(WindowTest, TheWindowControllerGetsWhatTheViewsLeaveAndOutlivesNothing) {
    class MovesController : public WindowController {
    public:
        using WindowController::WindowController;
        void mouseMoved(const Event&) override { ++moves; }
        int moves = 0;
    };
    auto window = makeWindow();
    auto controller = std::make_shared<MovesController>(window);
    EXPECT_EQ(window->windowController(), controller);
    window->setAcceptsMouseMovedEvents(true);
    window->orderFront();
    window->mouseMovedTo({10, 10});
    EXPECT_EQ(controller->moves, 1);

    controller.reset();
    EXPECT_EQ(window->windowController(), nullptr);
    window->mouseMovedTo({12, 10});  // no controller any more: nothing breaks
}

}  // namespace
}  // namespace platform::ui
