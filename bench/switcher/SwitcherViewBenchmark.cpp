// The switcher's views, on the main thread, with 100, 1,000 and 10,000 items:
//
// - BM_ApplyNewListToView: a new root list reaches the immersive view: a new data source, the layout
//   prepared, only the visible cells made and configured (texts, icons from the image cache,
//   hover tracking), the first highlight marked, scrolled to and announced, the preview queued.
//   The view model's root load runs with it; BM_RetrieveRootList measures that share alone, so the
//   view's own cost is the difference. Counter `cells`: the cells the view configured.
// - BM_RenderFrame: one frame of the shown switcher drawn to a PNG surface (cairo image).
// - BM_DrawFrame: one frame drawn as the X11 presenter draws it, replacing the last one in the
//   same cairo image (transparent underneath, as on a desktop with a compositor) with no bitmap made
//   of it: the drawing's own cost (fills, text and images). BM_DrawFrameOverOpaque: the same over
//   the opaque colour the presenter puts under a window where no compositor runs.
//   BM_DrawFrameWithPictureOverOpaque: that frame with a window's picture in the preview pane, as
//   the X11 desktop takes it (every pixel its own, opaque; 1,000 × 640), where the headless one
//   shows a flat colour.
//
// Everything runs on deterministic dispatch, on this thread, as the main thread would run it.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Render/WindowRenderer.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar::bench {
namespace {

struct ShownSwitcher {
    explicit ShownSwitcher(std::size_t count) {
        platform::headless::HeadlessDesktop::shared().reset();
        harness = std::make_unique<testing::views::SwitcherViewHarness>();
        for (std::size_t i = 0; i < count; ++i) {
            Pid pid = static_cast<Pid>(100 + i % 40);
            Process owner = testing::process(pid, "Application " + std::to_string(pid));
            owner.icon = platform::Bitmap(64, 64, 0xFF000000u + static_cast<std::uint32_t>(pid), "icon");
            harness->fakeStore->pairs.emplace_back(
                owner, testing::window(pid, static_cast<WindowID>(1000 + i), "Window number " + std::to_string(i)));
        }
        model = harness->makeViewModel(SwitcherType::panel(), InitialAction::none);
        harness->open(model);
        dispatch::runUntilIdle();
    }

    dispatch::DeterministicScope deterministic;
    std::unique_ptr<testing::views::SwitcherViewHarness> harness;
    std::shared_ptr<MixedListViewModel> model;
};

void BM_ApplyNewListToView(benchmark::State& state) {
    ShownSwitcher shown(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        shown.model->setRootData();
        dispatch::runUntilIdle();
    }
    auto collectionView = shown.harness->viewController->mixedListCollectionView.get();
    state.counters["cells"] = static_cast<double>(collectionView->visibleItems().size());
    state.counters["items"] =
        static_cast<double>(shown.harness->viewController->dataSource()->mixedListData().data.size());
}

void BM_RetrieveRootList(benchmark::State& state) {
    ShownSwitcher shown(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto items = shown.harness->retriever->retrieve(ItemTypes{ItemType::window}, ItemFilters{});
        benchmark::DoNotOptimize(items);
    }
}

void BM_RenderFrame(benchmark::State& state) {
    ShownSwitcher shown(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto picture = platform::render::renderWindow(*shown.harness->window, {1.0});
        benchmark::DoNotOptimize(picture);
    }
}

// Over nothing (a compositor shows what is under the window) or over an opaque colour (no
// compositor: the window's own colour shows there), as the presenter draws.
void drawFrames(benchmark::State& state, const platform::Color& underneath, bool windowPicture = false) {
    ShownSwitcher shown(static_cast<std::size_t>(state.range(0)));
    platform::ui::Window& window = *shown.harness->window;
    if (windowPicture) {
        const int width = 1000, height = 640;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<std::size_t>(y) * width + x] =
                    0xFF000000u | static_cast<std::uint32_t>((x * 7 + y) & 0xFF) << 16 |
                    static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
            }
        }
        shown.harness->viewController->imagePreviewView->layer()->setContents(
            platform::Bitmap::fromPixels(width, height, std::move(pixels), "window"));
    }
    const platform::Size size = window.frame().size;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        platform::render::WindowRenderer(platform::render::RenderOptions{1.0})
            .drawReplacing(cr, window, {0, 0}, 1.0, underneath);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

void BM_DrawFrame(benchmark::State& state) {
    drawFrames(state, platform::Color::clear());
}

void BM_DrawFrameOverOpaque(benchmark::State& state) {
    drawFrames(state, platform::Color::grey(0.17));
}

void BM_DrawFrameWithPictureOverOpaque(benchmark::State& state) {
    drawFrames(state, platform::Color::grey(0.17), true);
}

BENCHMARK(BM_ApplyNewListToView)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RetrieveRootList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameOverOpaque)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameWithPictureOverOpaque)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmar::bench
