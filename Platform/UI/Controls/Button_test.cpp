/*
 * Checks the clicks, states and values of buttons, pop-ups and sliders at two levels. Tests on
 * ButtonTest call the controls directly; those on ControlsUnderTheMouseTest send mouse and key
 * events through the application, so that finding the control and moving the focus are tested too.
 * In both, a Target writes the name of an action it performs into calls, in order, and the tests
 * compare that list to see what was sent and what was not.
 */
#include "Platform/UI/Controls/Button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Support/Rx/DisposeBag.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

class Target : public Object {
public:
    Target() {
        for (const char* action : {"pressed:", "lightThemeAction:", "darkThemeAction:", "opacityAction:"}) {
            // The pointer is captured by value and points to a string literal, so it stays valid
            // after the loop.
            addAction(action, [this, action](const std::shared_ptr<Object>&) { calls.push_back(action); });
        }
    }
    std::vector<std::string> calls;
};

class ButtonTest : public UIKitTest {
protected:
    std::shared_ptr<Target> target = std::make_shared<Target>();
    // A subscription inserted here lasts until the fixture goes, not just to the end of a
    // statement.
    rx::DisposeBag bag;
};

// A display that shows windows: it hears which pop-up menus the user opened.
class PopUpMenuRecorder : public WindowPresenter {
public:
    void windowsDidChange() override {}
    void popUpMenuOpened(const std::shared_ptr<PopUpButton>& popUp) override { opened.push_back(popUp); }
    // One entry per opening: the same pop-up opened twice is listed twice.
    std::vector<std::shared_ptr<PopUpButton>> opened;
};

// The key window holds a pop-up (Full screen, Relative) and a slider from 10 to 100 at 50, which
// the user operates with the mouse and then the keys, on a display that shows windows.
class ControlsUnderTheMouseTest : public ButtonTest {
protected:
    ControlsUnderTheMouseTest() {
        // In place before the window is shown and before a menu can open. The destructor takes it
        // out again, so that later tests don't report to this fixture's recorder.
        setWindowPresenter(presenter);
        app->activate(true);
        for (auto [title, action] :
             {std::pair{"Full screen", "lightThemeAction:"}, std::pair{"Relative", "darkThemeAction:"}}) {
            auto item = popUp->addItem(title);
            item->setAction(action);
            item->setTarget(target);
        }
        // The range comes before the value because the slider keeps its value in range: 50 is then
        // measured against 10 to 100.
        slider->setMinValue(10);
        slider->setMaxValue(100);
        slider->setDoubleValue(50);
        slider->setTarget(target);
        slider->setAction("opacityAction:");
        window->contentView()->addSubview(popUp);
        window->contentView()->addSubview(slider);
        window->makeKeyAndOrderFront();
    }
    ~ControlsUnderTheMouseTest() override { setWindowPresenter(nullptr); }

    void mouse(events::EventType type, Point inWindow) {
        app->sendEvent(Event::mouseEvent(type, inWindow, 1, window));
    }
    void press(events::KeyCode key) { app->sendEvent(Event::keyDown(key, 0, window)); }
    // A point of the slider's track, `along` points from where the knob's centre is at the minimum.
    Point onTrack(double along) const {
        // The knob's centre can't reach the frame's edge, so the track starts one knob radius in.
        // For 80 along, x is 20 + radius + 80, which is where the knob stands at value 50.
        return Point(slider->frame().minX() + Slider::knobRadius + along, slider->frame().midY());
    }

    std::shared_ptr<PopUpMenuRecorder> presenter = std::make_shared<PopUpMenuRecorder>();
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 400, 200), style::titled);
    // The pop-up covers y 150 to 176 and the slider 100 to 124, so a click meant for one can't
    // land on the other.
    std::shared_ptr<PopUpButton> popUp = std::make_shared<PopUpButton>(Rect(20, 150, 200, 26));
    // A track of 180 points: 2 points a unit.
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect(20, 100, 200, 24));
};

