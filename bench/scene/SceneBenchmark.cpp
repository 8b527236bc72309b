// A scene of 1,000, 10,000 and 100,000 windows loaded onto the headless desktop, as the executable
// and velmar-render load one: every window labelled, every fifth put on one of four spaces of two
// displays. The windows belong to applications of 25 windows each, the usual shape; also to one
// application each (as many applications as windows) and all to one application (the frontmost,
// whose windows all come to the front at the end), the two extremes a scene file can take.
//
// - BM_ParseScene: the scene's text read into a scene (applications of 25 windows), each parse
//   reusing the memory of the one before.
// - BM_ApplyScene/<windows>/<windows per application>: the scene put onto the desktop
//   (applications launched, windows opened, the stacking order set, the front application
//   activated); 0 windows per application means all in one. Each timed load reuses the memory
//   of the one before, as a program that has run a while does. Counters `windows`, `per_window`
//   (the time per window) and `held_bytes_per_window` (the heap the loaded desktop holds).
// - BM_ApplySceneFirstLoad: the same with the heap's free memory given back to the system before
//   each load, as in a process that loads its scene at start: every page is touched afresh, which
//   on some machines costs more than the work itself.
//
// - BM_ApplySceneOfSpaces/<spaces>: a scene of one display with 10,000, 20,000 and 40,000 desktop
//   spaces and one window, put onto the desktop. Counter `per_space`, which should stay about the
//   same at every size.
//
// The time per window should stay about the same from 1,000 to 100,000 in every shape.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Headless/Scene.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::headless::bench {
namespace {

constexpr std::size_t usualWindowsPerApplication = 25;

// `windowsPerApplication` 0: all windows in one application.
std::string sceneText(std::size_t windows, std::size_t windowsPerApplication = usualWindowsPerApplication) {
    if (windowsPerApplication == 0) {
        windowsPerApplication = windows;
    }
    std::string text = R"({"displays": [{"id": "left", "frame": [0, 0, 1440, 900], "spaces": [{"id": 1}, {"id": 2}]},)"
                       R"( {"id": "right", "frame": [1440, 0, 1440, 900], "spaces": [{"id": 3}, {"id": 4}]}],)"
                       R"( "applications": [)";
    std::size_t made = 0;
    for (std::size_t a = 0; made < windows; ++a) {
        if (a > 0) {
            text += ", ";
        }
        text += R"({"name": "Application )" + std::to_string(a) + R"(", "bundleIdentifier": "com.example.app)" +
                std::to_string(a) + R"(", "windows": [)";
        for (std::size_t w = 0; w < windowsPerApplication && made < windows; ++w, ++made) {
            if (w > 0) {
                text += ", ";
            }
            text += R"({"label": "w)" + std::to_string(made) + R"(", "title": "Document )" + std::to_string(w) +
                    R"(")";
            if (made % 5 == 0) {
                text += R"(, "space": )" + std::to_string(1 + (made / 5) % 4);
            }
            text += "}";
        }
        text += "]}";
    }
    text += "]}";
    return text;
}

void BM_ParseScene(benchmark::State& state) {
    const auto windows = static_cast<std::size_t>(state.range(0));
    const std::string text = sceneText(windows);
    // Untimed first, so that every timed parse reuses memory alike (see applyRepeatedly).
    benchmark::DoNotOptimize(Scene::parse(text, "bench.json"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Scene::parse(text, "bench.json"));
    }
    state.counters["windows"] = static_cast<double>(windows);
}
BENCHMARK(BM_ParseScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::size_t sceneHeapInUse() {
    return mallinfo2().uordblks;
}

// Loads the scene over and over. `firstLoad`: the heap gives its free memory back to the system
// before each load, so that every load pays for fresh pages as the first load of a process does;
// otherwise one untimed load first, so that every timed load reuses memory alike (without it the
// 100,000-window case, timed once, would be the only one paying for fresh pages).
void applyRepeatedly(benchmark::State& state, bool firstLoad) {
    const auto windows = static_cast<std::size_t>(state.range(0));
    const auto windowsPerApplication = static_cast<std::size_t>(state.range(1));
    dispatch::DeterministicScope deterministic;
    const Scene scene = Scene::parse(sceneText(windows, windowsPerApplication), "bench.json");
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    if (!firstLoad) {
        scene.applyTo(desktop);
    }
    std::size_t heldBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desktop.reset();
        dispatch::runUntilIdle();
        if (firstLoad) {
            malloc_trim(0);
        }
        const std::size_t before = sceneHeapInUse();
        state.ResumeTiming();
        scene.applyTo(desktop);
        state.PauseTiming();
        heldBytes = sceneHeapInUse() - before;
        state.ResumeTiming();
    }
    state.counters["windows"] = static_cast<double>(windows);
    state.counters["per_window"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(windows),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["held_bytes_per_window"] = static_cast<double>(heldBytes) / static_cast<double>(windows);
    desktop.reset();
    dispatch::runUntilIdle();
}

void BM_ApplyScene(benchmark::State& state) {
    applyRepeatedly(state, false);
}
BENCHMARK(BM_ApplyScene)
    ->ArgNames({"windows", "per_application"})
    ->ArgsProduct({{1000, 10000, 100000}, {25, 1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_ApplySceneFirstLoad(benchmark::State& state) {
    applyRepeatedly(state, true);
}
BENCHMARK(BM_ApplySceneFirstLoad)
    ->ArgNames({"windows", "per_application"})
    ->ArgsProduct({{1000, 10000, 100000}, {25}})
    ->Unit(benchmark::kMillisecond);

void BM_ApplySceneOfSpaces(benchmark::State& state) {
    const auto spaces = static_cast<std::size_t>(state.range(0));
    std::string text = R"({"displays": [{"id": "only", "frame": [0, 0, 1440, 900], "spaces": [)";
    for (std::size_t i = 1; i <= spaces; ++i) {
        text += (i > 1 ? ", " : "") + std::to_string(i);
    }
    text += R"(]}], "applications": [{"name": "A", "windows": [{"title": "One", "space": )" +
            std::to_string(spaces) + "}]}]}";
    dispatch::DeterministicScope deterministic;
    const Scene scene = Scene::parse(text, "bench.json");
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    for (auto _ : state) {
        state.PauseTiming();
        desktop.reset();
        dispatch::runUntilIdle();
        state.ResumeTiming();
        scene.applyTo(desktop);
    }
    if (desktop.spaces("only").size() != spaces) {
        state.SkipWithError("spaces lost");
    }
    state.counters["spaces"] = static_cast<double>(spaces);
    state.counters["per_space"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(spaces),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    desktop.reset();
    dispatch::runUntilIdle();
}
BENCHMARK(BM_ApplySceneOfSpaces)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::headless::bench
