// The UI kit's windows on a real X server: each test runs its own Xvfb and openbox, shows windows
// of the kit through the X11 presenter and reads back what the server holds (windows, their
// attributes and pixels), and drives them as a user would through XTest.
#include "Platform/X11UI/X11WindowPresenter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Testing/X11/X11PresenterTest.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/CairoImage.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/TrackingArea.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Platform/X11UI/StatusMenuWindow.h"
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
    std::vector<std::uint32_t> shown;
    auto differing = [&] {
        shown = pixels(id, 120, 80);
        if (shown.size() != 120u * 80u) {
            return -1;
        }
        int count = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 120; ++x) {
                count += shown[y * 120 + x] != (expected->pixel(x, y) & 0xFFFFFF) ? 1 : 0;
            }
        }
        return count;
    };
    // The picture goes right behind the map, and the server may show the map first.
    pumpUntil([&] { return differing() == 0; });
    EXPECT_EQ(differing(), 0);
    ASSERT_EQ(shown.size(), 120u * 80u);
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

// A view that tells each time it is drawn.
class WatchedView : public ui::View {
public:
    using View::View;
    std::function<void()> onDraw;
    void draw(Rect dirtyRect) override {
        View::draw(dirtyRect);
        if (onDraw) {
            onDraw();
        }
    }
};

// When a compositing manager runs, if at all: none; from before the panel's X window is made (it
// is then made with an alpha channel); or only from after its first showing (it then has no
// background of its own under a compositor).
enum class Compositor { none, fromTheStart, fromItsSecondShowing };

std::string nameOf(Compositor compositor) {
    switch (compositor) {
        case Compositor::none:
            return "none";
        case Compositor::fromTheStart:
            return "fromTheStart";
        case Compositor::fromItsSecondShowing:
            break;
    }
    return "fromItsSecondShowing";
}

void PrintTo(Compositor compositor, std::ostream* out) {
    *out << nameOf(compositor);
}

class X11PanelFirstPictureTest : public X11PresenterTest, public ::testing::WithParamInterface<Compositor> {};

// A panel is mapped while its picture is drawn, so that the server's map costs the showing nothing;
// until the picture is put, the window holds what was under it (or nothing, see-through), never a
// plain frame of its own that the screen or a compositor would show.
TEST_P(X11PanelFirstPictureTest, APanelMappedWhileItsPictureIsDrawnHoldsWhatWasUnderItUntilThen) {
    if (GetParam() == Compositor::fromTheStart) {
        x.startCompositor();
    }
    // Another client's green window where the panel will be (800 pixels high: y = 800 - (500 + 80)).
    const std::uint32_t green = mapPlainWindow(100, 220, 120, 80, 0x00FF00u);
    // The window's own pixels (0xAARRGGBB with an alpha channel): what a compositor shows of it, and
    // without one what the screen shows there.
    auto own = [&](std::uint32_t id, std::uint8_t& depth) {
        std::vector<std::uint32_t> result;
        auto* reply = xcb_get_image_reply(
            probe, xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, 120, 80, ~0u), nullptr);
        if (reply != nullptr) {
            depth = reply->depth;
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            result.assign(data, data + xcb_get_image_data_length(reply) / 4);
        }
        std::free(reply);
        return result;
    };
    // Green where it is opaque, nothing where it has an alpha channel.
    auto showsWhatWasUnder = [&](std::uint32_t id) {
        std::uint8_t depth = 0;
        const auto shown = own(id, depth);
        return shown.size() == 120u * 80u &&
               std::all_of(shown.begin(), shown.end(), [&](std::uint32_t pixel) {
                   return depth == 32 ? (pixel >> 24) == 0 : (pixel & 0xFFFFFF) == 0x00FF00u;
               });
    };
    ASSERT_TRUE(pumpUntil([&] { return showsWhatWasUnder(green); }));

    auto panel = makeWindow(Rect(100, 500, 120, 80), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    auto view = std::make_shared<WatchedView>(Rect(0, 0, 120, 80));
    panel->contentView()->addSubview(view);
    struct WhileDrawn {
        bool viewable = false;
        bool showsWhatWasUnder = false;
    };
    std::vector<WhileDrawn> whileDrawn;
    view->onDraw = [&] {
        if (auto id = presenter->nativeWindow(panel->windowNumber())) {
            WhileDrawn seen;
            const auto deadline = std::chrono::steady_clock::now() + kDeadline;
            // Each look is a round trip: the server answers once it has gone through the map.
            while (!(seen.viewable = viewable(*id)) && std::chrono::steady_clock::now() < deadline) {
            }
            seen.showsWhatWasUnder = showsWhatWasUnder(*id);
            whileDrawn.push_back(seen);
        }
    };
    auto red = [&](std::uint32_t id) {
        std::uint8_t depth = 0;
        const auto shown = own(id, depth);
        return shown.size() == 120u * 80u && (shown[65 * 120 + 20] & 0xFFFFFF) == 0xFF0000u;
    };
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    EXPECT_TRUE(pumpUntil([&] { return red(id); })) << "no picture";
    // Shown again after it was let go, as the switcher is at each press.
    panel->setAlphaValue(0);
    ASSERT_TRUE(pumpUntil([&] { return !viewable(id); }));
    if (GetParam() == Compositor::fromItsSecondShowing) {
        x.startCompositor();
        // From its redirecting the windows until it composes the screen, the server shows the
        // root's own background there, which a window mapped meanwhile takes for what is under it:
        // shown again once the screen shows the green window again, as a person would see it.
        ASSERT_TRUE(pumpUntil([&] {
            const platform::Bitmap shown = x.capture(velmar::testing::RootRect{100, 220, 120, 80});
            for (int row = 0; row < shown.pixelsHigh(); ++row) {
                for (int column = 0; column < shown.pixelsWide(); ++column) {
                    if ((shown.pixel(column, row) & 0xFFFFFFu) != 0x00FF00u) {
                        return false;
                    }
                }
            }
            return true;
        })) << "the compositor never showed the screen";
    }
    const std::size_t drawnBefore = whileDrawn.size();
    panel->setAlphaValue(1);
    ASSERT_TRUE(pumpUntil([&] { return viewable(id); }));
    EXPECT_TRUE(pumpUntil([&] { return red(id); })) << "no picture again";

    ASSERT_FALSE(whileDrawn.empty()) << "never drawn";
    ASSERT_GE(whileDrawn.size(), drawnBefore + 1) << "not drawn again when shown again";
    for (const std::size_t showing : {std::size_t{0}, drawnBefore}) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "shown again");
        EXPECT_TRUE(whileDrawn[showing].viewable) << "not mapped while its picture was drawn";
        EXPECT_TRUE(whileDrawn[showing].showsWhatWasUnder) << "held something of its own before its picture";
    }
    xcb_destroy_window(probe, green);
    xcb_aux_sync();
}

INSTANTIATE_TEST_SUITE_P(Compositor,
                         X11PanelFirstPictureTest,
                         ::testing::Values(Compositor::none,
                                           Compositor::fromTheStart,
                                           Compositor::fromItsSecondShowing),
                         [](const ::testing::TestParamInfo<Compositor>& info) { return nameOf(info.param); });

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