TEST_F(ControlsUnderTheMouseTest, AClickOnAPopUpOpensItsMenuOnTheDisplayAndGivesItTheKeys) {
    // Half the pop-up's height of 26 above its lower edge at 150 gives 163.
    mouse(events::EventType::leftMouseDown, Point(60, 163));
    mouse(events::EventType::leftMouseUp, Point(60, 163));
    EXPECT_TRUE(popUp->menu()->isOpen());
    EXPECT_THAT(presenter->opened, ElementsAre(popUp)) << "the display is asked once to show the menu";
    EXPECT_EQ(window->firstResponder(), popUp);
    popUp->menu()->closeMenu();  // the user closes the menu without choosing
    // With the menu closed, the arrows move the selection themselves, and each step sends the
    // action of the item it reaches, as the two calls checked below show.
    press(events::keys::downArrow);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Relative");
    press(events::keys::upArrow);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Full screen");
    EXPECT_THAT(target->calls, ElementsAre("darkThemeAction:", "lightThemeAction:"));

    // Space opens it again on the display; a disabled pop-up opens nothing.
    press(events::keys::space);
    // One entry from the click and one from Space. The count must still be 2 after the click on
    // the disabled pop-up.
    EXPECT_EQ(presenter->opened.size(), 2u);
    popUp->setEnabled(false);
    mouse(events::EventType::leftMouseDown, Point(60, 163));
    EXPECT_EQ(presenter->opened.size(), 2u);
}

TEST_F(ControlsUnderTheMouseTest, ASliderFollowsTheMouseAndThenTheArrows) {
    struct Case {
        const char* name;
        bool continuous;
        double pressAt;              // along the track
        std::vector<double> dragTo;  // along the track
        // The value once the mouse button is up.
        double expected;
        // Sends counted while the mouse button is still down: 0 unless the slider is continuous.
        std::size_t actionsBeforeRelease;
    };
    // A knob centre d points along the track means 10 + d / 2, so 140 gives 80. With a grip of 6,
    // the drag to 126 puts the centre at 120, hence 70. The drag to 400 is far past the track's
    // 180 points and stops at 100. The last row counts the press and both moves, three sends.
    const Case cases[] = {
        // The knob sits at 80 (value 50): a press on the track at 140 jumps there (value 80).
        {"a press on the track jumps there", false, 140, {}, 80, 0},
        // Taken 6 points right of its centre, the knob keeps that grip: dragged to 126, it is at 120.
        {"the knob keeps the grip it was taken by", false, 86, {100, 126}, 70, 0},
        {"dragged past the end: the maximum", false, 80, {400}, 100, 0},
        {"a continuous slider sends at every move", true, 80, {100, 120}, 70, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts afresh, with the knob back at 80 along the track, no focus and no calls.
        // Without the focus reset, the check at the end of a row could pass on the click of the
        // row before.
        slider->setDoubleValue(50);
        slider->setContinuous(c.continuous);
        window->makeFirstResponder(nullptr);
        target->calls.clear();
        mouse(events::EventType::leftMouseDown, onTrack(c.pressAt));
        for (double along : c.dragTo) {
            mouse(events::EventType::leftMouseDragged, onTrack(along));
        }
        EXPECT_EQ(target->calls.size(), c.actionsBeforeRelease);
        // Released where the mouse last was, so the release itself moves nothing.
        mouse(events::EventType::leftMouseUp, onTrack(c.dragTo.empty() ? c.pressAt : c.dragTo.back()));
        EXPECT_DOUBLE_EQ(slider->doubleValue(), c.expected);
        // A continuous slider has sent during the moves and adds nothing on release; the others
        // send here for the first time.
        EXPECT_EQ(target->calls.size(), c.continuous ? c.actionsBeforeRelease : 1u) << "sent once on release";
        EXPECT_EQ(window->firstResponder(), slider) << "the click gives it the keys";
    }
    target->calls.clear();
    press(events::keys::leftArrow);
    // The last row left the value at 70, and one arrow press takes off 5.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 65);
    EXPECT_THAT(target->calls, ElementsAre("opacityAction:"));

    slider->setEnabled(false);
    // On an enabled slider this press would jump to the minimum, 10.
    mouse(events::EventType::leftMouseDown, onTrack(0));
    mouse(events::EventType::leftMouseUp, onTrack(0));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 65) << "a disabled slider stays";
}

