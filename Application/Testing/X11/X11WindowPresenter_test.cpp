// The UI kit's windows on a real X server: each test runs its own Xvfb and openbox, shows windows
// of the kit through the X11 presenter and reads back what the server holds (windows, their
// attributes and pixels), and drives them as a user would through XTest.
#include "Platform/X11UI/X11WindowPresenter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Testing/X11/X11PresenterTest.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/TrackingArea.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::x11ui {
namespace {

using X11WindowPresenterTest = X11PresenterTest;

TEST_F(X11WindowPresenterTest, AShownPanelIsAnOverrideRedirectWindowOfItsFrameShowingWhatTheRendererDraws) {
    // 800 pixels high: y = 800 - (500 + 80) from the top.
    auto panel = makeWindow(Rect(100, 500, 120, 80), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));

    EXPECT_TRUE(overrideRedirect(id));
    EXPECT_EQ(rootGeometry(id), Rect(100, 220, 120, 80));
    auto expected = render::renderWindow(*panel, render::RenderOptions{1.0});
    ASSERT_TRUE(expected);
    auto shown = pixels(id, 120, 80);
    ASSERT_EQ(shown.size(), 120u * 80u);
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            differing += shown[y * 120 + x] != (expected->pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(shown[(80 - 15) * 120 + 20], 0xFF0000u);  // inside the red square
    EXPECT_EQ(shown[5 * 120 + 100], 0xFFFFFFu);

    // Made transparent, as the switcher is when it closes: unmapped, and mapped again when shown.
    panel->setAlphaValue(0);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));
    panel->setAlphaValue(1);
    EXPECT_TRUE(pumpUntil([&] { return viewable(id); }));
    // Gone from the kit: gone from the server.
    panel->orderOut();
    panel.reset();
    square.reset();
    EXPECT_TRUE(pumpUntil([&] { return !exists(id); }));
}

TEST_F(X11WindowPresenterTest, ADialogIsAManagedWindowWithItsTitleAndClassThatTheCloseButtonCloses) {
    auto dialog = makeWindow(Rect(300, 300, 200, 128), ui::Window::defaultStyle());
    dialog->setTitle("Velmar Preferences");
    dialog->makeKeyAndOrderFront();
    std::optional<std::uint32_t> client;
    ASSERT_TRUE(pumpUntil([&] { return (client = x.clientTitled("Velmar Preferences")).has_value(); }))
        << x.diagnosis();
    const std::uint32_t id = native(*dialog);
    EXPECT_EQ(*client, id);
    EXPECT_FALSE(overrideRedirect(id));
    EXPECT_EQ(property(id, "WM_CLASS"), std::string("velmar\0Velmar\0", 14));
    // The window manager draws the title bar: the X window is the content area.
    EXPECT_EQ(rootGeometry(id).size, Size(200, 100));

    dialog->setTitle("Velmar Settings");
    EXPECT_TRUE(pumpUntil([&] { return x.clientTitled("Velmar Settings").has_value(); }));

    // The window manager's close, as the user's: the kit's window closes and the X window goes.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = id;
    auto protocols = xcb_intern_atom_reply(probe, xcb_intern_atom(probe, 0, 12, "WM_PROTOCOLS"), nullptr);
    auto deleteWindow =
        xcb_intern_atom_reply(probe, xcb_intern_atom(probe, 0, 16, "WM_DELETE_WINDOW"), nullptr);
    close.type = protocols->atom;
    close.data.data32[0] = deleteWindow->atom;
    std::free(protocols);
    std::free(deleteWindow);
    xcb_send_event(probe, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    xcb_flush(probe);
    EXPECT_TRUE(pumpUntil([&] { return dialog->closeCount() == 1 && !viewable(id); }));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(X11WindowPresenterTest, ChangedViewsArePaintedOnceAndUnchangedOnesNotAgain) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0xFF0000u; }))
        << std::hex << pixelAt(id, 100, 100, 20, 85).value_or(0xDEAD) << " paints "
        << presenter->paintCount(panel->windowNumber());
    const int paints = presenter->paintCount(panel->windowNumber());

    // Nothing changed: frames pass without painting.
    for (int frame = 0; frame < 5; ++frame) {
        dispatch::advance(dispatch::seconds(0.05));
    }
    EXPECT_EQ(presenter->paintCount(panel->windowNumber()), paints);

    // Three changes in one turn: one paint, showing the last.
    square->layer()->setBackgroundColor(Color::rgb(0, 1, 0));
    square->layer()->setBackgroundColor(Color::rgb(0, 0, 1));
    panel->setTitle("moved on");
    dispatch::advance(dispatch::seconds(0.05));
    EXPECT_EQ(presenter->paintCount(panel->windowNumber()), paints + 1);
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0x0000FFu; }));
}

