/*
 * Exercises windows through their public calls: closing, key status, focus, frames, the link to a
 * controller, the key-view loop, and the record of display changes that drawing relies on. A
 * delegate that logs its calls shows what a window announced and in which order. The window
 * fixture creates windows that share this delegate, and the key-view fixture builds a filled
 * window on top of it. Keys and clicks go in through the application, so its dispatch is covered
 * as well as the window's own handling.
 */
#include "Platform/UI/Windows/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/WindowController.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

// Logs four of the delegate's calls in order. Main status, moves and resizes are left out, so the
// exact lists the tests compare are not disturbed by them.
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
    // Windows made here report to the same delegate, so a test that uses a second one clears the
    // calls first. The default style includes closable because performClose needs it.
    std::shared_ptr<Window> makeWindow(StyleMask style = style::titled | style::closable) {
        auto window = std::make_shared<Window>(Rect(100, 100, 400, 300), style);
        window->setDelegate(delegate);
        return window;
    }
    // A window holds its delegate weakly; this member is what keeps it alive for the length of a
    // test.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(WindowTest, OnlyTheUsersCloseAsksTheDelegate) {
    app->activate(true);
    auto byCode = makeWindow();
    byCode->makeKeyAndOrderFront();
    byCode->close();
    // The order matters: the delegate hears of the close while the window is still key, and
    // ordering it out then takes the key status away.
    EXPECT_THAT(delegate->calls, ElementsAre("windowDidBecomeKey", "windowWillClose", "windowDidResignKey"));
    EXPECT_FALSE(byCode->isVisible());

    delegate->calls.clear();
    auto byUser = makeWindow();
    // Ordered front without being made key, so the list below holds the closing calls alone.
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
    // The style is checked before the delegate is asked, so a missing close button leaves no trace
    // in the calls.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(WindowTest, KeyStatusFollowsTheActivationOfTheApplication) {
    auto window = makeWindow();
    window->makeKeyAndOrderFront();  // made key while another application is active
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_TRUE(delegate->calls.empty());

    // The application remembers which window was made key, so activation alone is enough to make
    // it key; nobody calls makeKeyWindow again.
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
    // The application under test needs a process of its own on the headless desktop, so that
    // bringing another one to the front can take activation from it.
    desktop.setCurrentApplicationPid(self);
    auto other = launchApp("Mail", {"Inbox"}, false);
    app->activate(true);
    auto window = makeWindow();
    window->makeKeyAndOrderFront();
    // Pending notifications are delivered first and the log emptied afterwards. Otherwise
    // windowDidBecomeKey from the setup would stand in the list compared at the end.
    settle();
    delegate->calls.clear();

    desktop.activate(other.pid);
    EXPECT_TRUE(delegate->calls.empty());  // notifications arrive on the main run loop
    settle();

    EXPECT_THAT(delegate->calls, ElementsAre("windowDidResignKey"));
    EXPECT_FALSE(app->isActive());
    // Losing activation costs the window its key status but does not take it off the screen.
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
    // A refusal to become key does not stop makeKeyAndOrderFront from ordering the window in.
    // Borderless is 0, so this window has neither the title bar nor the resize bar that the
    // default rule asks for.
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
    // Null is no way round a refusal: the current responder is asked to resign before the new
    // target matters.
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

    // Both arguments are ignored, so whichever view asks, and even without the create flag, the
    // answer is the same editor.
    std::shared_ptr<TextView> fieldEditor(bool, const std::shared_ptr<Object>&) override { return editor; }
    bool makeFirstResponder(const std::shared_ptr<Responder>& responder) override {
        // The standard handling runs first and its effect on the focus stands; only the answer is
        // replaced. A null responder fails the cast and so gets the standard result.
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
    // Focusing a text field puts the window's field editor in its place, so the first responder is
    // the editor and not the field.
    EXPECT_EQ(window->firstResponder(), window->editor);
    EXPECT_EQ(field->currentEditor(), window->editor);
    window->editor->insertText("saf");

    EXPECT_TRUE(window->makeFirstResponder(list));        // reported as done
    // Even the field being edited is refused, because moving to it would first require the editor
    // to resign.
    EXPECT_FALSE(window->makeFirstResponder(field));      // the standard answer for other views
    EXPECT_EQ(window->firstResponder(), window->editor);  // but the editor kept the focus
    // The field's value includes what was typed into its editor, although editing never ended.
    EXPECT_EQ(field->stringValue(), "saf");
}

