#include "Platform/UI/Controls/Button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Support/Rx/DisposeBag.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

class Target : public Object {
public:
    Target() {
        for (const char* action : {"pressed:", "lightThemeAction:", "darkThemeAction:", "opacityAction:"}) {
            addAction(action, [this, action](const std::shared_ptr<Object>&) { calls.push_back(action); });
        }
    }
    std::vector<std::string> calls;
};

class ButtonTest : public UIKitTest {
protected:
    std::shared_ptr<Target> target = std::make_shared<Target>();
    rx::DisposeBag bag;
};

TEST_F(ButtonTest, ACheckboxStateStreamStartsWithTheStateAndFollowsTheUsersClicks) {
    auto checkbox = Button::checkbox("Start Velmar when you log in");
    checkbox->setState(controlstate::on);  // set by the program before anyone listens
    std::vector<ControlStateValue> states;
    int taps = 0;
    bag.insert(
        checkbox->rxState().subscribe([&](const ControlStateValue& state) { states.push_back(state); }));
    bag.insert(checkbox->rxTap().subscribe([&](const rx::Unit&) { ++taps; }));

    checkbox->performClick();
    checkbox->setState(controlstate::on);  // the program again: not reported
    checkbox->setAllowsMixedState(true);
    checkbox->performClick();
    checkbox->performClick();

    EXPECT_THAT(states,
                ElementsAre(controlstate::on, controlstate::off, controlstate::mixed, controlstate::off));
    EXPECT_EQ(taps, 3);
}

TEST_F(ButtonTest, APushButtonSendsItsActionAndADisabledOneDoesNothing) {
    auto button = Button::pushButton("Start");
    button->setTarget(target);
    button->setAction("pressed:");
    button->performClick();
    button->setEnabled(false);
    button->performClick();
    EXPECT_THAT(target->calls, ElementsAre("pressed:"));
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
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    popUp->selectItem(1);  // the program: nothing is sent
    EXPECT_TRUE(target->calls.empty());
    EXPECT_TRUE(popUp->userSelectItem(0));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Light");
    EXPECT_THAT(target->calls, ElementsAre("lightThemeAction:"));
    popUp->selectItem(7);
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
}

TEST_F(ButtonTest, ASliderKeepsItsValueInRangeAndSendsWhenTheUserMovesIt) {
    auto slider = std::make_shared<Slider>();
    slider->setMinValue(10);
    slider->setMaxValue(100);
    slider->setTarget(target);
    slider->setAction("opacityAction:");
    slider->userSetValue(140);
    EXPECT_EQ(slider->doubleValue(), 100);
    slider->setDoubleValue(5);
    EXPECT_EQ(slider->doubleValue(), 10);
    EXPECT_THAT(target->calls, ElementsAre("opacityAction:"));
}

}  // namespace
}  // namespace platform::ui