// The switcher's window is drawn once ahead of its first showing, unseen, so that what only a first
// drawing makes (laid-out text, glyphs, kept shadows) is there when the key comes; its X window is
// made then too, unmapped, so that the first showing asks the server nothing.
TEST_F(X11WindowPresenterTest, AWindowDrawnAheadIsDrawnOnceUnseenAtTheMonitorsSizeAndShowsItselfWhenShown) {
    struct Watched {
        std::shared_ptr<ui::Window> window;
        std::shared_ptr<ui::View> square;
        int draws = 0;
    };
    const auto watched = [&] {
        auto result = std::make_shared<Watched>();
        auto panel = makeWindow<KeyablePanel>(Rect(0, 0, 100, 100), ui::style::borderless);
        panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
        auto view = std::make_shared<WatchedView>(Rect(50, 50, 10, 10));
        view->onDraw = [raw = result.get()] { ++raw->draws; };
        panel->contentView()->addSubview(view);
        result->window = panel;
        result->square = square;
        return result;
    };
    const Rect monitor(0, 0, 1280, 800);

    // Given before the picture is made: drawn when it is, and held until then.
    auto first = watched();
    std::weak_ptr<ui::Window> held = first->window;
    presenter->prepareDrawing(first->window);
    first->window.reset();
    dispatch::runUntilIdle();
    EXPECT_EQ(first->draws, 0);
    EXPECT_FALSE(held.expired()) << "let go before it was drawn";
    presenter->preparePicture();
    EXPECT_EQ(first->draws, 1);
    if (auto window = held.lock()) {
        EXPECT_EQ(window->frame(), monitor);
    }

    // Given after: drawn at once, at the monitor's size; its X window made, unmapped, where it will
    // show, with nothing put on it.
    auto second = watched();
    presenter->prepareDrawing(second->window);
    EXPECT_EQ(second->draws, 1);
    EXPECT_EQ(second->window->frame(), monitor);
    dispatch::runUntilIdle();
    const auto madeAhead = presenter->nativeWindow(second->window->windowNumber());
    ASSERT_TRUE(madeAhead) << "no X window was made ahead";
    EXPECT_FALSE(viewable(*madeAhead));
    EXPECT_EQ(rootGeometry(*madeAhead), Rect(0, 0, 1280, 800));
    EXPECT_EQ(presenter->paintCount(second->window->windowNumber()), 0) << "something was put on it";
    // A look at the windows before it is shown keeps it: the program counts only windows shown once.
    presenter->windowsDidChange();
    dispatch::advance(dispatch::seconds(0.1));
    EXPECT_EQ(presenter->nativeWindow(second->window->windowNumber()), madeAhead);

    // Shown, it shows what it is then, not what was drawn ahead: the square turned blue since.
    second->square->layer()->setBackgroundColor(Color::rgb(0, 0, 1));
    second->window->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil([&] {
        return presenter->nativeWindow(second->window->windowNumber()) && viewable(id = native(*second->window));
    }));
    EXPECT_EQ(rootGeometry(id), Rect(0, 0, 1280, 800));
    EXPECT_EQ(id, *madeAhead) << "the window made ahead is the one shown";
    // The square is 10 points in from the bottom left: 800 - (10 + 20) from the top.
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(id, 1280, 800, 20, 780) == 0x0000FFu; }))
        << std::hex << pixelAt(id, 1280, 800, 20, 780).value_or(0xDEAD);
    EXPECT_GE(second->draws, 2);

    // A window shown already is not drawn ahead.
    const int draws = second->draws;
    presenter->prepareDrawing(second->window);
    EXPECT_EQ(second->draws, draws);
}

// A picture set into a window drawn before (a window's picture in a preview pane) is scaled when
// the window is prepared again, without drawing it; the frame that shows it copies that scaling,
// the next frame while it is on screen, or its next showing when it is hidden first (a quick switch).
TEST_F(X11WindowPresenterTest, APictureSetIntoAWindowIsScaledAheadOfTheFrameThatShowsIt) {
    auto panel = makeWindow<KeyablePanel>(Rect(0, 0, 600, 400), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    auto pane = std::make_shared<ui::View>(Rect(10.5, 20.25, 500, 350));
    pane->setWantsLayer(true);
    pane->layer()->setContentsGravity(ui::ContentsGravity::resizeAspect);
    panel->contentView()->addSubview(pane);
    const auto picture = [](std::uint32_t argb) {
        return Bitmap::fromPixels(800, 600, std::vector<std::uint32_t>(800 * 600, argb));
    };
    pane->layer()->setContents(picture(0xFF00FF00u));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    // The pane's middle, from the top: 400 - (20.25 + 175).
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 600, 400, 260, 205) == 0x00FF00u; }));

    // On screen, a frame just drawn: the picture is drawn in the next turn of the main run loop,
    // not once the frame interval is over (no virtual time passes here).
    // Only where the pane is: the rest of the picture is as drawn before.
    const int shown = presenter->renderCount(panel->windowNumber());
    const int partial = presenter->partialRenderCount(panel->windowNumber());
    pane->layer()->setContents(picture(0xFFFF0000u));
    std::uint64_t before = render::scalingsMade();
    presenter->prepareDrawing(panel);
    EXPECT_EQ(render::scalingsMade(), before + 1);
    dispatch::runUntilIdle();
    EXPECT_EQ(presenter->renderCount(panel->windowNumber()), shown + 1) << "drawn at once";
    EXPECT_EQ(presenter->partialRenderCount(panel->windowNumber()), partial + 1);
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 600, 400, 260, 205) == 0xFF0000u; }));
    EXPECT_EQ(pixelAt(id, 600, 400, 5, 5), pixelAt(id, 600, 400, 590, 395)) << "the window around the pane";
    EXPECT_EQ(render::scalingsMade(), before + 1) << "scaled again for the frame";

    // Hidden.
    panel->orderOut();
    ASSERT_TRUE(pumpUntil([&] { return !viewable(id); }));
    const int renders = presenter->renderCount(panel->windowNumber());
    pane->layer()->setContents(picture(0xFF0000FFu));
    before = render::scalingsMade();
    presenter->prepareDrawing(panel);
    EXPECT_EQ(render::scalingsMade(), before + 1);
    EXPECT_EQ(presenter->renderCount(panel->windowNumber()), renders) << "drawn while hidden";
    panel->orderFront();
    ASSERT_TRUE(pumpUntil([&] { return viewable(id) && pixelAt(id, 600, 400, 260, 205) == 0x0000FFu; }));
    EXPECT_EQ(render::scalingsMade(), before + 1) << "scaled again to be shown";
}

TEST_F(X11WindowPresenterTest, AShownWindowThatNothingChangesLeavesNothingToWakeFor) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0xFF0000u; }));
    const int number = panel->windowNumber();
    // The look that follows a picture (what the views set while drawing) settles within a frame.
    dispatch::advance(dispatch::seconds(0.1));
    const int renders = presenter->renderCount(number);

    // A minute of an unchanged window: no block is due and none runs.
    EXPECT_EQ(dispatch::pendingTimedCount(), 0u);
    EXPECT_EQ(dispatch::advance(dispatch::seconds(60)), 0u);
    EXPECT_EQ(presenter->renderCount(number), renders);

    // A change wakes the presenter, which draws it once and then waits again.
    square->layer()->setBackgroundColor(Color::rgb(0, 0, 1));
    EXPECT_GE(dispatch::advance(dispatch::seconds(0.1)), 1u);
    EXPECT_EQ(presenter->renderCount(number), renders + 1);
    dispatch::advance(dispatch::seconds(0.1));
    EXPECT_EQ(dispatch::pendingTimedCount(), 0u);
    EXPECT_EQ(dispatch::advance(dispatch::seconds(60)), 0u);
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0x0000FFu; }));
}

TEST_F(X11WindowPresenterTest, AWindowIsDrawnOnceForItsMapAndAgainWhenAnotherWindowBaresIt) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 20, 85) == 0xFF0000u; }));
    // Everything the server reported about the map (its exposure) has reached the presenter:
    // a round trip of its own connection reads the events sent before the answer.
    presenter->workAreaAt(0, 0);
    presenter->processEvents(0ms);
    dispatch::advance(dispatch::seconds(0.1));
    const int number = panel->windowNumber();
    // The picture put with the map covers the exposure the map caused.
    EXPECT_EQ(presenter->renderCount(number), 1);

    // Another window over it and gone again: the server lost those pixels, which are drawn again.
    const std::uint32_t cover = mapPlainWindow(0, 700, 100, 100, 0x000000u);
    xcb_destroy_window(probe, cover);
    xcb_aux_sync();
    EXPECT_TRUE(pumpUntil([&] {
        dispatch::advance(dispatch::seconds(0.05));
        return presenter->renderCount(number) == 2 && pixelAt(id, 100, 100, 20, 85) == 0xFF0000u;
    })) << presenter->renderCount(number);
}

