// Pictures of the switcher as a person sees it: the example scene with the whole program's switcher
// composed over it, and the example input script played on the headless keyboard (the cycle
// switcher over a dozen windows, then the panel with a typed query). The pictures are checked where
// it matters (the highlight, the underlined matches, the preview) and, when VELMAR_PICTURES_DIR is
// set, written there as switcher-cycle.png and switcher-panel.png.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Testing/SwitcherHarness.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Platform/Events/Event.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Headless/InputScript.h"
#include "Platform/Headless/Scene.h"
#include "Platform/Headless/ScriptRunner.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Text/TextView.h"

namespace velmar {
namespace {

using platform::Bitmap;
using platform::Rect;
using platform::headless::InputScript;
using platform::headless::Scene;
using platform::headless::ScriptStep;

std::filesystem::path example(const std::string& name) {
    return std::filesystem::path(VELMAR_SOURCE_DIR) / "examples" / name;
}

// Packs a colour as 0xAARRGGBB, the layout the picture's pixels are compared in. Each channel is
// rounded from 0..1 to 0..255: the highlight's 0.184, 0.424 and 0.737 become 47, 108 and 188, or
// 0x2F6CBC below the alpha byte. Channels must stay within 0 to 1, because nothing clamps them and
// a larger value would spill into its neighbour's bits.
std::uint32_t argb(const platform::Color& color) {
    auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(value * 255)); };
    return (channel(color.alphaComponent()) << 24) | (channel(color.redComponent()) << 16) | (channel(color.greenComponent()) << 8) |
           channel(color.blueComponent());
}

