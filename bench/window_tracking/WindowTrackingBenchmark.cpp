// Window tracking at the size of a busy desktop: 50 applications with 20 windows each, in the
// dispatch layer's deterministic mode (all work on this thread, virtual time), so that each figure is
// the work the tracker does, without waiting.
//
//   StartToSettle      start() until every window is stored and every re-read has run
//   TitleChange        one retitled window until the store has the new title
//   FocusInApplication one window raised inside its application until the order has it first
//   FocusByClick       one click on a window of another application (activation and its re-reads)
//   SortedWindows      one sortedWindows() at that size
// StartToSettle also reports the heap held per tracked window (bytes_per_window).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Testing/WindowTrackingHarness.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"

namespace {

using platform::WindowNumber;
using platform::headless::ApplicationSpec;
using platform::headless::HeadlessDesktop;
using platform::headless::WindowSpec;
using velmar::testing::WindowTrackingHarness;

constexpr int applications = 50;
constexpr int windowsPerApplication = 20;

std::vector<WindowNumber> makeDesktop() {
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    desktop.reset();
    std::vector<WindowNumber> windows;
    for (int a = 0; a < applications; ++a) {
        ApplicationSpec spec;
        spec.name = "Application " + std::to_string(a);
        spec.bundleIdentifier = "com.example.application" + std::to_string(a);
        spec.activate = a == applications - 1;
        for (int w = 0; w < windowsPerApplication; ++w) {
            WindowSpec window;
            window.title = "Document " + std::to_string(w) + " of application " + std::to_string(a);
            spec.windows.push_back(window);
        }
        auto pid = desktop.launch(spec);
        auto state = desktop.application(pid);
        windows.insert(windows.end(), state->windows.begin(), state->windows.end());
    }
    dispatch::runUntilIdle();
    return windows;
}

void settleFully() {
    dispatch::runUntilIdle();
    dispatch::advance(dispatch::seconds(2.5));
    dispatch::runUntilIdle();
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// A started tracker over the desktop, for the benchmarks that measure changes.
struct StartedTracking {
    StartedTracking()
        : windows(makeDesktop()), tracking(std::make_unique<WindowTrackingHarness>(logging::Level::info)) {
        tracking->start();
        settleFully();
    }
    ~StartedTracking() {
        tracking.reset();
        HeadlessDesktop::shared().reset();
    }
    std::vector<WindowNumber> windows;
    std::unique_ptr<WindowTrackingHarness> tracking;
};

void StartToSettle(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    double bytesPerWindow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeDesktop();
        const std::size_t before = heapInUse();
        state.ResumeTiming();

        auto tracking = std::make_unique<WindowTrackingHarness>(logging::Level::info);
        tracking->start();
        settleFully();

        state.PauseTiming();
        const std::size_t stored = tracking->lastFocusWindowDataStore->sortedWindows().size();
        if (stored != static_cast<std::size_t>(applications * windowsPerApplication)) {
            state.SkipWithError("not every window was stored");
        }
        bytesPerWindow = static_cast<double>(heapInUse() - before) / static_cast<double>(stored);
        tracking.reset();
        HeadlessDesktop::shared().reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_window"] = bytesPerWindow;
    state.counters["windows"] = applications * windowsPerApplication;
}
BENCHMARK(StartToSettle)->Unit(benchmark::kMillisecond)->Iterations(5);

void TitleChange(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    StartedTracking started;
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i * 37) % started.windows.size()];
        desktop.retitleWindow(window, "Renamed " + std::to_string(i++));
        dispatch::runUntilIdle();
    }
}
BENCHMARK(TitleChange)->Unit(benchmark::kMicrosecond);

void FocusInApplication(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    StartedTracking started;
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i++ * 37) % started.windows.size()];
        platform::ax::performAction(desktop.windowElement(window), "AXRaise");
        dispatch::runUntilIdle();
    }
}
BENCHMARK(FocusInApplication)->Unit(benchmark::kMicrosecond);

void FocusByClick(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    StartedTracking started;
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i++ * 37) % started.windows.size()];
        desktop.focusWindow(window);
        settleFully();
    }
}
BENCHMARK(FocusByClick)->Unit(benchmark::kMicrosecond);

void SortedWindows(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    StartedTracking started;
    for (auto _ : state) {
        auto sorted = started.tracking->lastFocusWindowDataStore->sortedWindows();
        benchmark::DoNotOptimize(sorted.data());
    }
    state.counters["windows"] = applications * windowsPerApplication;
}
BENCHMARK(SortedWindows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