TEST_F(X11WindowPresenterTest, AKeyPanelHiddenStaysOnScreenUntilTheWindowManagerActivatesAnotherWindow) {
    // The second one active: nothing is activated while the panel is up but what the test asks for.
    const auto windows = twoOtherWindows();
    ASSERT_TRUE(windows);
    const std::uint32_t first = windows->first;
    const std::uint32_t second = windows->second;
    auto panel = makeWindow<KeyablePanel>(Rect(0, 0, 1280, 800), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    const auto showPanel = [&] { return showKeyPanel(*panel); };
    // Lets the presenter look at the kit's windows without moving its clock (the wait runs on the
    // program's time), then makes a round trip on its connection: the server has handled whatever
    // the look sent, an unmap too.
    const auto lookOnce = [&] {
        dispatch::runUntilIdle();
        presenter->compositorRuns();
    };

    // Closed as a choice: it stays until the window manager reports the chosen window active,
    // then goes at once.
    const std::uint32_t id = showPanel();
    ASSERT_NE(id, 0u);
    panel->setAlphaValue(0);
    lookOnce();
    EXPECT_TRUE(viewable(id));
    const std::uint32_t chosen = x.activeWindow() == first ? second : first;
    x.requestActive(chosen);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));
    // On its way to the chosen window the window manager may name the one active before the panel
    // took the keyboard for a moment, which ends the wait too: the chosen one is active once it is done.
    EXPECT_TRUE(pumpUntil([&] { return x.activeWindow() == chosen; }));
    // The keyboard went to the chosen window: the application is no longer the active one.
    EXPECT_TRUE(pumpUntil([&] { return !app->isActive(); }));

    // The window manager made the chosen window active before the close was looked at (it answered
    // the program's request sooner than the program's next turn): it goes at once all the same.
    ASSERT_EQ(showPanel(), id);
    const std::uint32_t chosenFirst = chosen == first ? second : first;
    x.requestActive(chosenFirst);
    ASSERT_TRUE(pumpUntil([&] { return x.activeWindow() == chosenFirst; }));
    panel->setAlphaValue(0);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));

    // Closed on a choice the window manager carried out before the panel even took the keyboard
    // (keys pressed and let go at once): it goes at once too.
    const std::uint32_t chosenQuickly = chosenFirst == first ? second : first;
    panel->setAlphaValue(1);
    panel->makeKeyAndOrderFront();
    lookOnce();  // mapped; the keyboard waits for the server's word that it is viewable
    x.requestActive(chosenQuickly);
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == chosenQuickly; }, kDeadline));
    panel->setAlphaValue(0);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));

    // Closed with nothing activated: it goes when the wait runs out.
    ASSERT_EQ(showPanel(), id);
    panel->setAlphaValue(0);
    lookOnce();
    EXPECT_TRUE(viewable(id));
    dispatch::advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));

    // Closed while the program is busy (its main thread does not come back to the events it was
    // given): it goes all the same as the window manager's word is read, not once the program has
    // looked at it.
    {
        // From a known active window (the last close left the keyboard where the window manager
        // put it): once the panel holds the keyboard the window manager may name none. The panel is
        // shown once the program has seen that window made active (its application no longer the
        // active one), as in the steps before: seen only after the panel is shown, that news would
        // take the key status from the panel just shown, as another application's activation does.
        x.requestActive(second);
        ASSERT_TRUE(pumpUntil([&] { return x.activeWindow() == second && !app->isActive(); })) << x.diagnosis();
        const std::uint32_t busyChoice = first;
        const std::uint32_t busyId = showPanel();
        ASSERT_EQ(busyId, id);
        panel->setAlphaValue(0);
        lookOnce();
        ASSERT_TRUE(viewable(id));
        x.requestActive(busyChoice);
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (viewable(id) && std::chrono::steady_clock::now() < until) {
            presenter->processEvents(20ms);  // the events read; nothing run on the main queue
            xcb_aux_sync();
        }
        EXPECT_FALSE(viewable(id)) << "the panel waited for the program's next turn";
        EXPECT_TRUE(pumpUntil([&] { return x.activeWindow() == busyChoice; }));
        EXPECT_TRUE(pumpUntil([&] { return !app->isActive(); }));
    }

    // A panel that never held the keyboard goes at once.
    auto plain = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    plain->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    plain->orderFront();
    std::uint32_t plainId = 0;
    ASSERT_TRUE(pumpUntil([&] {
        return presenter->nativeWindow(plain->windowNumber()) && viewable(plainId = native(*plain));
    }));
    plain->setAlphaValue(0);
    EXPECT_TRUE(pumpUntil([&] { return !viewable(plainId); }));
}

// The window chosen in a key panel (the switcher) may be made active before the program's main
// thread gets to the window manager's word: busy, or the word came in the same turn as the close.
// The thread that reads the server has seen it by then: the panel goes at the look at its close,
// not a focusHandOverWait later.
TEST_F(X11WindowPresenterTest, AKeyPanelGoesAtTheLookAtItsCloseWhenTheChosenWindowWasMadeActiveBefore) {
    const auto windows = twoOtherWindows();
    ASSERT_TRUE(windows);
    readEventsOnThread();
    auto panel = makeWindow<KeyablePanel>(Rect(0, 0, 1280, 800), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    const std::uint32_t id = showKeyPanel(*panel);
    ASSERT_NE(id, 0u) << x.diagnosis();

    // From the activation on, what the reader hands to the main thread stays unhandled there, as
    // while the main thread is busy. A change of a root property of the test's own, made once the
    // chosen window is active, tells that the reader has read everything before it.
    auto* interned = xcb_intern_atom_reply(probe, xcb_intern_atom(probe, 0, 16, "VELMAR_TEST_MARK"), nullptr);
    ASSERT_NE(interned, nullptr);
    const xcb_atom_t mark = interned->atom;
    std::free(interned);
    auto marked = std::make_shared<bool>(false);
    presenter->setEventFilter([mark, marked](const void* raw) {
        const auto* event = static_cast<const xcb_generic_event_t*>(raw);
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(raw)->atom == mark) {
            *marked = true;
        }
        return true;
    });
    x.requestActive(windows->first);
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows->first; }, kDeadline)) << x.diagnosis();
    const std::uint32_t one = 1;
    xcb_change_property(probe, XCB_PROP_MODE_REPLACE, root, mark, XCB_ATOM_CARDINAL, 32, 1, &one);
    ASSERT_TRUE(pumpUntil([&] { return *marked; }));

    panel->setAlphaValue(0);
    dispatch::runUntilIdle();     // the look at the close; the program's clock stands
    presenter->compositorRuns();  // a round trip: the server has done what the look sent
    EXPECT_FALSE(viewable(id)) << "the panel waited for the window manager's word, read before its close";
    presenter->setEventFilter(nullptr);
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
    const auto settled = settledOnTop(*panel, false);
    ASSERT_TRUE(settled);
    const std::uint32_t id = *settled;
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

// A page of a fixed size, as the program's windows around view controllers have.
class FixedSizePage : public ui::ViewController {
public:
    explicit FixedSizePage(Size size) : size_(size) {}
    void loadView() override { setView(std::make_shared<ui::View>(Rect(Point(0, 0), size_))); }

private:
    Size size_;
};

