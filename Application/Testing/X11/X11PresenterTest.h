#pragma once

// The fixture of the tests of the UI kit's windows on a real X server: its own Xvfb and openbox,
// the X11 presenter installed, a probe connection that reads back what the server holds (windows,
// their attributes and pixels) and acts as a user through XTest.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/X11UI/X11WindowPresenter.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/WorkDue.h"

namespace platform::x11ui {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kDeadline = 10s;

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

class X11PresenterTest : public ui::UIKitTest {
protected:
    X11PresenterTest() {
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
    ~X11PresenterTest() override {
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
            if (eventsOnThread) {
                // What the presenter's reader hands over is work due on the main queue.
                x.waitUntil([] { return dispatch::otherWorkDue(); }, 20ms);
            } else {
                presenter->processEvents(20ms);
            }
            xcb_aux_sync();
        }
    }
    // From now on the presenter reads what the server reports on a thread of its own and hands it
    // to the main queue, as in the program: pumpUntil runs the program's work and waits.
    void readEventsOnThread() {
        presenter->startEventThread();
        eventsOnThread = true;
    }
    // Another client's window of one colour (0xRRGGBB), mapped over the others where the window
    // manager leaves it alone (override-redirect), once the server has done so.
    std::uint32_t mapPlainWindow(int x, int y, int width, int height, std::uint32_t rgb) {
        const std::uint32_t window = xcb_generate_id(probe);
        const std::uint32_t values[] = {rgb, 1u};
        xcb_create_window(probe, XCB_COPY_FROM_PARENT, window, root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(probe, window);
        xcb_aux_sync();
        return window;
    }
    // A compositing manager, as far as the program can see: the probe owns _NET_WM_CM_S0.
    void actAsCompositor() {
        const std::uint32_t owner = xcb_generate_id(probe);
        xcb_create_window(probe, XCB_COPY_FROM_PARENT, owner, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        auto* selection =
            xcb_intern_atom_reply(probe, xcb_intern_atom(probe, 0, 13, "_NET_WM_CM_S0"), nullptr);
        xcb_set_selection_owner(probe, owner, selection->atom, XCB_CURRENT_TIME);
        std::free(selection);
        xcb_aux_sync();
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
    // One pixel (0xRRGGBB) of a window of that size; none when the window cannot be read.
    std::optional<std::uint32_t> pixelAt(std::uint32_t id, int width, int height, int x, int y) {
        auto all = pixels(id, width, height);
        if (all.size() != static_cast<std::size_t>(width * height)) {
            return std::nullopt;
        }
        return all[static_cast<std::size_t>(y * width + x)];
    }
    // Where the window (or the window manager's frame round it) is among the root's children, from
    // the bottom: a window higher up covers a lower one. Nothing when it is gone.
    std::optional<std::size_t> stackingIndex(std::uint32_t id) {
        std::uint32_t topLevel = id;
        while (true) {
            auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, topLevel), nullptr);
            if (tree == nullptr) {
                return std::nullopt;
            }
            const std::uint32_t parent = tree->parent;
            std::free(tree);
            if (parent == root) {
                break;
            }
            topLevel = parent;
        }
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, root), nullptr);
        if (tree == nullptr) {
            return std::nullopt;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        std::optional<std::size_t> index;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == topLevel) {
                index = static_cast<std::size_t>(i);
            }
        }
        std::free(tree);
        return index;
    }
    // Whether the first window is stacked above the second (both there).
    bool stackedAbove(std::uint32_t upper, std::uint32_t lower) {
        auto up = stackingIndex(upper);
        auto down = stackingIndex(lower);
        return up && down && *up > *down;
    }
    std::uint32_t inputFocus() {
        auto* focus = xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr);
        const std::uint32_t window = focus != nullptr ? focus->focus : XCB_NONE;
        std::free(focus);
        return window;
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

    // Waits as a person does before acting on the kit's window: shown, on top where the window
    // manager leaves it, drawn, and active with the keyboard when `focused` (an override-redirect
    // window is never focused by the window manager: the kit takes the keyboard for it). Its X
    // window then; none, with a failure that says what was not settled, when the deadline passes.
    std::optional<std::uint32_t> settledOnTop(const ui::Window& window, bool focused) {
        std::optional<std::uint32_t> id;
        std::string unsettled = "the kit has no X window for it";
        velmar::testing::Settled expected;
        expected.focused = focused;
        const bool settled = pumpUntil([&] {
            id = presenter->nativeWindow(window.windowNumber());
            return id && x.settledOnTop(*id, expected, &unsettled);
        });
        EXPECT_TRUE(settled) << window.description() << " is not settled on top: " << unsettled << "; "
                             << x.diagnosis();
        return settled ? id : std::nullopt;
    }

    // Two windows of another client, the second one the window manager's active window; none,
    // with a failure that says why, when the deadline passes.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> twoOtherWindows() {
        x.spawn({velmar::testing::testClientPath(), "Other", "First other window", "Second other window"});
        std::optional<std::uint32_t> first;
        std::optional<std::uint32_t> second;
        const bool managed = pumpUntil([&] {
            return (first = x.clientTitled("First other window")).has_value() &&
                   (second = x.clientTitled("Second other window")).has_value();
        });
        // The window manager makes the last window it mapped active.
        const bool active = managed && pumpUntil([&] { return x.activeWindow() == second; });
        EXPECT_TRUE(active) << "the other client's windows are not " << (managed ? "active" : "managed") << ": "
                            << x.diagnosis();
        return active ? std::optional(std::pair(*first, *second)) : std::nullopt;
    }
    // Shows a key panel as the switcher opens (its application comes forward with it) and waits
    // until it holds the keyboard: its X window then, else 0.
    std::uint32_t showKeyPanel(ui::Window& panel) {
        panel.setAlphaValue(1);
        panel.makeKeyAndOrderFront();
        app->activate(true);
        std::uint32_t shown = 0;
        const bool focused = pumpUntil([&] {
            return presenter->nativeWindow(panel.windowNumber()) && viewable(shown = native(panel)) &&
                   inputFocus() == shown;
        });
        return focused ? shown : 0u;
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
    bool eventsOnThread = false;
};

}  // namespace platform::x11ui
