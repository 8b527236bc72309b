// The status item in the session's system tray: docked with a tray of the test's own (a window
// that owns the tray selection, as a panel does) or with a real one (trayer, at the bottom or top
// edge of the screen), its clicks opening the status menu fully on screen, which closes on a click
// elsewhere and on Escape; without a tray, one message and nothing else. Screenshots of the real
// tray are kept in the build folder (x11-artefacts/).
#include "Platform/X11UI/X11StatusTray.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "Application/Testing/X11/X11PresenterTest.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Platform/Render/TextPainter.h"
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

constexpr const char* kLongestTitle = "Report a Window That Should Not Be Listed…";

class X11StatusTrayTest : public X11PresenterTest {
protected:
    X11StatusTrayTest() {
        item = ui::StatusBar::system()->statusItem(ui::variableStatusItemLength);
        item->setMenu(std::make_shared<ui::Menu>());
        item->menu()->addItem("Preferences…", ui::Selector("showPreferences:"))->setTarget(target);
        item->menu()->addItem(kLongestTitle, ui::Selector("showPreferences:"))->setTarget(target);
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

    // Docks the item with a tray of the test's own at the top left, embeds its icon there as a
    // tray does and waits until it is shown; its place on the root.
    Rect dockWithOwnTray() {
        const std::uint32_t trayWindow = ownTray();
        EXPECT_TRUE(tray->dock());
        const std::uint32_t icon = tray->nativeWindow(*item).value_or(0);
        xcb_reparent_window(probe, icon, trayWindow, 4, 4);
        xcb_map_window(probe, icon);
        xcb_aux_sync();
        EXPECT_TRUE(pumpUntil([&] { return viewable(icon); }));
        return settledPlace(icon).value_or(rootGeometry(icon));
    }
    // Waits as a person does before clicking a window of the server (the icon, the menu): shown
    // where it stays, uncovered and drawn. Neither is ever focused by the window manager (an icon is
    // part of the tray's window, the menu takes the keyboard itself). Its place on the root then.
    std::optional<Rect> settledPlace(std::uint32_t window) {
        std::optional<velmar::testing::RootRect> place;
        std::string unsettled;
        const bool settled = pumpUntil([&] {
            return (place = x.settledOnTop(window, {.focused = false, .drawn = {}}, &unsettled)).has_value();
        });
        EXPECT_TRUE(settled) << "not settled on top: " << unsettled << "; " << x.diagnosis();
        if (!place) {
            return std::nullopt;
        }
        return Rect(place->x, place->y, place->width, place->height);
    }
    void click(Point onRoot) {
        movePointer(static_cast<int>(onRoot.x), static_cast<int>(onRoot.y));
        button(1, true);
        button(1, false);
    }
    // Clicks the icon and waits for the menu; its X window.
    std::uint32_t openMenu(const Rect& icon) {
        click(Point(icon.midX(), icon.midY()));
        std::uint32_t shown = 0;
        EXPECT_TRUE(pumpUntil([&] {
            auto menu = tray->menuWindow();
            return item->menu()->isOpen() && menu && presenter->nativeWindow(menu->windowNumber()) &&
                   viewable(shown = native(*menu));
        }));
        if (shown != 0 && !settledPlace(shown)) {
            return 0;
        }
        return shown;
    }
    // Whether another client could take the pointer now (nobody holds it).
    bool pointerIsFree() { return velmar::testing::pointerIsFree(probe, root); }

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
    const auto settledIcon = settledPlace(icon);
    ASSERT_TRUE(settledIcon);
    const Rect place = *settledIcon;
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
    const auto settledMenu = settledPlace(shown);
    ASSERT_TRUE(settledMenu);
    const Rect onRoot = *settledMenu;
    EXPECT_EQ(onRoot.minX(), place.minX());
    EXPECT_EQ(onRoot.minY(), place.maxY());
    movePointer(static_cast<int>(onRoot.midX()), static_cast<int>(onRoot.maxY() - 6));
    button(1, true);
    button(1, false);
    EXPECT_TRUE(pumpUntil([&] { return target->quits == 1 && !viewable(shown); }));
    EXPECT_EQ(target->preferences, 0);
    EXPECT_FALSE(item->menu()->isOpen());
}

TEST_F(X11StatusTrayTest, TheMenuClosesOnAClickElsewhereOnEscapeAndOnItsIconChoosingNothing) {
    const Rect icon = dockWithOwnTray();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a click elsewhere", [&] { click(Point(700, 500)); }},
        {"Escape",
         [&] {
             key(0xff1b, true);
             key(0xff1b, false);
         }},
        {"a second click on its icon", [&] { click(Point(icon.midX(), icon.midY())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t shown = openMenu(icon);
        ASSERT_NE(shown, 0u);
        ASSERT_TRUE(pumpUntil([&] { return !pointerIsFree(); })) << "the open menu holds the pointer";
        c.act();
        EXPECT_TRUE(pumpUntil([&] { return !item->menu()->isOpen() && !viewable(shown); }));
        EXPECT_TRUE(pumpUntil([&] { return pointerIsFree(); })) << "the closed menu keeps the pointer";
    }
    EXPECT_EQ(target->preferences, 0);
    EXPECT_EQ(target->quits, 0);

    // The row under the pointer is highlighted: the second, 24 to 48 pixels below the menu's top.
    const std::uint32_t shown = openMenu(icon);
    ASSERT_TRUE(pumpUntil([&] { return !pointerIsFree(); })) << "the open menu holds the keyboard";
    const Rect menuPlace = rootGeometry(shown);
    movePointer(static_cast<int>(menuPlace.midX()), static_cast<int>(menuPlace.minY()) + 36);
    EXPECT_TRUE(pumpUntil([&] { return tray->menuWindow() && tray->menuWindow()->highlightedRow() == 1u; }));
    // By keyboard: Down and Up move the highlight, Return chooses the highlighted item.
    key(0xff52, true);  // Up
    key(0xff52, false);
    EXPECT_TRUE(pumpUntil([&] { return tray->menuWindow() && tray->menuWindow()->highlightedRow() == 0u; }));
    key(0xff54, true);  // Down: the separator is passed over
    key(0xff54, false);
    key(0xff54, true);
    key(0xff54, false);
    EXPECT_TRUE(pumpUntil([&] { return tray->menuWindow() && tray->menuWindow()->highlightedRow() == 3u; }));
    key(0xff52, true);  // Up, twice: back to the first
    key(0xff52, false);
    key(0xff52, true);
    key(0xff52, false);
    key(0xff0d, true);  // Return
    key(0xff0d, false);
    EXPECT_TRUE(pumpUntil([&] { return target->preferences == 1 && !viewable(shown); }));
    EXPECT_FALSE(item->menu()->isOpen());
}

// With trayer, a panel of the desktop, at the bottom or the top edge.
class X11StatusTrayOnTrayerTest : public X11StatusTrayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(X11StatusTrayOnTrayerTest, TheIconShowsAPictureAtTheTraysSizeAndItsMenuOpensFullyOnScreenAsWideAsItsItems) {
    const std::string edge = GetParam();
    x.startTray(edge);
    ASSERT_TRUE(tray->dock());
    const std::uint32_t icon = tray->nativeWindow(*item).value_or(0);
    velmar::testing::RootRect place;
    ASSERT_TRUE(pumpUntil([&] {
        place = x.placeOf(icon);
        return x.viewable(icon) && place.width > 16;
    })) << describe(place) << " " << x.diagnosis();
    EXPECT_GE(place.width, place.height);
    EXPECT_GE(place.height, 16);
    // A picture: more than one colour (a flat square is nothing to aim at).
    platform::Bitmap picture = x.capture(place);
    ASSERT_TRUE(pumpUntil([&] {
        // The tray may still move its icons about after the first size it gave: look where it is now.
        place = x.placeOf(icon);
        picture = x.capture(place);
        std::set<std::uint32_t> colours;
        for (int row = 0; row < picture.pixelsHigh(); ++row) {
            for (int column = 0; column < picture.pixelsWide(); ++column) {
                colours.insert(picture.pixel(column, row));
            }
        }
        return colours.size() >= 2;
    })) << "the icon is one colour at " << describe(place) << " " << x.diagnosis();
    x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "tray-" + edge + "-icon");

    const auto settledIcon = settledPlace(icon);
    ASSERT_TRUE(settledIcon);
    const std::uint32_t shown = openMenu(*settledIcon);
    ASSERT_NE(shown, 0u);
    const auto menu = x.placeOf(shown);
    const auto area = x.workArea();
    x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "tray-" + edge + "-menu");
    EXPECT_TRUE(area.contains(menu)) << describe(menu) << " outside " << describe(area);
    if (edge == "bottom") {
        EXPECT_LE(menu.bottom(), place.y) << "above the icon: " << describe(menu);
    } else {
        EXPECT_GE(menu.y, place.bottom()) << "below the icon: " << describe(menu);
    }
    // Its longest title fits, with room on both sides.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const double longest =
        render::TextPainter(cr, 1).measure(AttributedString(kLongestTitle), render::TextStyle{}, 0).width;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    EXPECT_GE(menu.width, std::ceil(longest) + 2 * StatusMenuWindow::padding);
}

INSTANTIATE_TEST_SUITE_P(Edges, X11StatusTrayOnTrayerTest, ::testing::Values("bottom", "top"));

}  // namespace
}  // namespace platform::x11ui