// What the pop-up's items are sent to; a menu item without an action cannot be chosen.
class PopUpChoicesTarget : public ui::Object {
public:
    PopUpChoicesTarget() {
        addAction("sizeAction:", [](const std::shared_ptr<ui::Object>&) {});
    }
};

// A key panel settled on top, holding a pop-up of two sizes whose middle is at (220, 337) on the
// root (the panel's top is at 800 - 500 = 300), and a recording view whose middle is at (400, 450),
// away from where the menu opens.
class X11PopUpMenuTest : public X11PresenterTest {
protected:
    void SetUp() override {
        panel = makeWindow<KeyablePanel>(Rect(100, 300, 400, 200), ui::style::borderless);
        panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
        popUp = std::make_shared<ui::PopUpButton>(Rect(20, 150, 200, 26));
        for (const char* title : {"Full screen", "Relative"}) {
            auto item = popUp->addItem(title);
            item->setAction("sizeAction:");
            item->setTarget(target);
        }
        panel->contentView()->addSubview(popUp);
        panel->contentView()->addSubview(view);
        app->activate(true);
        panel->makeKeyAndOrderFront();
        ASSERT_TRUE(settledOnTop(*panel, false));
    }

    // The open menu's frame (its X window in `menuWindow`).
    std::optional<Rect> menuFrame() {
        for (const auto& window : app->windows()) {
            if (dynamic_cast<StatusMenuWindow*>(window.get()) != nullptr && window->isVisible()) {
                menuWindow = presenter->nativeWindow(window->windowNumber());
                return presenter->nativeFrame(window->windowNumber());
            }
        }
        return std::nullopt;
    }
    // Clicks the pop-up and waits until its menu is open as a person sees it: holding the pointer and
    // the keyboard, settled on top.
    void openMenu() {
        movePointer(220, 337);
        button(1, true);
        button(1, false);
        ASSERT_TRUE(
            pumpUntil([&] { return menuFrame() && !velmar::testing::grabWholeKeyboard(probe, root); }));
        std::string unsettled = "no menu window";
        ASSERT_TRUE(pumpUntil([&] {
            return menuFrame() && menuWindow &&
                   x.settledOnTop(*menuWindow, {.focused = false, .drawn = {}}, &unsettled);
        })) << "the menu is not settled on top: "
            << unsettled;
    }

    std::shared_ptr<KeyablePanel> panel;
    std::shared_ptr<ui::PopUpButton> popUp;
    std::shared_ptr<PopUpChoicesTarget> target = std::make_shared<PopUpChoicesTarget>();
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>(Rect(250, 20, 100, 60));
    std::optional<std::uint32_t> menuWindow;
};