TEST_F(X11WindowPresenterTest, AWindowIsDrawnAgainOnlyAfterTheKitChangedSomething) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0xFF0000u; }));
    const int number = panel->windowNumber();
    const int renders = presenter->renderCount(number);
    const auto secondOfFrames = [] {
        for (int frame = 0; frame < 30; ++frame) {
            dispatch::advance(dispatch::seconds(1.0 / 30));
        }
    };

    // A second of frames over an unchanged window draws nothing.
    secondOfFrames();
    EXPECT_EQ(presenter->renderCount(number), renders);

    // A change is drawn at the next frame, once, and then nothing again.
    square->setHidden(true);
    dispatch::advance(dispatch::seconds(0.05));
    EXPECT_EQ(presenter->renderCount(number), renders + 1);
    secondOfFrames();
    EXPECT_EQ(presenter->renderCount(number), renders + 1);
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0xFFFFFFu; }));
}

TEST_F(X11WindowPresenterTest, KeysClicksAndPointerMovesReachTheKitAsItsEvents) {
    auto panel = makeWindow<KeyablePanel>(Rect(100, 400, 200, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    auto view = std::make_shared<RecordingView>(Rect(50, 20, 100, 60));
    panel->contentView()->addSubview(view);
    view->addTrackingArea(ui::TrackingArea::make(
        view->bounds(), ui::tracking::mouseEnteredAndExited | ui::tracking::activeAlways, view));
    app->activate(true);
    panel->makeKeyAndOrderFront();
    panel->makeFirstResponder(view);
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    // Root top of the panel: 800 - 500 = 300. The view spans x 150..250, y 320..380 on the root.
    auto ofType = [&](events::EventType type) {
        std::vector<ui::Event> found;
        for (const auto& event : view->events) {
            if (event.type() == type) {
                found.push_back(event);
            }
        }
        return found;
    };

    movePointer(120, 310);  // in the panel, outside the view
    movePointer(200, 350);
    ASSERT_TRUE(pumpUntil([&] { return !ofType(events::EventType::mouseEntered).empty(); }));

    button(1, true);
    button(1, false);
    button(1, true);
    button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return ofType(events::EventType::leftMouseUp).size() == 2; }));
    auto downs = ofType(events::EventType::leftMouseDown);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].clickCount(), 1);
    EXPECT_EQ(downs[1].clickCount(), 2);
    EXPECT_EQ(downs[0].locationInWindow(), Point(100, 50));  // 200 - 100; 500 - (350 - 300) from the bottom

    // Shift-A with the panel focused: a key event of the A key typing "A".
    ASSERT_TRUE(pumpUntil([&] {
        auto* focus = xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr);
        bool focused = focus != nullptr && focus->focus == id;
        std::free(focus);
        return focused;
    }));
    key(0xffe1, true);  // Shift_L
    key('a', true);
    key('a', false);
    key(0xffe1, false);
    ASSERT_TRUE(pumpUntil([&] { return ofType(events::EventType::keyUp).size() == 1; }));
    auto keys = ofType(events::EventType::keyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyCode(), events::keys::a);
    EXPECT_EQ(keys[0].characters(), "A");
    EXPECT_EQ(keys[0].modifierFlags() & ui::modifiers::shift, ui::modifiers::shift);
    auto flags = ofType(events::EventType::flagsChanged);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].modifierFlags() & ui::modifiers::shift, ui::modifiers::shift);
    EXPECT_EQ(flags[1].modifierFlags() & ui::modifiers::shift, 0u);

    movePointer(600, 600);  // off the panel
    EXPECT_TRUE(pumpUntil([&] { return !ofType(events::EventType::mouseExited).empty(); }));
}

