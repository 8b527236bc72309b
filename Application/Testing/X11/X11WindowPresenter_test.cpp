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

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/TrackingArea.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::x11ui {
namespace {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds kDeadline = 10s;

// A view that records the events it gets and can hold the keyboard focus.
class RecordingView : public ui::View {
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const ui::Event& event) override { events.push_back(event); }
    void keyUp(const ui::Event& event) override { events.push_back(event); }
    void flagsChanged(const ui::Event& event) override { events.push_back(event); }
    void mouseDown(const ui::Event& event) override { events.push_back(event); }
    void mouseUp(const ui::Event& event) override { events.push_back(event); }
    void mouseEntered(const ui::Event& event) override { events.push_back(event); }
    void mouseExited(const ui::Event& event) override { events.push_back(event); }

    std::vector<ui::Event> events;
};

// A borderless window that can be key, as the switcher's is.
class KeyablePanel : public ui::Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
};

class X11WindowPresenterTest : public ui::UIKitTest {
protected:
    X11WindowPresenterTest() {
        // The model's screen is the X screen (1280 × 800 pixels), one point a pixel, as the X11
        // desktop makes it.
        desktop.removeAllDisplays();
        headless::DisplaySpec screen;
        screen.identifier = "X11 screen 0";
        screen.frame = Rect(0, 0, 1280, 800);
        screen.backingScaleFactor = 1.0;
        desktop.addDisplay(screen);
        std::string error;
        PresenterOptions options;
        options.display = x.display();
        options.log = [this](const std::string& message) { messages.push_back(message); };
        presenter = X11WindowPresenter::connect(options, error);
        if (!presenter) {
            throw std::runtime_error(error);
        }
        ui::setWindowPresenter(presenter);
        probe = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
    }
    ~X11WindowPresenterTest() override {
        ui::setWindowPresenter(nullptr);
        presenter.reset();
        xcb_disconnect(probe);
    }

    // Runs the program's work and hands the presenter what the server reports until `condition`
    // holds or the deadline passes.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kDeadline) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            dispatch::runUntilIdle();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            presenter->processEvents(20ms);
            xcb_aux_sync();
        }
    }
    // Waits for the server to have handled everything the probe sent.
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr)); }

    std::uint32_t native(const ui::Window& window) {
        auto id = presenter->nativeWindow(window.windowNumber());
        if (!id) {
            throw std::runtime_error("no X window for " + window.description());
        }
        return *id;
    }
    bool viewable(std::uint32_t id) {
        auto* reply = xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, id), nullptr);
        bool result = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return result;
    }
    bool exists(std::uint32_t id) {
        auto* reply = xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, id), nullptr);
        bool result = reply != nullptr;
        std::free(reply);
        return result;
    }
    bool overrideRedirect(std::uint32_t id) {
        auto* reply = xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, id), nullptr);
        bool result = reply != nullptr && reply->override_redirect != 0;
        std::free(reply);
        return result;
    }
    // The window's place on the root window and its size, in pixels.
    Rect rootGeometry(std::uint32_t id) {
        auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, id), nullptr);
        auto* translated =
            xcb_translate_coordinates_reply(probe, xcb_translate_coordinates(probe, id, root, 0, 0), nullptr);
        Rect rect;
        if (geometry != nullptr && translated != nullptr) {
            rect = Rect(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
        }
        std::free(geometry);
        std::free(translated);
        return rect;
    }
    // The window's pixels as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels(std::uint32_t id, int width, int height) {
        auto* reply = xcb_get_image_reply(
            probe,
            xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~0u),
            nullptr);
        std::vector<std::uint32_t> result;
        if (reply == nullptr) {
            return result;
        }
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        const int length = xcb_get_image_data_length(reply) / 4;
        for (int i = 0; i < length && i < width * height; ++i) {
            result.push_back(data[i] & 0xFFFFFF);
        }
        std::free(reply);
        return result;
    }
    std::string property(std::uint32_t id, const char* name) {
        auto cookie = xcb_intern_atom(probe, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        auto* atom = xcb_intern_atom_reply(probe, cookie, nullptr);
        auto* reply = xcb_get_property_reply(
            probe, xcb_get_property(probe, 0, id, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::free(atom);
        std::string value;
        if (reply != nullptr) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        return value;
    }

    // ---- What a user does, through XTest

    void movePointer(int x, int y) {
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        xcb_aux_sync();
    }
    void button(std::uint8_t number, bool down) {
        xcb_test_fake_input(probe, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        xcb_aux_sync();
    }
    void key(std::uint32_t keysym, bool down) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(probe);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_NE(codes, nullptr);
        xcb_test_fake_input(probe, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_aux_sync();
    }

    // A white window with a red square at (10, 10), 30 × 20 points, from its bottom left.
    template <class W = ui::Window>
    std::shared_ptr<W> makeWindow(Rect frame, ui::StyleMask style) {
        auto window = std::make_shared<W>(ui::Window::contentRect(frame, style), style);
        window->setBackgroundColor(Color::white());
        auto red = std::make_shared<ui::View>(Rect(10, 10, 30, 20));
        red->setWantsLayer(true);
        red->layer()->setBackgroundColor(Color::rgb(1, 0, 0));
        window->contentView()->addSubview(red);
        square = red;
        return window;
    }

    velmar::testing::XvfbDesktop x{1};
    std::vector<std::string> messages;
    std::shared_ptr<X11WindowPresenter> presenter;
    xcb_connection_t* probe = nullptr;
    std::uint32_t root = 0;
    std::shared_ptr<ui::View> square;
};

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
    ASSERT_TRUE(pumpUntil([&] { return pixels(id, 100, 100)[(100 - 15) * 100 + 20] == 0xFF0000u; }));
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
    EXPECT_TRUE(pumpUntil([&] { return pixels(id, 100, 100)[(100 - 15) * 100 + 20] == 0x0000FFu; }));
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
    auto ofType = [&](ui::EventType type) {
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
    ASSERT_TRUE(pumpUntil([&] { return !ofType(ui::EventType::mouseEntered).empty(); }));

    button(1, true);
    button(1, false);
    button(1, true);
    button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return ofType(ui::EventType::leftMouseUp).size() == 2; }));
    auto downs = ofType(ui::EventType::leftMouseDown);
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
    ASSERT_TRUE(pumpUntil([&] { return ofType(ui::EventType::keyUp).size() == 1; }));
    auto keys = ofType(ui::EventType::keyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyCode(), events::keys::a);
    EXPECT_EQ(keys[0].characters(), "A");
    EXPECT_EQ(keys[0].modifierFlags() & ui::modifiers::shift, ui::modifiers::shift);
    auto flags = ofType(ui::EventType::flagsChanged);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].modifierFlags() & ui::modifiers::shift, ui::modifiers::shift);
    EXPECT_EQ(flags[1].modifierFlags() & ui::modifiers::shift, 0u);

    movePointer(600, 600);  // off the panel
    EXPECT_TRUE(pumpUntil([&] { return !ofType(ui::EventType::mouseExited).empty(); }));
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