// A person picks an item of a pop-up's menu and at once clicks a view beside the pop-up: the click
// reaches the server before the presenter has read the pick, and so comes while the menu still
// holds the pointer. It is the person's click on the view all the same, not one that closes a menu.
TEST_F(X11PopUpMenuTest, AClickRightAfterAPopUpMenuChoiceReachesTheViewUnderIt) {
    const auto ofType = [&](events::EventType type) {
        return std::count_if(view->events.begin(), view->events.end(),
                             [&](const ui::Event& event) { return event.type() == type; });
    };
    struct Case {
        const char* name;
        std::vector<std::uint32_t> keys;  // pressed in the open menu; none: a click on the second row
        const char* chosen;
    };
    const Case cases[] = {
        {"a click on an item", {}, "Relative"},
        {"Up and Return", {0xff52, 0xff0d}, "Full screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->events.clear();
        openMenu();
        const Rect menu = *menuFrame();
        if (c.keys.empty()) {
            movePointer(static_cast<int>(menu.minX()) + 40,
                        static_cast<int>(menu.minY() + 1.5 * StatusMenuWindow::rowHeight));
            button(1, true);
            button(1, false);
        }
        for (std::uint32_t keysym : c.keys) {
            key(keysym, true);
            key(keysym, false);
        }
        movePointer(400, 450);
        button(1, true);
        button(1, false);
        ASSERT_TRUE(pumpUntil([&] { return ofType(events::EventType::leftMouseUp) == 1; }))
            << "the click on the view is lost";
        EXPECT_EQ(ofType(events::EventType::leftMouseDown), 1);
        EXPECT_EQ(panel->firstResponder(), view);
        EXPECT_EQ(popUp->titleOfSelectedItem(), c.chosen);
        EXPECT_FALSE(popUp->menu()->isOpen());
        EXPECT_TRUE(velmar::testing::grabWholeKeyboard(probe, root)) << "the menu still holds the keyboard";
        // The next click on the pop-up waits, as a person's would, until the closed menu has gone
        // from the screen: until then it lies over the button and would take the click.
        EXPECT_TRUE(pumpUntil([&] {
            return !viewable(*menuWindow) && velmar::testing::pointerIsFree(probe, root);
        })) << "the closed menu stays on screen";
    }
}

// The window manager may finish an activation of the pop-up's window that it began before the menu
// opened (under load, a while later): the keyboard's focus goes back to that window while the menu
// is open. The keys are the menu's until it closes: it takes the focus back.
TEST_F(X11PopUpMenuTest, AnOpenMenuWhoseFocusAnotherClientMovedTakesItBackAndAnswersTheKeys) {
    openMenu();
    ASSERT_TRUE(menuWindow);
    ASSERT_TRUE(pumpUntil([&] { return inputFocus() == *menuWindow; })) << "the open menu has no focus";
    xcb_set_input_focus(probe, XCB_INPUT_FOCUS_PARENT, native(*panel), XCB_CURRENT_TIME);
    xcb_aux_sync();
    EXPECT_TRUE(pumpUntil([&] { return inputFocus() == *menuWindow; }))
        << "the focus stays on " << inputFocus() << ", not the open menu " << *menuWindow;
    key(0xff54, true);  // Down
    key(0xff54, false);
    key(0xff0d, true);  // Return
    key(0xff0d, false);
    EXPECT_TRUE(pumpUntil([&] { return !popUp->menu()->isOpen(); })) << "the menu did not take Return";
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Relative");
}

TEST_F(X11WindowPresenterTest, AManagedWindowOpensFullyInsideTheWorkAreaCentredUnderThePointerWhenNotPlaced) {
    // The screen is 1280 × 800; the pointer rests on it.
    movePointer(900, 500);
    struct Case {
        const char* name;
        Size content;
        std::optional<Point> origin;  // where the program put it; none: made around a page, unplaced
        bool centred;
    };
    const Case cases[] = {
        {"made around a page and never placed (below the screen)", Size(400, 300), std::nullopt, true},
        {"placed partly off the right edge", Size(300, 200), Point(1100, 300), false},
        {"larger than the screen", Size(1500, 1000), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = ui::Window::withContentViewController(std::make_shared<FixedSizePage>(c.content));
        window->setTitle(c.name);
        if (c.origin) {
            window->setFrameOrigin(*c.origin);
        }
        window->makeKeyAndOrderFront();
        std::optional<std::uint32_t> client;
        ASSERT_TRUE(pumpUntil([&] { return (client = x.clientTitled(c.name)).has_value() && viewable(*client); }))
            << x.diagnosis();
        const auto area = x.workArea();
        // The window manager's frame (title bar and borders) around it, as a person sees it.
        velmar::testing::RootRect framed;
        ASSERT_TRUE(pumpUntil([&] {
            framed = x.framedPlaceOf(*client);
            return framed.height > static_cast<int>(c.content.height);
        }));
        if (c.content.width <= area.width && c.content.height <= area.height) {
            EXPECT_TRUE(area.contains(framed)) << describe(framed) << " outside " << describe(area);
        } else {
            // Too large to fit: its title bar is reachable at the top left of the work area.
            EXPECT_GE(framed.x, area.x);
            EXPECT_GE(framed.y, area.y);
            EXPECT_LE(framed.y, area.y + 40) << describe(framed);
        }
        if (c.centred) {
            EXPECT_NEAR(framed.x + framed.width / 2.0, area.x + area.width / 2.0, 3) << describe(framed);
            EXPECT_LT(framed.y + framed.height / 2.0, area.y + area.height / 2.0) << "a little above the middle";
        }
        // The kit knows where it is.
        EXPECT_TRUE(window->screen().has_value());
        window->close();
        EXPECT_TRUE(pumpUntil([&] { return !viewable(*client); }));
    }
}

// A window the program moves while it is on screen (the onboarding goes to the middle of the screen
// as its next page shows) shows its new picture only where the window manager puts it, however long
// the window manager takes: a click on what a person sees lands on it. Where the window manager puts
// a window, whoever asked, is where the kit's window is.
TEST_F(X11WindowPresenterTest, AManagedWindowMovedOnScreenShowsItsNewPictureOnlyWhereTheWindowManagerPutsIt) {
    constexpr std::uint32_t red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00;
    auto window = makeWindow(Rect(100, 300, 200, 128), ui::Window::defaultStyle());
    window->setTitle("Moving");
    window->makeKeyAndOrderFront();
    std::optional<std::uint32_t> client;
    ASSERT_TRUE(pumpUntil([&] {
        return (client = x.clientTitled("Moving")).has_value() && viewable(*client);
    })) << x.diagnosis();
    const std::uint32_t id = *client;
    // The content area on the root (the X screen is 800 high), and a pixel inside the square, from
    // the top left of the 200 × 100 content.
    const auto rootPlaceOfKitWindow = [&] {
        const Rect content = window->contentRectInScreen();
        return Point(content.minX(), 800 - content.maxY());
    };
    const auto squarePixel = [&] { return pixelAt(id, 200, 100, 20, 80); };
    const auto shows = [&](Point place, std::uint32_t colour) {
        return rootGeometry(id).origin == place && squarePixel() == colour;
    };
    const Point first = rootPlaceOfKitWindow();
    ASSERT_TRUE(pumpUntil([&] { return shows(first, red); }))
        << "the X window at " << describe(rootGeometry(id)) << ", the kit's window at " << describe(first)
        << " then " << describe(rootPlaceOfKitWindow()) << std::hex << ", the square's pixel 0x"
        << squarePixel().value_or(0);

    // Moved and drawn anew while the window manager does not run: the old picture stays where the
    // window still is.
    x.pauseWindowManager();
    square->layer()->setBackgroundColor(Color::rgb(0, 0, 1));
    window->setFrameOrigin(Point(500, 200));
    const Point asked = rootPlaceOfKitWindow();
    dispatch::runUntilIdle();
    // A round trip on the presenter's connection: the server has handled everything it sent.
    presenter->compositorRuns();
    EXPECT_TRUE(shows(first, red)) << "the new picture shows where the window will not stay";
    // The window manager takes the request up: the new picture shows where it put the window.
    x.resumeWindowManager();
    EXPECT_TRUE(pumpUntil([&] { return shows(asked, blue); })) << describe(rootGeometry(id));
    EXPECT_EQ(rootPlaceOfKitWindow(), asked);

    // Moved by another program through the window manager: the kit's window follows.
    x.run({"xdotool", "windowmove", std::to_string(id), "700", "400"});
    EXPECT_TRUE(pumpUntil([&] { return rootPlaceOfKitWindow() == Point(700, 400); }))
        << "the kit's window is at " << describe(rootPlaceOfKitWindow()) << "; the X window at "
        << describe(rootGeometry(id));
    EXPECT_TRUE(shows(Point(700, 400), blue));

    // A window manager that does not answer is waited for a while only: then the picture shows where
    // the window is, and the kit's window is there; the move comes when the window manager runs.
    x.pauseWindowManager();
    square->layer()->setBackgroundColor(Color::rgb(0, 1, 0));
    window->setFrameOrigin(Point(300, 100));
    const Point askedAgain = rootPlaceOfKitWindow();
    dispatch::runUntilIdle();
    dispatch::advance(PresenterOptions{}.placementWait);
    presenter->compositorRuns();
    EXPECT_TRUE(shows(Point(700, 400), green));
    EXPECT_EQ(rootPlaceOfKitWindow(), Point(700, 400));
    x.resumeWindowManager();
    EXPECT_TRUE(pumpUntil([&] { return shows(askedAgain, green) && rootPlaceOfKitWindow() == askedAgain; }))
        << describe(rootGeometry(id));
    window->close();
}

TEST_F(X11WindowPresenterTest, WhatATransparentWindowLeavesIsItsAppearancesBackgroundWithoutACompositor) {
    struct Case {
        const char* name;
        std::optional<ui::Appearance> appearance;
        std::uint32_t background;
    };
    const Case cases[] = {
        {"light", std::nullopt, 0xEDEDEDu},
        {"dark", ui::Appearance::vibrantDark(), 0x2B2B2Bu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the one-shortcut recorder: a transparent panel with a text drawn on nothing.
        auto panel = std::make_shared<KeyablePanel>(Rect(200, 300, 240, 60), ui::style::borderless);
        panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
        panel->setOpaque(false);
        panel->setBackgroundColor(Color::clear());
        panel->setAppearance(c.appearance);
        auto text = std::make_shared<ui::TextField>(Rect(10, 10, 220, 40));
        text->setEditable(false);
        text->setBezeled(false);
        text->setDrawsBackground(false);
        text->setStringValue("Press a shortcut");
        text->setTextColor(c.appearance ? Color::white() : Color::black());
        panel->contentView()->addSubview(text);
        panel->orderFront();
        std::uint32_t id = 0;
        ASSERT_TRUE(pumpUntil(
            [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
        std::vector<std::uint32_t> shown;
        // The appearance's grey, give or take cairo's rounding.
        const auto isGround = [&](std::uint32_t pixel) {
            const int red = static_cast<int>(pixel >> 16 & 0xFF);
            const int green = static_cast<int>(pixel >> 8 & 0xFF);
            const int blue = static_cast<int>(pixel & 0xFF);
            const int ground = static_cast<int>(c.background & 0xFF);
            return std::abs(red - ground) <= 2 && green == red && blue == red;
        };
        ASSERT_TRUE(pumpUntil([&] {
            shown = pixels(id, 240, 60);
            return shown.size() == 240u * 60u && isGround(shown[2 * 240 + 2]);
        })) << std::hex << (shown.empty() ? 0 : shown[2 * 240 + 2]);
        // Around the text, the ground everywhere (never black); the text stands out of it.
        const auto aboveText = std::vector<std::uint32_t>(shown.begin(), shown.begin() + 8 * 240);
        EXPECT_EQ(std::count_if(aboveText.begin(), aboveText.end(), isGround), 8 * 240);
        int textPixels = 0;
        for (std::uint32_t pixel : shown) {
            const int level = static_cast<int>(pixel & 0xFF);
            textPixels += std::abs(level - static_cast<int>(c.background & 0xFF)) > 0x60 ? 1 : 0;
        }
        EXPECT_GT(textPixels, 30) << "no readable text";
        panel->orderOut();
        EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));
    }
}

// A window made ahead as Velmar starts, before the compositor of a session starting alongside: its
// first showing takes it as made (nothing asked of the server then), and once hidden it is made
// again with the alpha visual.
TEST_F(X11WindowPresenterTest, AWindowMadeAheadBeforeACompositorCameGetsTheAlphaVisualAfterItsFirstShowing) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    presenter->preparePicture();
    presenter->prepareDrawing(panel);
    dispatch::runUntilIdle();
    const auto ahead = presenter->nativeWindow(panel->windowNumber());
    ASSERT_TRUE(ahead);
    const auto depthOf = [&](std::uint32_t id) {
        auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, id), nullptr);
        const int depth = geometry != nullptr ? geometry->depth : 0;
        std::free(geometry);
        return depth;
    };
    EXPECT_NE(depthOf(*ahead), 32);

    actAsCompositor();
    ASSERT_TRUE(presenter->compositorRuns());

    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    EXPECT_EQ(id, *ahead) << "the first showing made another window";
    panel->orderOut();
    ASSERT_TRUE(pumpUntil([&] { return !viewable(*ahead); }));
    dispatch::runUntilIdle();

    panel->orderFront();
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    EXPECT_NE(id, *ahead);
    EXPECT_EQ(depthOf(id), 32);
}

TEST_F(X11WindowPresenterTest, WithACompositorAWindowHasAnAlphaVisualAndItsTransparentPixelsStayTransparent) {
    actAsCompositor();
    ASSERT_TRUE(presenter->compositorRuns());

    auto panel = makeWindow(Rect(100, 100, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    panel->setOpaque(false);
    panel->setBackgroundColor(Color::clear());
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, id), nullptr);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->depth, 32);
    std::free(geometry);
    // Read with the alpha: the red square opaque, the rest see-through.
    auto argbAt = [&](int px, int py) -> std::optional<std::uint32_t> {
        auto* reply = xcb_get_image_reply(
            probe, xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<std::int16_t>(px),
                                 static_cast<std::int16_t>(py), 1, 1, ~0u),
            nullptr);
        std::optional<std::uint32_t> value;
        if (reply != nullptr && xcb_get_image_data_length(reply) >= 4) {
            value = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        }
        std::free(reply);
        return value;
    };
    EXPECT_TRUE(pumpUntil([&] { return argbAt(20, 85) == 0xFFFF0000u; }))
        << std::hex << argbAt(20, 85).value_or(0xDEAD);
    EXPECT_EQ(argbAt(80, 20), 0x00000000u);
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
    const auto settled = settledOnTop(*panel, false);
    ASSERT_TRUE(settled);
    const std::uint32_t id = *settled;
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