TEST_F(X11WindowPresenterTest, ATabViewShowsItsTabsAndAClickOrControlTabChangesThePage) {
    // 800 pixels high: the panel's top is at 800 - (300 + 200) = 300 on the root.
    auto panel = makeWindow<KeyablePanel>(Rect(100, 300, 400, 200), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    auto tabs = std::make_shared<ui::TabView>(Rect(10, 10, 380, 180));
    panel->contentView()->addSubview(tabs);
    for (const char* label : {"About", "Appearance", "Advanced"}) {
        auto item = std::make_shared<ui::TabViewItem>(label);
        item->setLabel(label);
        item->setView(std::make_shared<ui::View>());
        tabs->addTabViewItem(item);
    }
    app->activate(true);
    panel->makeKeyAndOrderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    // The middle of a tab, in the window's pixels (rows from the top) and on the root.
    auto middleOf = [&](std::size_t index) {
        Rect tab = tabs->tabRect(index);
        Point inWindow = tabs->convertToWindow(Point(tab.midX(), tab.midY()));
        return Point(inWindow.x, 200 - inWindow.y);
    };
    // What the server shows is what the renderer draws of the kit's window now.
    auto showsTheKitsWindow = [&] {
        auto expected = render::renderWindow(*panel, render::RenderOptions{1.0});
        auto shown = pixels(id, 400, 200);
        if (!expected || shown.size() != 400u * 200u) {
            return false;
        }
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x) {
                if (shown[static_cast<std::size_t>(y * 400 + x)] != (expected->pixel(x, y) & 0xFFFFFF)) {
                    return false;
                }
            }
        }
        return true;
    };
    auto fillBeside = [&](std::size_t index) {
        // Clear of the label: near the tab's left end.
        Rect tab = tabs->tabRect(index);
        Point inWindow = tabs->convertToWindow(Point(tab.minX() + 4, tab.midY()));
        return pixelAt(id, 400, 200, static_cast<int>(inWindow.x), static_cast<int>(200 - inWindow.y));
    };
    ASSERT_TRUE(pumpUntil(showsTheKitsWindow));
    const auto unselectedFill = fillBeside(2);
    ASSERT_TRUE(unselectedFill);
    EXPECT_NE(fillBeside(0), unselectedFill) << "the selected tab is marked";

    Point target = middleOf(2);
    movePointer(100 + static_cast<int>(target.x), 300 + static_cast<int>(target.y));
    button(1, true);
    button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return tabs->indexOfTabViewItem(tabs->selectedTabViewItem()) == 2; }));
    ASSERT_TRUE(pumpUntil(showsTheKitsWindow)) << "the new page is painted";
    EXPECT_EQ(fillBeside(0), unselectedFill);

    // Control-Tab from the last page goes round to the first.
    ASSERT_TRUE(pumpUntil([&] {
        auto* focus = xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr);
        bool focused = focus != nullptr && focus->focus == id;
        std::free(focus);
        return focused;
    }));
    key(0xffe3, true);  // Control_L
    key(0xff09, true);  // Tab
    key(0xff09, false);
    key(0xffe3, false);
    EXPECT_TRUE(pumpUntil([&] { return tabs->indexOfTabViewItem(tabs->selectedTabViewItem()) == 0; }));
}

TEST(X11WindowPresenterConnection, AnUnreachableDisplayIsAClearErrorNamingIt) {
    std::string error;
    PresenterOptions options;
    options.display = ":4097";
    EXPECT_EQ(X11WindowPresenter::connect(options, error), nullptr);
    EXPECT_NE(error.find(":4097"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::x11ui
