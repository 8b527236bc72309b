// A scene of 1,000, 10,000 and 100,000 windows loaded onto the headless desktop, as the executable
// and velmar-render load one: applications of 25 windows, every window labelled, every fifth put
// on one of four spaces of two displays.
//
// - BM_ParseScene: the scene's text read into a scene.
// - BM_ApplyScene: the scene put onto the desktop (applications launched, windows opened, the
//   stacking order set). Counter `windows`.
//
// The time per window should stay about the same from 1,000 to 100,000.

#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Headless/Scene.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::headless::bench {
namespace {

constexpr int windowsPerApplication = 25;

std::string sceneText(std::size_t windows) {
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
        for (int w = 0; w < windowsPerApplication && made < windows; ++w, ++made) {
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
    for (auto _ : state) {
        benchmark::DoNotOptimize(Scene::parse(text, "bench.json"));
    }
    state.counters["windows"] = static_cast<double>(windows);
}
BENCHMARK(BM_ParseScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ApplyScene(benchmark::State& state) {
    const auto windows = static_cast<std::size_t>(state.range(0));
    dispatch::DeterministicScope deterministic;
    const Scene scene = Scene::parse(sceneText(windows), "bench.json");
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    for (auto _ : state) {
        state.PauseTiming();
        desktop.reset();
        dispatch::runUntilIdle();
        state.ResumeTiming();
        scene.applyTo(desktop);
    }
    state.counters["windows"] = static_cast<double>(windows);
    desktop.reset();
    dispatch::runUntilIdle();
}
BENCHMARK(BM_ApplyScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::headless::bench
