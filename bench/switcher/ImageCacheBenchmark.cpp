// The switcher's icon cache over a long run, as applications and their windows come and go:
//
// - BM_IconCacheApplicationsComeAndGo: N applications, each with an icon of its own, launch with a
//   window, have their icon rendered for a switcher cell (64 × 64 pixels), and quit. The images of
//   an application that quit are dropped.
// - BM_IconCacheIconsNeverAskedAgain: N distinct icons rendered and never asked for again, with no
//   application quitting: the cache's bounds hold, the least recently used going first.
//
// Counters: `entries` and `cacheMiB`, what the cache holds at the end; `rssStartMiB` and
// `rssEndMiB`, the process's resident size after the first 1,000 and at the end (flat memory: the
// two stay close whatever N). Deterministic dispatch, on this thread.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar::bench {
namespace {

double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

platform::Bitmap iconNumber(std::size_t number) {
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF303030u);
    pixels[0] = 0xFF000000u | static_cast<std::uint32_t>(number & 0xFFFFFF);
    pixels[1] = 0xFF000000u | static_cast<std::uint32_t>(number >> 24);
    return platform::Bitmap::fromPixels(64, 64, std::move(pixels));
}

void render(FixedSizeNSImageStore& store, const platform::Bitmap& icon) {
    store.image(icon, 64, 64).subscribe([](const std::optional<platform::Bitmap>& image) {
        benchmark::DoNotOptimize(image);
    });
    dispatch::runUntilIdle();
}

struct CacheRun {
    dispatch::DeterministicScope deterministic;
    std::shared_ptr<CGImageLoader> loader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("imageLoaderScheduler");
    double rssStart = 0;
};

void report(benchmark::State& state, const FixedSizeNSImageStore& store, double rssStart) {
    state.counters["entries"] = static_cast<double>(store.cachedCount());
    state.counters["cacheMiB"] = static_cast<double>(store.cachedBytes()) / (1024.0 * 1024.0);
    state.counters["rssStartMiB"] = rssStart;
    state.counters["rssEndMiB"] = residentMiB();
}

void BM_IconCacheApplicationsComeAndGo(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        CacheRun run;
        auto& desktop = platform::headless::HeadlessDesktop::shared();
        desktop.reset();
        FixedSizeNSImageStore store(run.loader, run.scheduler);
        for (std::size_t i = 0; i < count; ++i) {
            platform::headless::ApplicationSpec spec;
            spec.name = "Application " + std::to_string(i);
            spec.icon = iconNumber(i);
            spec.activate = false;
            platform::headless::WindowSpec window;
            window.title = "Window " + std::to_string(i);
            spec.windows.push_back(window);
            const platform::Pid pid = desktop.launch(spec);
            dispatch::runUntilIdle();
            if (auto application = platform::workspace::runningApplication(pid); application && application->icon()) {
                render(store, *application->icon());
            }
            desktop.quit(pid);
            dispatch::runUntilIdle();
            if (i + 1 == std::min<std::size_t>(count, 1000)) {
                run.rssStart = residentMiB();
            }
        }
        report(state, store, run.rssStart);
        desktop.reset();
    }
}

void BM_IconCacheIconsNeverAskedAgain(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        CacheRun run;
        platform::headless::HeadlessDesktop::shared().reset();
        FixedSizeNSImageStore store(run.loader, run.scheduler);
        for (std::size_t i = 0; i < count; ++i) {
            render(store, iconNumber(i));
            if (i + 1 == std::min<std::size_t>(count, 1000)) {
                run.rssStart = residentMiB();
            }
        }
        report(state, store, run.rssStart);
    }
}

BENCHMARK(BM_IconCacheApplicationsComeAndGo)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconCacheIconsNeverAskedAgain)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmar::bench