// A window of a higher level (the tutorial's lesson) stays above one of a lower level (the
// switcher) that is shown after it and brought to the front again: what shows where the lesson is
// is the lesson.
TEST_F(X11WindowPresenterTest, AWindowOfAHigherLevelStaysAboveALowerOneShownAfterIt) {
    auto lesson = makeWindow(Rect(100, 100, 300, 200), ui::style::borderless);
    lesson->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::cursor));
    lesson->orderFront();
    std::uint32_t lessonId = 0;
    ASSERT_TRUE(pumpUntil([&] {
        return presenter->nativeWindow(lesson->windowNumber()) && viewable(lessonId = native(*lesson)) &&
               presenter->paintCount(lesson->windowNumber()) > 0;
    }));
    // The lesson's red square, on the root: (10, 10) up from its bottom left, 30 × 20.
    const velmar::testing::RootRect lessonSquare{100 + 15, 800 - 100 - 25, 20, 10};
    const auto lessonShows = [&] {
        const Bitmap seen = x.capture(lessonSquare);
        for (int row = 0; row < seen.pixelsHigh(); ++row) {
            for (int column = 0; column < seen.pixelsWide(); ++column) {
                if ((seen.pixel(column, row) & 0xFFFFFF) != 0xFF0000) {
                    return false;
                }
            }
        }
        return true;
    };
    ASSERT_TRUE(lessonShows());

    auto cover = makeWindow<KeyablePanel>(Rect(0, 0, 1280, 800), ui::style::borderless);
    cover->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("the cover brought to the front " + std::to_string(time) + " times");
        cover->makeKeyAndOrderFront();
        app->activate(true);
        std::uint32_t coverId = 0;
        ASSERT_TRUE(pumpUntil([&] {
            return presenter->nativeWindow(cover->windowNumber()) && viewable(coverId = native(*cover)) &&
                   presenter->paintCount(cover->windowNumber()) > 0;
        }));
        EXPECT_TRUE(stackedAbove(lessonId, coverId));
        EXPECT_TRUE(pumpUntil(lessonShows)) << "the cover hides the lesson";
    }
    x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "presenter-lesson-above-cover");
}

// A managed window closed and shown again while another of the program's windows is open comes
// up in front of it and takes the keyboard, the second time as the first, and so does the other.
TEST_F(X11WindowPresenterTest, AManagedWindowShownAgainComesToTheFrontAndTakesTheKeyboard) {
    const ui::StyleMask titled = ui::style::titled | ui::style::closable;
    auto about = makeWindow(Rect(300, 250, 360, 300), titled);
    about->setTitle("About");
    auto preferences = makeWindow(Rect(350, 200, 480, 360), titled);
    preferences->setTitle("Preferences");
    for (const auto& window : {about, preferences}) {
        window->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::floating));
    }
    // In front, viewable and holding the keyboard; each of the other windows shown is below it.
    const auto inFront = [&](const std::shared_ptr<ui::Window>& window,
                             const std::vector<std::shared_ptr<ui::Window>>& others) {
        // Active for the window manager too: the title a person reads as the active one is the
        // window the keys go to.
        if (!presenter->nativeWindow(window->windowNumber()) || !viewable(native(*window)) ||
            inputFocus() != native(*window) || x.activeWindow() != native(*window)) {
            return false;
        }
        return std::all_of(others.begin(), others.end(),
                           [&](const auto& other) { return stackedAbove(native(*window), native(*other)); });
    };
    const auto show = [&](const std::shared_ptr<ui::Window>& window) {
        window->makeKeyAndOrderFront();
        app->activate(true);
    };
    show(about);
    ASSERT_TRUE(pumpUntil([&] { return inFront(about, {}); })) << x.diagnosis();
    about->close();
    ASSERT_TRUE(pumpUntil([&] { return !viewable(native(*about)); }));
    show(preferences);
    ASSERT_TRUE(pumpUntil([&] { return inFront(preferences, {}); })) << x.diagnosis();
    show(about);
    EXPECT_TRUE(pumpUntil([&] { return inFront(about, {preferences}); }))
        << "About shown again is not in front with the keyboard: " << x.diagnosis();
    x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "presenter-about-shown-again");
    show(preferences);
    EXPECT_TRUE(pumpUntil([&] { return inFront(preferences, {about}); }))
        << "Preferences brought to the front is not in front with the keyboard: " << x.diagnosis();
    show(about);
    EXPECT_TRUE(pumpUntil([&] { return inFront(about, {preferences}); }))
        << "About brought to the front again is not in front with the keyboard: " << x.diagnosis();
}