TEST_F(WindowTest, FrameChangesAreRecordedWithTheirFlagsAndTheScreenFollows) {
    auto window = makeWindow();
    window->setFrame(Rect(920, 470, 500, 400), true, true);
    // Building the window with a frame adds no entry; setFrame does.
    ASSERT_EQ(window->frameChanges().size(), 1u);
    EXPECT_TRUE(window->frameChanges().back().animate);
    // The content view fills the frame below the title bar: 400 - 28 = 372 high, with its origin
    // at the window's own corner.
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 500, 400 - Window::titleBarHeight));
    ASSERT_TRUE(window->screen().has_value());
    EXPECT_EQ(window->backingScaleFactor(), 2.0);  // the default display

    window->setFrame(Rect(-5000, -5000, 10, 10), false);
    // The frame lies wholly outside the display, so there is no screen to report.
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
    // With no view focused the window is its own first responder, and the event it leaves
    // unhandled passes on to the controller. Without the accepting flag set above, no mouse-moved
    // event would be sent.
    window->mouseMovedTo({10, 10});
    EXPECT_EQ(controller->moves, 1);

    // This is the last owner, since the window keeps only a raw pointer. The controller's
    // destructor clears that pointer, which is why the window answers null next.
    controller.reset();
    EXPECT_EQ(window->windowController(), nullptr);
    window->mouseMovedTo({12, 10});  // no controller any more: nothing breaks
}

// ---- The key-view loop

// A key window with a tab view whose page holds, in order: a label, a checkbox, a disabled button,
// a hidden button, a pop-up and a slider.
class KeyViewLoopTest : public WindowTest {
protected:
    KeyViewLoopTest() {
        app->activate(true);
        window->contentView()->addSubview(tabs);
        auto page = std::make_shared<View>();
        disabled->setEnabled(false);
        hidden->setHidden(true);
        popUp->addItems({"Full screen", "Relative"});
        // Starts at the first of two items, so one press of the down arrow reaches the last and a
        // second has nowhere to go.
        popUp->selectItem(0);
        slider->setMinValue(10);
        slider->setMaxValue(100);
        slider->setDoubleValue(50);
        // The order of adding is the order of the view tree, and therefore the order in which Tab
        // visits these views.
        for (const auto& view :
             std::vector<std::shared_ptr<View>>{label, checkbox, disabled, hidden, popUp, slider}) {
            page->addSubview(view);
        }
        auto item = std::make_shared<TabViewItem>("only");
        item->setLabel("Only");
        item->setView(page);
        tabs->addTabViewItem(item);
        window->makeKeyAndOrderFront();
    }
    // Goes through the application with the window attached to the event, so dispatch, first
    // responder and the window's own keyDown all take part.
    void press(events::KeyCode key, ModifierFlags flags = 0) {
        app->sendEvent(Event::keyDown(key, flags, window));
    }

    // Members are initialised in order before the constructor's body runs, and the base fixture
    // with its delegate comes before them, so makeWindow can be used here.
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<TabView> tabs = std::make_shared<TabView>(Rect(10, 10, 380, 250));
    std::shared_ptr<TextField> label = TextField::label("Size:", Rect(10, 150, 100, 20));
    std::shared_ptr<Button> checkbox = Button::checkbox("Start at login", Rect(10, 120, 200, 22));
    std::shared_ptr<Button> disabled = Button::pushButton("Disabled", Rect(10, 90, 100, 30));
    std::shared_ptr<Button> hidden = Button::pushButton("Hidden", Rect(120, 90, 100, 30));
    std::shared_ptr<PopUpButton> popUp = std::make_shared<PopUpButton>(Rect(10, 50, 160, 26));
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect(10, 10, 200, 24));
};

TEST_F(KeyViewLoopTest, TabGoesRoundTheViewsThatCanTakeTheFocusAndShiftTabBack) {
    EXPECT_THAT(window->keyViewLoop(), ElementsAre(tabs, checkbox, popUp, slider))
        << "no label, nothing disabled or hidden";
    std::vector<std::shared_ptr<Responder>> forward;
    // Nothing has the focus at first, so the first press picks the start of the loop. Four views
    // and five presses mean the last press wraps round to the tab view.
    for (int i = 0; i < 5; ++i) {
        press(events::keys::tab);
        forward.push_back(window->firstResponder());
    }
    EXPECT_THAT(forward, ElementsAre(tabs, checkbox, popUp, slider, tabs));
    // The focus is on the first view here, so going back wraps to the last one, the slider.
    press(events::keys::tab, modifiers::shift);
    EXPECT_EQ(window->firstResponder(), slider);
    press(events::keys::tab, modifiers::shift);
    EXPECT_EQ(window->firstResponder(), popUp);
}

