// The switcher's frame as the X11 presenter draws it: a full-screen window whose translucent
// backdrop lies under opaque panes (the list and its rows), drawn with what the panes cover left
// out. Every layout gives the very picture drawn with nothing left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Render/Testing/LeftOutPixelsCheck.h"

namespace velmar {
namespace {

class SwitcherFrameTest : public platform::headless::HeadlessDesktopTest {};

struct Layout {
    bool panel = false;
    bool fullscreen = true;
    Theme theme = Theme::light;
    bool preview = false;
    int windows = 12;
    double scale = 1;

    std::string name() const {
        return std::string(panel ? "panel" : "cycle") + (fullscreen ? ", full screen" : ", part of the screen") + ", " +
               std::string(velmar::name(theme)) + (preview ? ", a preview" : ", no preview") + ", " +
               std::to_string(windows) + " windows, scale " + std::to_string(scale);
    }
};

TEST_F(SwitcherFrameTest, EveryLayoutIsDrawnAsWhenNothingIsLeftOut) {
    std::vector<Layout> layouts;
    const double scales[] = {1, 2, 1.5};
    int count = 0;
    for (bool panel : {false, true}) {
        for (bool fullscreen : {true, false}) {
            for (Theme theme : {Theme::light, Theme::dark}) {
                for (bool preview : {true, false}) {
                    // Some lists longer than the pane, scrolled to their end; scales in turn.
                    layouts.push_back({panel, fullscreen, theme, preview, count % 3 == 1 ? 40 : 12, scales[count % 3]});
                    ++count;
                }
            }
        }
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name());
        testing::views::SwitcherViewHarness harness;
        harness.appearance->theme = layout.theme;
        harness.appearance->sizeMode = layout.fullscreen ? SizeMode::fullscreen() : SizeMode::relative(0.7, 0.6);
        for (int i = 0; i < layout.windows; ++i) {
            const Pid pid = 100 + i % 7;
            Process owner = testing::process(pid, "Application " + std::to_string(pid));
            owner.icon = platform::Bitmap(32, 32, 0xFF203040u + static_cast<std::uint32_t>(pid), "icon");
            harness.fakeStore->pairs.emplace_back(
                owner, testing::window(pid, static_cast<WindowID>(10 + i), "Window number " + std::to_string(i)));
        }
        // A cycle backwards starts at the end of the list.
        auto model = layout.panel ? harness.makeViewModel(SwitcherType::panel(), InitialAction::none, layout.preview)
                                  : harness.makeViewModel(SwitcherType::cycle(CycleDirection::previous),
                                                          InitialAction::previousWindow, layout.preview);
        harness.open(model);
        settle();
        if (layout.preview) {
            auto& previews = static_cast<testing::views::ManualImagePreviews&>(*harness.previews);
            for (int i = 0; i < layout.windows; ++i) {
                previews.send(static_cast<WindowID>(10 + i), platform::Bitmap(160, 100, 0xFF6A3AE0u));
            }
            advance(ImmersiveViewController::previewSamplingInterval);
            settle();
            ASSERT_TRUE(harness.viewController->imagePreviewView->layer()->contents().has_value());
        }
        ASSERT_TRUE(harness.window->isVisible());

        EXPECT_TRUE(platform::render::testing::drawsAsWhenNothingIsLeftOut(*harness.window, layout.scale));
        // The list's pane at least covers what is under it, and that is left out of the backdrop.
        const auto pane = harness.viewController->itemsScrollView->frame();
        const long covered = platform::render::testing::coveredPixelCount(*harness.window, layout.scale);
        EXPECT_GT(covered, pane.width() * pane.height() / 2 * layout.scale * layout.scale);
        EXPECT_GE(platform::render::testing::compositedPixels(*harness.window, layout.scale, false) -
                      platform::render::testing::compositedPixels(*harness.window, layout.scale, true),
                  covered);
    }
}

}  // namespace
}  // namespace velmar
