#include "Platform/X11UI/StatusMenuWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Event.h"

namespace platform::x11ui {
namespace {

// Screen coordinates run up from the bottom: "below" the icon is under its minY.
TEST(StatusMenuWindowPlacement, BelowTheItemWhereItFitsElseAboveAlwaysInsideTheWorkArea) {
    const Rect workArea(0, 0, 1280, 776);  // a panel of 24 pixels at the top of an 800-pixel screen
    const Size menu(300, 200);
    struct Case {
        const char* name;
        Rect item;
        Rect expected;
    };
    const Case cases[] = {
        {"room below: under the item, at its left edge", Rect(100, 776, 22, 24), Rect(100, 576, 300, 200)},
        {"a tray at the bottom: above the item", Rect(100, -24, 22, 24), Rect(100, 0, 300, 200)},
        {"at the right edge: moved left to stay inside", Rect(1258, 776, 22, 24), Rect(980, 576, 300, 200)},
        {"left of the work area: moved right", Rect(-50, 776, 22, 24), Rect(0, 576, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusMenuWindow::placement(menu, c.item, workArea), c.expected);
    }
    // Room on neither side (300 below, 452 above): on the larger side, moved down to stay inside.
    EXPECT_EQ(StatusMenuWindow::placement(Size(300, 500), Rect(100, 300, 22, 24), workArea),
              Rect(100, 276, 300, 500));
    // Taller than the work area: its top row stays on screen.
    const Rect tall = StatusMenuWindow::placement(Size(300, 900), Rect(100, 776, 22, 24), workArea);
    EXPECT_EQ(tall.maxY(), workArea.maxY());
}

// A pop-up's menu of two rows (48 points high) opens with the selected row over the button.
TEST(StatusMenuWindowPlacement, APopUpsMenuHasTheSelectedRowOverTheButtonInsideTheWorkArea) {
    const Rect workArea(0, 0, 1280, 776);
    const Size menu(240, 48);
    struct Case {
        const char* name;
        double rowTop;  // the selected row's distance from the menu's top
        Rect button;
        Rect expected;
    };
    const Case cases[] = {
        {"the first row selected: the menu runs down from the button", 0, Rect(180, 500, 240, 24),
         Rect(180, 476, 240, 48)},
        {"the second row selected: the menu runs up from the button", 24, Rect(180, 500, 240, 24),
         Rect(180, 500, 240, 48)},
        {"at the work area's bottom: moved up", 0, Rect(180, 0, 240, 24), Rect(180, 0, 240, 48)},
        {"at its top: moved down", 24, Rect(180, 760, 240, 24), Rect(180, 728, 240, 48)},
        {"at its right edge: moved left", 0, Rect(1200, 500, 240, 24), Rect(1040, 476, 240, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusMenuWindow::popUpPlacement(menu, c.rowTop, c.button, workArea), c.expected);
    }
}

class Choices : public ui::Object {
public:
    Choices() {
        for (const char* action : {"fullscreenSizeAction:", "relativeSizeAction:"}) {
            addAction(action,
                      [this, action](const std::shared_ptr<ui::Object>&) { calls.push_back(action); });
        }
    }
    std::vector<std::string> calls;
};

// A pop-up ("Full screen", "Relative"; the first selected) in a key window, its menu shown as a
// window for the button's place on the screen.
class PopUpMenuWindowTest : public ui::UIKitTest {
protected:
    PopUpMenuWindowTest() {
        app->activate(true);
        for (auto [title, action] : {std::pair{"Full screen", "fullscreenSizeAction:"},
                                     std::pair{"Relative", "relativeSizeAction:"}}) {
            auto item = popUp->addItem(title);
            item->setAction(action);
            item->setTarget(choices);
        }
        owner->contentView()->addSubview(popUp);
        owner->makeKeyAndOrderFront();
    }
    std::shared_ptr<StatusMenuWindow> open() {
        popUp->menu()->open();
        auto menu = StatusMenuWindow::showForPopUp(popUp, Rect(280, 450, 200, 26), Rect(0, 0, 1280, 776));
        EXPECT_TRUE(menu->isKeyWindow());
        EXPECT_GE(menu->frame().width(), 200) << "as wide as the button at least";
        return menu;
    }
    // The middle of a row of the menu, from its top.
    static Point row(const StatusMenuWindow& menu, int index) {
        return Point(40, menu.frame().height() - StatusMenuWindow::rowHeight * (index + 0.5));
    }
    void mouse(const std::shared_ptr<StatusMenuWindow>& menu, events::EventType type, Point at) {
        app->sendEvent(ui::Event::mouseEvent(type, at, 1, menu));
    }
    void press(const std::shared_ptr<StatusMenuWindow>& menu, std::uint16_t key) {
        app->sendEvent(ui::Event::keyDown(key, 0, menu));
    }
    void expectClosedWithTheKeysBackInTheOwner(const StatusMenuWindow& menu) {
        EXPECT_FALSE(menu.isVisible());
        EXPECT_FALSE(popUp->menu()->isOpen());
        EXPECT_TRUE(owner->isKeyWindow()) << "the pop-up's window has the keyboard again";
    }

    std::shared_ptr<Choices> choices = std::make_shared<Choices>();
    std::shared_ptr<ui::Window> owner =
        std::make_shared<ui::Window>(Rect(100, 300, 460, 250), ui::style::titled);
    std::shared_ptr<ui::PopUpButton> popUp = std::make_shared<ui::PopUpButton>(Rect(180, 150, 200, 26));
};

TEST_F(PopUpMenuWindowTest, AClickOnARowIsTheUsersPickOnTheButton) {
    auto menu = open();
    EXPECT_EQ(menu->highlightedRow(), std::optional<std::size_t>(0)) << "the selected item";
    // The release of the click that opened the menu over the button.
    mouse(menu, events::EventType::leftMouseUp, row(*menu, 1));
    EXPECT_TRUE(menu->isVisible()) << "the opening click's release chooses nothing";
    mouse(menu, events::EventType::leftMouseDown, row(*menu, 1));
    mouse(menu, events::EventType::leftMouseUp, row(*menu, 1));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Relative");
    EXPECT_THAT(choices->calls, ::testing::ElementsAre("relativeSizeAction:"));
    expectClosedWithTheKeysBackInTheOwner(*menu);
}

TEST_F(PopUpMenuWindowTest, TheKeysChooseOrCloseTheMenu) {
    auto menu = open();
    EXPECT_EQ(menu->highlightedRow(), std::optional<std::size_t>(0)) << "the selected item";
    press(menu, events::keys::downArrow);
    press(menu, events::keys::returnKey);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Relative");
    EXPECT_THAT(choices->calls, ::testing::ElementsAre("relativeSizeAction:"));
    expectClosedWithTheKeysBackInTheOwner(*menu);

    menu = open();
    EXPECT_EQ(menu->highlightedRow(), std::optional<std::size_t>(1)) << "now the selected item";
    press(menu, events::keys::upArrow);
    press(menu, events::keys::escape);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Relative") << "Escape chooses nothing";
    EXPECT_EQ(choices->calls.size(), 1u);
    expectClosedWithTheKeysBackInTheOwner(*menu);
}

}  // namespace
}  // namespace platform::x11ui