TEST_F(ButtonTest, ACheckboxStateStreamStartsWithTheStateAndFollowsTheUsersClicks) {
    auto checkbox = Button::checkbox("Start Velmar when you log in");
    checkbox->setState(controlstate::on);  // set by the program before anyone listens
    std::vector<ControlStateValue> states;
    int taps = 0;
    bag.insert(
        checkbox->rxState().subscribe([&](const ControlStateValue& state) { states.push_back(state); }));
    bag.insert(checkbox->rxTap().subscribe([&](const rx::Unit&) { ++taps; }));

    // Mixed is not allowed yet, so on goes straight to off.
    checkbox->performClick();
    checkbox->setState(controlstate::on);  // the program again: not reported
    checkbox->setAllowsMixedState(true);
    // The click starts from the state the program set silently: on becomes mixed, and the next
    // click makes mixed off.
    checkbox->performClick();
    checkbox->performClick();

    EXPECT_THAT(states,
                ElementsAre(controlstate::on, controlstate::off, controlstate::mixed, controlstate::off));
    // One tap per click; the calls to setState() give none.
    EXPECT_EQ(taps, 3);
}

TEST_F(ButtonTest, APushButtonSendsItsActionAndADisabledOneDoesNothing) {
    auto button = Button::pushButton("Start");
    button->setTarget(target);
    button->setAction("pressed:");
    button->performClick();
    button->setEnabled(false);
    button->performClick();
    // One call for two clicks, as the second came after disabling.
    EXPECT_THAT(target->calls, ElementsAre("pressed:"));
    // The default type is momentary, so even the click that sent the action left the state at off.
    EXPECT_EQ(button->state(), controlstate::off);
}

TEST_F(ButtonTest, PickingAPopUpItemSelectsItAndSendsTheItemsAction) {
    auto popUp = std::make_shared<PopUpButton>();
    for (auto [title, action] :
         {std::pair{"Light", "lightThemeAction:"}, std::pair{"Dark", "darkThemeAction:"}}) {
        auto item = popUp->addItem(title);
        item->setAction(action);
        item->setTarget(target);
    }
    // The first item added is selected without a call to selectItem().
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    popUp->selectItem(1);  // the program: nothing is sent
    EXPECT_TRUE(target->calls.empty());
    // The path of a user's pick: it selects and sends, where selectItem() only selects.
    EXPECT_TRUE(popUp->userSelectItem(0));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Light");
    EXPECT_THAT(target->calls, ElementsAre("lightThemeAction:"));
    // With two items, 7 is out of range and clears the selection instead of leaving Light
    // selected.
    popUp->selectItem(7);
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
}

TEST_F(ButtonTest, ASliderKeepsItsValueInRangeAndSendsWhenTheUserMovesIt) {
    auto slider = std::make_shared<Slider>();
    slider->setMinValue(10);
    slider->setMaxValue(100);
    slider->setTarget(target);
    slider->setAction("opacityAction:");
    // 140 is held at the maximum of 100, and the action is still sent.
    slider->userSetValue(140);
    EXPECT_EQ(slider->doubleValue(), 100);
    // The program's 5 is raised to 10 without a send, so the list below has a single entry.
    slider->setDoubleValue(5);
    EXPECT_EQ(slider->doubleValue(), 10);
    EXPECT_THAT(target->calls, ElementsAre("opacityAction:"));
}

}  // namespace
}  // namespace platform::ui