// The tolerance holds for each byte separately, alpha included, and differences do not add up.
// With 6, 0xFF2F6CBC matches 0xFF3572B6, where three channels are off by exactly 6; a single
// channel off by 7 fails.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
    for (int shift = 0; shift < 32; shift += 8) {
        int x = static_cast<int>((a >> shift) & 0xFF);
        int y = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(x - y) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

class SwitcherPicturesTest : public platform::headless::HeadlessDesktopTest {
protected:
    // The order matters: stored defaults are emptied and the scene is put on the desktop before
    // the switcher starts, so it starts with no settings left by another test and with the example
    // windows already there.
    SwitcherPicturesTest() {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        Scene::load(example("switcher.json")).applyTo(desktop);
        platform::ui::Application::reset();
        switcher = std::make_unique<testing::SwitcherHarness>(logging::Level::warning);
        switcher->start();
        settle();
        // Virtual time moves on so that work delayed by up to 2.5 seconds from the start has come
        // due before the script plays.
        advance(2.5);
        settle();
        bindPanel();
    }
    // The switcher goes first. Left to the member's own destruction, it would outlive this body
    // and still be running while the defaults are replaced under it.
    ~SwitcherPicturesTest() override {
        switcher.reset();
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
    }

    // Command-Option-Space opens a panel of windows; no panel hotkey is bound by default.
    void bindPanel() {
        hotkey::SwitcherActionHotkeyModel::Parameters parameters;
        for (auto viewType : {hotkey::SwitcherViewTypeName::panel, hotkey::SwitcherViewTypeName::search,
                              hotkey::SwitcherViewTypeName::drillDown}) {
            parameters.enabledItems[viewType] = hotkey::HotkeyEnabledItemsModel{true, false, false};
            parameters.previewViewEnabled[viewType] = true;
        }
        // The key code is dereferenced without a test, so the name given must be a known key.
        switcher->hotkeyStore->bindDefault("panel", platform::events::maskCommand | platform::events::maskAlternate,
                                           *platform::events::keyCodeNamed("space"), "switcherPanel",
                                           hotkey::SwitcherActionHotkeyModel::makeActionParams(parameters), true, {});
        settle();
    }

    // Plays the script on the desktop's keyboard in virtual time. The cycle picture is taken just
    // before Command is released, the panel picture at the end.
    void play(const InputScript& script) {
        // Adds up the waits before the first release of Command, which gives the moment the cycle
        // closes. Waits of 0.3, 0.2 and 0.4 seconds give 0.9, and the picture is then taken at
        // 0.8.
        double releaseAt = 0;
        for (const ScriptStep& step : script.steps) {
            if (step.action == ScriptStep::Action::release && step.key == platform::events::keyCodeNamed("command")) {
                break;
            }
            if (step.action == ScriptStep::Action::wait) {
                releaseAt += step.seconds;
            }
        }
        platform::headless::ScriptRunner runner(desktop);
        runner.start(script);
        settle();
        // Time passes in steps of a twentieth of a second, as frames of a session would.
        auto passes = [this](double seconds) {
            // Seconds are rounded to whole frames, so 0.8 runs 16 of them; a zero or negative span
            // runs none. Settling after each frame lets its work finish before time moves again.
            for (int frames = static_cast<int>(std::lround(seconds / 0.05)); frames > 0; --frames) {
                advance(0.05);
                settle();
            }
        };
        passes(releaseAt - 0.1);
        ASSERT_TRUE(switcher->switcherShown()) << "the cycle switcher is open while Command is held";
        cyclePicture = picture();
        // The order and the selection are copied now, because the rest of the script can change
        // both before the test looks at them.
        cycleOrder.clear();
        for (const auto& [process, window] : switcher->lastFocusWindowDataStore->sortedWindows()) {
            cycleOrder.push_back(window->title);
        }
        cycleSelection = view().mixedListCollectionView->selectionIndexPaths();
        // The clock stands 0.1 before the release, so adding 0.15 ends one frame after the
        // script's last moment. With a release at 0.9 and a duration of 2.0, 0.8 has passed and
        // 1.25 more makes 2.05.
        passes(dispatch::toSeconds(script.duration()) - releaseAt + 0.15);
        ASSERT_TRUE(runner.isFinished());
        // The message is evaluated only when the assertion fails, so the error is dereferenced
        // only when there is one.
        ASSERT_FALSE(runner.error()) << *runner.error();
        ASSERT_TRUE(switcher->switcherShown()) << "the panel stays open";
        panelPicture = picture();
    }

    // The window's content controller must be an ImmersiveViewController. The shared pointer here
    // ends on return, so the reference is good only while the window keeps that controller.
    ImmersiveViewController& view() {
        auto controller = std::dynamic_pointer_cast<ImmersiveViewController>(
            switcher->windowController()->window()->contentViewController());
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    platform::ui::Window& window() { return *switcher->windowController()->window(); }

    // Rendering at 1.0 lets the rectangles from inPicture serve as pixel positions without
    // scaling. A failed render is reported and gives a 1 by 1 picture, so callers still get a
    // bitmap.
    Bitmap picture() {
        std::string error;
        auto image = platform::render::renderWindow(window(), {1.0}, &error);
        EXPECT_TRUE(image.has_value()) << error;
        return image ? *image : Bitmap(1, 1);
    }

    // A view's rectangle in the picture (origin top left).
    Rect inPicture(const platform::ui::View& view) {
        // Window coordinates grow upwards and picture rows downwards, so the view's upper edge
        // becomes its first row. In a window 1080 high, a view from y 900 to 964 starts at row 116
        // and ends at 180.
        Rect inWindow = view.convertRectToWindow(view.bounds());
        return Rect(inWindow.minX(), window().frame().height() - inWindow.maxY(), inWindow.width(), inWindow.height());
    }
    std::uint32_t pixel(const Bitmap& image, double x, double y) {
        return image.pixel(static_cast<int>(x), static_cast<int>(y));
    }

    void write(const Bitmap& image, const std::string& name) {
        const char* folder = std::getenv("VELMAR_PICTURES_DIR");
        // An empty value counts as unset.
        if (!folder || !*folder) {
            return;
        }
        // Creates missing parent folders too, and accepts a folder that already exists.
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(platform::render::writePNG(image, (std::filesystem::path(folder) / name).string(), &error)) << error;
    }

    // Takes the expected colour from the scene file and not from the running switcher, so a wrong
    // preview cannot agree with itself. The first window with this title and a picture decides, so
    // titles used here should be unique in the scene. An unknown title fails the test and returns
    // 0.
    std::uint32_t windowColour(const std::string& title) {
        // The loop runs over a data member of the loaded scene, so a scene returned by value stays
        // alive until the loop ends.
        for (const auto& application : Scene::load(example("switcher.json")).applications) {
            for (const auto& window : application.spec.windows) {
                if (window.title == title && window.image.image) {
                    return window.image.image->fillColor();
                }
            }
        }
        ADD_FAILURE() << "no window " << title;
        return 0;
    }

    std::unique_ptr<testing::SwitcherHarness> switcher;
    // The pictures are 1 by 1 until play fills them in.
    Bitmap cyclePicture{1, 1};
    std::vector<std::string> cycleOrder;
    std::set<platform::ui::IndexPath> cycleSelection;
    Bitmap panelPicture{1, 1};
};

TEST_F(SwitcherPicturesTest, TheCycleSwitcherAndThePanelWithATypedQuery) {
    play(InputScript::load(example("switcher-session.jsonl")));
    // Both pictures are written before the first check, so a failing run still leaves them to look
    // at.
    write(cyclePicture, "switcher-cycle.png");
    write(panelPicture, "switcher-panel.png");
    auto& view = this->view();
    ASSERT_GE(switcher->lastFocusWindowDataStore->sortedWindows().size(), 12u);

    // The panel: the terminal windows come first, the first one highlighted, its matched
    // characters underlined, its picture in the preview.
    ASSERT_NE(view.dataSource(), nullptr);
    const auto& panelList = view.dataSource()->mixedListData().data;
    ASSERT_GE(panelList.size(), 12u) << "typing reorders, it drops nothing";
    // The cast also checks the kind of item: an application or tab in first place gives null and
    // fails below.
    auto first = std::dynamic_pointer_cast<const WindowMixedListDataItem>(panelList.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->process->name, "Terminal");
    auto firstCell = std::dynamic_pointer_cast<TwoLinesWithAvatarIconCollectionViewItem>(
        view.mixedListCollectionView->itemAt(platform::ui::IndexPath::forItem(0)));
    ASSERT_NE(firstCell, nullptr);
    Rect cellRect = inPicture(*firstCell->view());
    // Four points in from the left is clear of the avatar, which starts at 16, so the sample holds
    // nothing but background.
    EXPECT_TRUE(near(pixel(panelPicture, cellRect.minX() + 4, cellRect.midY()),
                     argb(TwoLinesWithAvatarIconCollectionViewItem::highlightColor())))
        << "the highlighted cell: " << hex(pixel(panelPicture, cellRect.minX() + 4, cellRect.midY()));
    auto secondCell = view.mixedListCollectionView->itemAt(platform::ui::IndexPath::forItem(1));
    ASSERT_NE(secondCell, nullptr);
    Rect secondRect = inPicture(*secondCell->view());
    EXPECT_TRUE(near(pixel(panelPicture, secondRect.minX() + 4, secondRect.midY()), 0xFFFFFFFFu))
        << "a cell that is not highlighted stays white";

    // The underline: render the same panel with underlining off; what differs is a thin line under
    // the matched characters of the process name ("Term" of "Terminal").
    firstCell->setSecondaryText(HighlightedString{firstCell->secondaryText()->string, std::nullopt});
    // The setter shows the unmarked string at once, so no settling is needed. panelPicture was
    // taken earlier and still has the underline.
    Bitmap plain = picture();
    Rect nameRect = inPicture(*firstCell->secondaryTextField);
    // The bounds start inside out, each at the opposite edge, so the first differing pixel sets
    // all four. For a field on rows 40 to 58, top starts at 58 and bottom at 40; differences on
    // rows 53 and 54 leave 53 and 54. With no difference top stays above bottom in value, and the
    // ASSERT_LE after the loop fails.
    int top = static_cast<int>(nameRect.maxY());
    int bottom = static_cast<int>(nameRect.minY());
    int left = static_cast<int>(nameRect.maxX());
    int right = static_cast<int>(nameRect.minX());
    for (int y = static_cast<int>(nameRect.minY()); y < static_cast<int>(nameRect.maxY()); ++y) {
        for (int x = static_cast<int>(nameRect.minX()); x < static_cast<int>(nameRect.maxX()); ++x) {
            if (panelPicture.pixel(x, y) != plain.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LE(top, bottom) << "the underline is drawn";
    // Both rows are inclusive, so a difference of 2 allows a line three pixels thick.
    EXPECT_LE(bottom - top, 2) << "a thin line";
    EXPECT_GT(top, nameRect.midY() - 2) << "under the text's middle, not through it";
    EXPECT_LE(left, nameRect.minX() + 4) << "it starts under the first matched character";
    EXPECT_GT(right - left, 12) << "it spans the matched characters";
    EXPECT_LT(right - left, nameRect.width() / 2) << "and not the rest of the name";

    // Measured on the open panel but used for the cycle picture as well, which holds as long as
    // both kinds of switcher place the preview alike.
    Rect preview = inPicture(*view.imagePreviewView);
    EXPECT_TRUE(near(pixel(panelPicture, preview.midX(), preview.midY()), windowColour(first->window->title)))
        << "the preview shows the highlighted window: " << hex(pixel(panelPicture, preview.midX(), preview.midY()));

    // The cycle switcher: after two taps the third window of the most-recently-used order was
    // highlighted, and the preview showed that window's picture.
    ASSERT_GE(cycleOrder.size(), 3u);
    // Items count from zero: the first tap chooses item 1, the second item 2, which is also the
    // index read from cycleOrder.
    EXPECT_EQ(cycleSelection, std::set<platform::ui::IndexPath>{platform::ui::IndexPath::forItem(2)});
    std::string third = cycleOrder[2];
    EXPECT_TRUE(near(pixel(cyclePicture, preview.midX(), preview.midY()), windowColour(third)))
        << "the cycle preview shows \"" << third << "\": " << hex(pixel(cyclePicture, preview.midX(), preview.midY()));
    // The cycle's cells are gone by now, so the row is worked out from the panel's first cell.
    // This needs equal row heights, no gaps and an unscrolled list: a first cell at 100 with
    // height 64 puts the third at 228.
    Rect thirdRow(cellRect.minX(), cellRect.minY() + 2 * cellRect.height(), cellRect.width(), cellRect.height());
    EXPECT_TRUE(near(pixel(cyclePicture, thirdRow.minX() + 4, thirdRow.midY()),
                     argb(TwoLinesWithAvatarIconCollectionViewItem::highlightColor())))
        << "the third row is highlighted: " << hex(pixel(cyclePicture, thirdRow.minX() + 4, thirdRow.midY()));
}

}  // namespace
}  // namespace velmar