// A window whose X window another client destroyed is off screen for the kit too, and is shown
// again, drawn, the next time the program shows it: an overlay panel (the switcher) and a managed
// window alike, and also when the client ended the presenter's connection (xkill on the window).
TEST_F(X11WindowPresenterTest, AWindowAnotherClientDestroyedIsMadeAgainWhenShownNext) {
    struct Case {
        const char* name;
        ui::StyleMask style;
        windowserver::WindowLevelKey level;
        bool endsTheConnection;
    };
    const Case cases[] = {
        {"an overlay panel", ui::style::borderless, windowserver::WindowLevelKey::overlay, false},
        {"a managed window", ui::style::titled | ui::style::closable, windowserver::WindowLevelKey::normal,
         false},
        {"an overlay panel whose client is ended", ui::style::borderless,
         windowserver::WindowLevelKey::overlay, true},
        {"a managed window whose client is ended", ui::style::titled | ui::style::closable,
         windowserver::WindowLevelKey::normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow<KeyablePanel>(Rect(200, 200, 300, 200), c.style);
        window->setLevel(windowserver::windowLevelForKey(c.level));
        const auto showsItsPicture = [&](std::uint32_t id) {
            // The red square, 10 points in from the content's bottom left.
            const Rect content = window->contentRectInScreen();
            return viewable(id) &&
                   pixelAt(id, static_cast<int>(content.width()), static_cast<int>(content.height()), 20,
                           static_cast<int>(content.height()) - 20) == 0xFF0000u;
        };
        window->makeKeyAndOrderFront();
        app->activate(true);
        std::uint32_t first = 0;
        ASSERT_TRUE(pumpUntil([&] {
            return presenter->nativeWindow(window->windowNumber()) &&
                   showsItsPicture(first = native(*window));
        }));
        if (c.endsTheConnection) {
            xcb_kill_client(probe, first);
        } else {
            xcb_destroy_window(probe, first);
        }
        xcb_aux_sync();
        EXPECT_TRUE(pumpUntil([&] { return !window->isVisible(); })) << "the kit still has it on screen";

        window->makeKeyAndOrderFront();
        app->activate(true);
        std::uint32_t again = 0;
        EXPECT_TRUE(pumpUntil([&] {
            auto id = presenter->nativeWindow(window->windowNumber());
            // (A new connection may be given the numbers of the one that was ended.)
            return id && (c.endsTheConnection || *id != first) && showsItsPicture(again = *id);
        })) << "not shown again: "
            << x.diagnosis();
        window->close();
        pumpUntil([&] { return !viewable(again); });
    }
}

// The program's managed windows carry its icon (_NET_WM_ICON), at the sizes task bars and
// switchers ask for, drawn from the application's icon image.
TEST_F(X11WindowPresenterTest, AManagedWindowCarriesTheApplicationsIcon) {
    // Red on its left half, blue on its right.
    std::vector<std::uint32_t> halves(64 * 64);
    for (std::size_t i = 0; i < halves.size(); ++i) {
        halves[i] = i % 64 < 32 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    app->setApplicationIconImage(ui::Image::withBitmap(Bitmap::fromPixels(64, 64, halves)));
    auto window = makeWindow(Rect(200, 200, 300, 200), ui::style::titled | ui::style::closable);
    window->setTitle("Preferences");
    window->makeKeyAndOrderFront();
    app->activate(true);
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(window->windowNumber()) && viewable(native(*window)); }));

    std::vector<std::uint32_t> words;
    auto* icon = xcb_get_property_reply(
        probe,
        xcb_get_property(probe, 0, native(*window), x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr);
    ASSERT_NE(icon, nullptr);
    if (icon->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(icon));
        words.assign(values, values + xcb_get_property_value_length(icon) / 4);
    }
    std::free(icon);
    ASSERT_FALSE(words.empty()) << "no icon";
    std::vector<int> sides;
    for (std::size_t at = 0; at + 2 <= words.size();) {
        const std::uint32_t width = words[at];
        const std::uint32_t height = words[at + 1];
        ASSERT_TRUE(width > 0 && height > 0 && at + 2 + std::size_t{width} * height <= words.size())
            << "a malformed entry at word " << at;
        const auto pixel = [&](std::uint32_t column, std::uint32_t row) {
            return words[at + 2 + row * width + column];
        };
        SCOPED_TRACE(std::to_string(width) + " × " + std::to_string(height));
        EXPECT_EQ(pixel(width / 8, height / 2), 0xFFFF0000u);
        EXPECT_EQ(pixel(width - 1 - width / 8, height / 2), 0xFF0000FFu);
        sides.push_back(static_cast<int>(width));
        at += 2 + std::size_t{width} * height;
    }
    EXPECT_TRUE(std::find(sides.begin(), sides.end(), 32) != sides.end()) << "no 32 × 32 icon";
    EXPECT_TRUE(std::find(sides.begin(), sides.end(), 64) != sides.end()) << "no 64 × 64 icon";
}

// A page that, once it appears, has its window moved to the middle of the screen by work that
// passes through a background queue, as the onboarding's page does once it finds the permission.
class CentredOnAppearingPage : public FixedSizePage {
public:
    using FixedSizePage::FixedSizePage;
    void viewDidAppear() override {
        FixedSizePage::viewDidAppear();
        std::weak_ptr<ui::ViewController> weak = self<ui::ViewController>();
        dispatch::Queue::global(dispatch::QoS::background)->async([weak] {
            dispatch::Queue::main()->async([weak] {
                auto page = weak.lock();
                auto window = page ? page->view()->window() : nullptr;
                if (window) {
                    const Rect frame = window->frame();
                    window->setFrame(Rect((1280 - frame.width()) / 2, (800 - frame.height()) / 2,
                                          frame.width(), frame.height()),
                                     true, true);
                }
            });
        });
    }
};

// A window the program shows without a place and places as its page appears is first put on the
// screen where the program places it: it never stands anywhere else on the root.
TEST_F(X11WindowPresenterTest, AnUnplacedWindowThatItsPagePlacesAppearsOnlyWhereThePagePutsIt) {
    movePointer(900, 500);
    // Every place the server gives a window while it is a child of the root, before the window
    // manager takes it into its frame.
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(probe, root, XCB_CW_EVENT_MASK, &watch);
    xcb_aux_sync();
    auto window =
        ui::Window::withContentViewController(std::make_shared<CentredOnAppearingPage>(Size(400, 300)));
    window->setTitle("Placed by its page");
    window->makeKeyAndOrderFront();
    app->activate(true);
    std::optional<std::uint32_t> client;
    ASSERT_TRUE(pumpUntil([&] {
        return (client = x.clientTitled("Placed by its page")).has_value() && viewable(*client);
    })) << x.diagnosis();
    // Where the program put it: the content area of a window centred on the screen.
    const Rect content = presenter->rootRectOfScreen(window->contentRectInScreen());
    EXPECT_EQ(window->frame().origin, Point((1280 - 400) / 2, (800 - 328) / 2));
    const Rect shown = rootGeometry(*client);
    EXPECT_EQ(shown.origin, content.origin) << "not where the page put it";

    std::vector<Point> placesOnTheRoot;
    while (xcb_generic_event_t* event = xcb_poll_for_event(probe)) {
        if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // (The 1 × 1 window made before it has a place is left out.)
            if (configure->window == *client && configure->width > 1) {
                placesOnTheRoot.push_back(Point(configure->x, configure->y));
            }
        }
        std::free(event);
    }
    for (const Point& place : placesOnTheRoot) {
        EXPECT_EQ(place, content.origin) << "it stood elsewhere on the root before";
    }
    x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "presenter-placed-by-its-page");
}

// The server paints a window's background when it maps or bares it, before the program's picture
// can come: a window of the kit has none, so what was on screen stays until its picture replaces
// it, and no plain frame shows first. Cleared by another client, its pixels stay the picture.
// A view of one colour over all of a window's content (as large as the tests' windows get).
std::shared_ptr<ui::View> fillContent(ui::Window& window, Color colour) {
    auto view = std::make_shared<ui::View>(Rect(0, 0, 400, 400));
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(colour);
    window.contentView()->addSubview(view);
    return view;
}

TEST_F(X11WindowPresenterTest, TheServerPaintsNothingOfItsOwnInAWindowBeforeOrUnderItsPicture) {
    struct Case {
        const char* name;
        ui::StyleMask style;
        bool overlay;
    };
    const Case cases[] = {
        {"panel", ui::style::borderless, true},
        {"titled window", ui::Window::defaultStyle(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow(Rect(300, 300, 200, 120), c.style);
        if (c.overlay) {
            window->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
        }
        fillContent(*window, Color::rgb(0.0, 0.0, 0.5));
        window->orderFront();
        std::uint32_t id = 0;
        ASSERT_TRUE(pumpUntil([&] {
            return presenter->nativeWindow(window->windowNumber()) && viewable(id = native(*window));
        }));
        const Rect frame = rootGeometry(id);
        const int width = static_cast<int>(frame.width());
        const int height = static_cast<int>(frame.height());
        ASSERT_TRUE(
            pumpUntil([&] { return pixelAt(id, width, height, width / 2, height / 2) == 0x000080u; }));

        xcb_clear_area(probe, 0, id, 0, 0, 0, 0);
        xcb_aux_sync();
        const auto shown = pixels(id, width, height);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0x000080u), width * height)
            << "cleared to " << std::hex << shown[static_cast<std::size_t>(height / 2 * width + width / 2)];
        window->orderOut();
        EXPECT_TRUE(pumpUntil([&] { return !viewable(id); }));
    }
}