TEST_F(KeyViewLoopTest, TheFocusedControlIsOperatedByItsKeys) {
    ASSERT_TRUE(window->makeFirstResponder(checkbox));
    press(events::keys::space);
    EXPECT_EQ(checkbox->state(), controlstate::on);

    ASSERT_TRUE(window->makeFirstResponder(popUp));
    press(events::keys::downArrow);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    press(events::keys::downArrow);  // already the last
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    press(events::keys::upArrow);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);

    ASSERT_TRUE(window->makeFirstResponder(slider));
    press(events::keys::rightArrow);
    // An arrow key moves this slider by 5: from 50 up to 55, then two presses down give 45.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 55);
    press(events::keys::downArrow);
    press(events::keys::downArrow);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 45);
    // Twenty steps of 5 from 45 would reach 145, well past the maximum of 100.
    for (int i = 0; i < 20; ++i) {
        press(events::keys::rightArrow);
    }
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 100) << "held to the range";
}

TEST_F(KeyViewLoopTest, AClickOnAButtonClicksItWithoutTakingTheFocus) {
    ASSERT_TRUE(window->makeFirstResponder(tabs));
    // Mouse events carry window coordinates, so the point is converted from the checkbox's own; 11
    // is half its height of 22.
    Point inCheckbox = checkbox->convertToWindow({20, 11});
    app->sendEvent(Event::mouseEvent(events::EventType::leftMouseDown, inCheckbox, 1, window));
    // The pair of press and release makes the click. The tab view was focused beforehand so that a
    // stolen focus would show.
    app->sendEvent(Event::mouseEvent(events::EventType::leftMouseUp, inCheckbox, 1, window));
    EXPECT_EQ(checkbox->state(), controlstate::on);
    EXPECT_EQ(window->firstResponder(), tabs);
}

TEST_F(KeyViewLoopTest, AWindowWithNothingToFocusPassesTabOn) {
    class TabNotingController : public WindowController {
    public:
        using WindowController::WindowController;
        void keyDown(const Event&) override { ++keys; }
        int keys = 0;
    };
    auto bare = makeWindow();
    auto controller = std::make_shared<TabNotingController>(bare);
    bare->makeKeyAndOrderFront();
    // This window has no view to focus and no tab view, so neither Tab nor Control-Tab finds a
    // target. Both travel on to the controller, which counts two keys.
    app->sendEvent(Event::keyDown(events::keys::tab, 0, bare));
    app->sendEvent(Event::keyDown(events::keys::tab, modifiers::control, bare));
    EXPECT_EQ(controller->keys, 2);
    EXPECT_EQ(bare->firstResponder(), bare);
}

// Whoever draws is told which layers' pictures changed when nothing else did, and nothing (draw it
// all) once anything else changed or more pictures changed than are kept apart.
TEST(DisplayGenerationTest, PictureChangesAloneAreToldLayerByLayer) {
    Layer first, second;
    const std::uint64_t start = displayGeneration();
    first.setContents(Bitmap(4, 4, 0xFF102030u));
    second.setContents(Bitmap(4, 4, 0xFF405060u));
    EXPECT_GT(displayGeneration(), start);
    // The layers come back in the order in which their pictures were changed.
    EXPECT_THAT(pictureChangesSince(start), ::testing::Optional(ElementsAre(&first, &second)));
    const std::uint64_t afterPictures = displayGeneration();
    first.setContents(Bitmap(4, 4, 0xFF102030u));
    EXPECT_EQ(displayGeneration(), afterPictures) << "the same picture again changes nothing";
    EXPECT_THAT(pictureChangesSince(afterPictures), ::testing::Optional(::testing::IsEmpty()));

    first.setCornerRadius(3);
    // A corner radius is not a picture, so a span that contains this change can no longer be told
    // layer by layer, whichever earlier generation it starts from.
    EXPECT_EQ(pictureChangesSince(start), std::nullopt);
    EXPECT_EQ(pictureChangesSince(afterPictures), std::nullopt);
    const std::uint64_t afterOther = displayGeneration();
    // Taking a picture away counts as a picture change too. The span starts after the radius
    // change, so it can be told apart again.
    second.setContents(std::nullopt);
    EXPECT_THAT(pictureChangesSince(afterOther), ::testing::Optional(ElementsAre(&second)));

    // Many pictures: told while they are kept, not once the oldest since is dropped.
    const std::uint64_t beforeMany = displayGeneration();
    // Each pass gives a different colour, from 0xFF000000 to 0xFF00000F, because setting an equal
    // picture would not count. One layer changed 16 times fills 16 entries; repeats are not
    // merged.
    for (std::uint32_t i = 0; i < 16; ++i) {
        first.setContents(Bitmap(2, 2, 0xFF000000u | i));
    }
    EXPECT_THAT(pictureChangesSince(beforeMany), ::testing::Optional(::testing::SizeIs(16)));
    // The seventeenth change pushes out the oldest one, so the span from beforeMany is no longer
    // complete and the answer is nothing instead of a partial list.
    first.setContents(Bitmap(2, 2, 0xFFFFFFFFu));
    EXPECT_EQ(pictureChangesSince(beforeMany), std::nullopt);
}

}  // namespace
}  // namespace platform::ui
