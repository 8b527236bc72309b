// The status item in the session's system tray: docked with a tray of the test's own (a window
// that owns the tray selection, as a panel does), its clicks opening the status menu; without a
// tray, one message and nothing else.
#include "Platform/X11UI/X11StatusTray.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "Application/Testing/X11/X11PresenterTest.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/X11UI/StatusMenuWindow.h"

namespace platform::x11ui {
namespace {

// The target of the menu's items: counts what it is asked to do.
class MenuTarget : public ui::Object {
public:
    MenuTarget() {
        addAction("showPreferences:", [this](const std::shared_ptr<ui::Object>&) { ++preferences; });
        addAction("quit:", [this](const std::shared_ptr<ui::Object>&) { ++quits; });
    }
    int preferences = 0;
    int quits = 0;
};

class X11StatusTrayTest : public X11PresenterTest {
protected:
    X11StatusTrayTest() {
        item = ui::StatusBar::system()->statusItem(ui::variableStatusItemLength);
        item->setMenu(std::make_shared<ui::Menu>());
        item->menu()->addItem("Preferences…", ui::Selector("showPreferences:"))->setTarget(target);
        item->menu()->addItem(ui::MenuItem::separator());
        item->menu()->addItem("Quit Velmar", ui::Selector("quit:"))->setTarget(target);
        tray = X11StatusTray::make(presenter);
    }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            probe, xcb_intern_atom(probe, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    // A tray of the test's own: a window owning _NET_SYSTEM_TRAY_S0.
    std::uint32_t ownTray() {
        std::uint32_t window = xcb_generate_id(probe);
        xcb_create_window(probe, XCB_COPY_FROM_PARENT, window, root, 0, 0, 200, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(probe, window, atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        xcb_map_window(probe, window);
        xcb_aux_sync();
        return window;
    }

    std::shared_ptr<MenuTarget> target = std::make_shared<MenuTarget>();
    std::shared_ptr<ui::StatusItem> item;
    std::shared_ptr<X11StatusTray> tray;
};

TEST_F(X11StatusTrayTest, WithoutATraySayingOnceThatTheStatusMenuIsUnavailableAndGoingOn) {
    EXPECT_FALSE(tray->dock());
    EXPECT_FALSE(tray->dock());
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "The session has no system tray: the status menu is unavailable"),
              1);
    EXPECT_FALSE(tray->nativeWindow(*item));
}

TEST_F(X11StatusTrayTest, TheItemIsDockedWithTheTrayAndAClickOnItsIconOpensItsMenu) {
    const std::uint32_t trayWindow = ownTray();
    ASSERT_TRUE(tray->dock());
    ASSERT_TRUE(tray->nativeWindow(*item));
    const std::uint32_t icon = *tray->nativeWindow(*item);
    EXPECT_TRUE(tray->dock());  // docked once

    // The dock request, as the tray receives it.
    std::optional<std::uint32_t> requested;
    int requests = 0;
    ASSERT_TRUE(pumpUntil([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(probe)) {
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == atom("_NET_SYSTEM_TRAY_OPCODE") && message->data.data32[1] == 0) {
                    requested = message->data.data32[2];
                    ++requests;
                }
            }
            std::free(event);
        }
        return requested.has_value();
    }));
    EXPECT_EQ(*requested, icon);
    EXPECT_EQ(requests, 1);

    // Embedded and shown by the tray, then clicked.
    xcb_reparent_window(probe, icon, trayWindow, 4, 4);
    xcb_map_window(probe, icon);
    xcb_aux_sync();
    ASSERT_TRUE(pumpUntil([&] { return viewable(icon); }));
    const Rect place = rootGeometry(icon);
    movePointer(static_cast<int>(place.midX()), static_cast<int>(place.midY()));
    button(1, true);
    button(1, false);
    EXPECT_TRUE(pumpUntil([&] { return item->menu()->isOpen(); }));

    // The menu is drawn under the icon; a click on its last row chooses "Quit Velmar".
    ASSERT_TRUE(tray->menuWindow());
    auto menu = tray->menuWindow();
    std::uint32_t shown = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(menu->windowNumber()) && viewable(shown = native(*menu)); }));
    const Rect onRoot = rootGeometry(shown);
    EXPECT_EQ(onRoot.minX(), place.minX());
    EXPECT_EQ(onRoot.minY(), place.maxY());
    movePointer(static_cast<int>(onRoot.midX()), static_cast<int>(onRoot.maxY() - 6));
    button(1, true);
    button(1, false);
    EXPECT_TRUE(pumpUntil([&] { return target->quits == 1 && !viewable(shown); }));
    EXPECT_EQ(target->preferences, 0);
    EXPECT_FALSE(item->menu()->isOpen());
}

}  // namespace
}  // namespace platform::x11ui