// The switcher's preview is set again at each showing from a fresh capture of the same window, most
// often with the pixels it shows already: that must not draw the whole picture a second time.
TEST_F(X11WindowPresenterTest, ALayerOrViewGivenWhatItHasAlreadyIsNotDrawnAgain) {
    auto panel = makeWindow(Rect(0, 0, 100, 100), ui::style::borderless);
    panel->setLevel(windowserver::windowLevelForKey(windowserver::WindowLevelKey::overlay));
    const auto picture = [](std::uint32_t argb) {
        return platform::Bitmap::fromPixels(8, 8, std::vector<std::uint32_t>(64, argb), "capture");
    };
    auto preview = std::make_shared<ui::View>(Rect(50, 50, 40, 40));
    preview->setWantsLayer(true);
    preview->layer()->setContents(picture(0xFF00FF00));
    panel->contentView()->addSubview(preview);
    panel->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil(
        [&] { return presenter->nativeWindow(panel->windowNumber()) && viewable(id = native(*panel)); }));
    ASSERT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 70, 30) == 0x00FF00u; }));
    const int number = panel->windowNumber();
    dispatch::advance(dispatch::seconds(0.1));
    const int renders = presenter->renderCount(number);

    struct Case {
        const char* name;
        std::function<void()> setAgain;
    };
    const Case cases[] = {
        {"the same pixels in a picture of their own",
         [&] { preview->layer()->setContents(picture(0xFF00FF00)); }},
        {"the same picture", [&] { preview->layer()->setContents(preview->layer()->contents()); }},
        {"the same gravity",
         [&] { preview->layer()->setContentsGravity(preview->layer()->contentsGravity()); }},
        {"the same background",
         [&] { square->layer()->setBackgroundColor(square->layer()->backgroundColor()); }},
        {"the same frame", [&] { preview->layer()->setFrame(preview->layer()->frame()); }},
        {"shown while shown", [&] { preview->setHidden(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t generation = ui::displayGeneration();
        c.setAgain();
        EXPECT_EQ(ui::displayGeneration(), generation);
        dispatch::advance(dispatch::seconds(0.1));
        EXPECT_EQ(presenter->renderCount(number), renders);
    }

    // Other pixels are a change, drawn once.
    preview->layer()->setContents(picture(0xFF0000FF));
    dispatch::advance(dispatch::seconds(0.1));
    EXPECT_EQ(presenter->renderCount(number), renders + 1);
    EXPECT_TRUE(pumpUntil([&] { return pixelAt(id, 100, 100, 70, 30) == 0x0000FFu; }));
}

// The window manager maps a managed window once it has framed it, a while after the program asked,
// which on a busy machine may be before the program runs again. The window must show its picture
// the moment it is viewable, at its first showing and when shown again, without the program having
// to answer the server first: here the program does not run at all between its map and the look.
TEST_F(X11WindowPresenterTest, AManagedWindowShowsItsPictureTheMomentTheWindowManagerMapsIt) {
    auto window = makeWindow(Rect(300, 300, 200, 120), ui::Window::defaultStyle());
    auto colour = fillContent(*window, Color::white());
    struct Case {
        const char* name;
        Color colour;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"first showing", Color::rgb(0.0, 0.0, 0.5), 0x000080u},
        {"shown again with another picture", Color::rgb(0.0, 0.5, 0.0), 0x008000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colour->layer()->setBackgroundColor(c.colour);
        const int paints = presenter->paintCount(window->windowNumber());
        // The window manager is held until the presenter has put the picture and asked for the map:
        // on a busy machine it could otherwise map the window before this test looks.
        x.pauseWindowManager();
        window->orderFront();
        // Until the presenter has put the picture and asked for the map, and no further: the window
        // manager has not mapped the window yet, and the presenter hears of nothing after.
        const bool painted = pumpUntil([&] { return presenter->paintCount(window->windowNumber()) > paints; });
        const std::uint32_t id = painted ? native(*window) : 0;
        const bool mappedAlready = painted && viewable(id);
        x.resumeWindowManager();
        ASSERT_TRUE(painted);
        EXPECT_FALSE(mappedAlready) << "mapped already: the window manager answered before the presenter's put";
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!viewable(id) && std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_TRUE(viewable(id)) << "the window manager did not map the window";
        const Rect frame = rootGeometry(id);
        const int width = static_cast<int>(frame.width());
        const int height = static_cast<int>(frame.height());
        const auto shown = pixels(id, width, height);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), c.shown), width * height)
            << "shows " << std::hex << shown[static_cast<std::size_t>(height / 2 * width + width / 2)]
            << " in its middle";
        window->orderOut();
        ASSERT_TRUE(pumpUntil([&] { return !viewable(id); }));
    }
}

// Bared by another window while the program is busy, a managed window shows its picture again at
// once, not what covered it until the program answers the server's exposure; nor does the program
// draw it again for that.
TEST_F(X11WindowPresenterTest, AManagedWindowBaredWhileTheProgramIsBusyShowsItsPictureAtOnce) {
    auto window = makeWindow(Rect(300, 300, 200, 120), ui::Window::defaultStyle());
    fillContent(*window, Color::rgb(0.0, 0.0, 0.5));
    window->orderFront();
    std::uint32_t id = 0;
    ASSERT_TRUE(pumpUntil([&] {
        return presenter->nativeWindow(window->windowNumber()) && viewable(id = native(*window)) &&
               pixelAt(id, 1, 1, 0, 0) == 0x000080u;
    }));
    const Rect frame = rootGeometry(id);
    const int width = static_cast<int>(frame.width());
    const int height = static_cast<int>(frame.height());
    const int renders = presenter->renderCount(window->windowNumber());
    // What the screen shows there, as 0xRRGGBB.
    const auto onScreen = [&] {
        std::vector<std::uint32_t> result;
        auto* reply = xcb_get_image_reply(
            probe,
            xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(frame.minX()),
                          static_cast<std::int16_t>(frame.minY()), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), ~0u),
            nullptr);
        if (reply != nullptr) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            for (int i = 0; i < xcb_get_image_data_length(reply) / 4 && i < width * height; ++i) {
                result.push_back(data[i] & 0xFFFFFF);
            }
        }
        std::free(reply);
        return result;
    };

    // A white window over all of it and gone again, the program not running meanwhile.
    const std::uint32_t cover = mapPlainWindow(static_cast<int>(frame.minX()), static_cast<int>(frame.minY()),
                                               width, height, 0xFFFFFFu);
    const auto covered = onScreen();
    ASSERT_EQ(covered.size(), static_cast<std::size_t>(width * height));
    ASSERT_EQ(covered[static_cast<std::size_t>(height / 2 * width + width / 2)], 0xFFFFFFu)
        << "the cover is not over it";
    xcb_destroy_window(probe, cover);
    xcb_aux_sync();
    const auto shown = onScreen();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width * height));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0x000080u), width * height)
        << "shows " << std::hex << shown[static_cast<std::size_t>(height / 2 * width + width / 2)]
        << " in its middle";

    // What the server reported of it reaches the presenter (its own round trip reads the events sent
    // before the answer): the picture on screen is not drawn again.
    presenter->workAreaAt(0, 0);
    presenter->processEvents(0ms);
    dispatch::advance(dispatch::seconds(0.1));
    EXPECT_EQ(presenter->renderCount(window->windowNumber()), renders);
}

}  // namespace
}  // namespace platform::x11ui
