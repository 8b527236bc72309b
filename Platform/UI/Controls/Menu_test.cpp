/*
 * Tests how menus validate, hide and perform their items, and how a status item opens one. The
 * fixture registers a nib that builds a status menu, loads it, and unregisters it on destruction.
 * The stub menu is both target and validator of its own items, so a test changes its availability
 * flags and opens it again to see the items follow.
 */
#include "Platform/UI/Controls/Menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Resources/Nib.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Testing/UIKitTest.h"

namespace platform::ui {
namespace {

// A status menu in the manner of the program's: it is the target of its items, validates them and
// hides an item while it has nothing to show it for.
class StatusMenuStub : public Menu, public MenuItemValidation {
public:
    explicit StatusMenuStub(const Coder& coder) : Menu(coder) {
        // These names must match the strings that the nib passes to connectAction().
        addAction("reportSelected:", [this](const std::shared_ptr<Object>&) { ++reports; });
        addAction("feedbackSelected:", [this](const std::shared_ptr<Object>&) { ++feedbacks; });
    }
    bool validateMenuItem(const std::shared_ptr<MenuItem>& item) override {
        // Refuses just the report item, and just while no reporter is available; other items pass
        // whatever the flags say.
        return !(item == reportItem.lock() && !reporterAvailable);
    }
    void update() override {
        Menu::update();
        // Runs on every update, so a changed flag shows at the next opening. Hiding is separate
        // from the enabled state that the base has just refreshed.
        feedbackItem->setHidden(!feedbackAvailable);
    }

    // The outlet names are the keys that nib.connect() uses to fill them.
    Outlet<MenuItem> reportItem{this, "reportItem"};
    Outlet<MenuItem> feedbackItem{this, "feedbackItem"};
    bool reporterAvailable = false;
    bool feedbackAvailable = false;
    int reports = 0;
    int feedbacks = 0;
};

class MenuTest : public UIKitTest {
protected:
    MenuTest() {
        Nib::registerNib("StatusMenu", [](NibLoader& nib) {
            auto menu = nib.instantiate<StatusMenuStub>();
            auto feedback = nib.make<MenuItem>("Give feedback…");
            auto report = nib.make<MenuItem>("Report an extraneous window…");
            menu->addItem(feedback);
            menu->addItem(report);
            // The order fixes the indexes the tests use: feedback 0, report 1, separator 2.
            menu->addItem(MenuItem::separator());
            nib.connectAction(feedback, "feedbackSelected:", menu);
            nib.connectAction(report, "reportSelected:", menu);
            nib.connect(menu, "feedbackItem", feedback);
            nib.connect(menu, "reportItem", report);
        });
        menu = Nib::loadTopLevel<StatusMenuStub>("StatusMenu");
    }
    ~MenuTest() override { Nib::unregisterNib("StatusMenu"); }

    std::shared_ptr<StatusMenuStub> menu;
};

TEST_F(MenuTest, UpdatingValidatesItemsAgainstTheirTarget) {
    menu->open();
    EXPECT_FALSE(menu->itemAt(1)->isEnabled());
    EXPECT_TRUE(menu->itemAt(0)->isHidden());
    EXPECT_FALSE(menu->choose(menu->itemAt(1)));  // disabled: nothing happens
    EXPECT_EQ(menu->reports, 0);

    menu->reporterAvailable = true;
    menu->feedbackAvailable = true;
    // Opening again without closing is enough to run update() with the new flags.
    menu->open();
    EXPECT_TRUE(menu->itemAt(1)->isEnabled());
    EXPECT_FALSE(menu->itemAt(0)->isHidden());
    EXPECT_TRUE(menu->choose(menu->itemAt(1)));
    EXPECT_EQ(menu->reports, 1);
    // The separator counts as visible because it is not hidden, so with feedback now shown the
    // total is 3.
    EXPECT_EQ(menu->visibleItems().size(), 3u);
}

TEST_F(MenuTest, AStatusItemKeepsItsMenuAndOpensIt) {
    // The inner scope drops the local owner, so lock() can succeed only if something else still
    // owns the item.
    std::weak_ptr<StatusItem> weakItem;
    {
        auto item = StatusBar::system()->statusItem(variableStatusItemLength);
        item->setMenu(menu);
        item->setImage(Image::withBitmap(platform::Bitmap(18, 18, 0xFF000000, "menubar")));
        item->setHighlightMode(true);
        weakItem = item;
    }
    auto item = weakItem.lock();
    ASSERT_TRUE(item);  // the status bar keeps it
    EXPECT_EQ(item->length(), -1);
    item->performClick();
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->openCount(), 1);
}

TEST_F(MenuTest, ItemsWithoutATargetAreEnabledByTheResponderChain) {
    auto plain = std::make_shared<Menu>("Edit");
    auto item = plain->addItem("Paste", "paste:");
    plain->update();
    EXPECT_FALSE(item->isEnabled());  // nobody can paste
}

}  // namespace
}  // namespace platform::ui
