// Window tracking at scale, in the dispatch layer's deterministic mode (all work on this thread,
// virtual time), so that each figure is the work the tracker does, without waiting.
//
// Every benchmark runs over a series of desktops: 100, 1,000 and 10,000 windows, in two shapes:
//   shape 0  many applications with 20 windows each (a busy desktop)
//   shape 1  one application with every window (a browser or terminal left open for weeks)
// The arguments are (shape, windows). Cost that grows faster than the number of windows is a fault.
//
//   StartToSettle      start() until every window is stored and every re-read has run; also the
//                      heap held per tracked window (bytes_per_window)
//   TitleChange        one retitled window until the store has the new title
//   IconChange         one application's new icon until the store and the order carry it
//   WindowArrives      one more window of the application with the most windows, until stored
//                      (it is closed again between iterations, untimed)
//   WindowsArrive      100 more windows of that application, one every 5 ms, until all are stored
//                      (per_arrival: flat across the series when each arrival costs the same)
//   FocusInApplication one window raised inside its application until the order has it first
//   FocusByClick       one click on a window of another application (activation and its re-reads)
//   SortedWindows      one sortedWindows()
//   WindowItems        the switcher's window-item read: every window as a list item, most recent first

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"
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

constexpr int windowsPerApplicationOfManyShape = 20;

struct Shape {
    int applications;
    int windowsPerApplication;
    int windows() const { return applications * windowsPerApplication; }
};

Shape shapeOf(const benchmark::State& state) {
    const int windows = static_cast<int>(state.range(1));
    if (state.range(0) == 0) {
        return {windows / windowsPerApplicationOfManyShape, windowsPerApplicationOfManyShape};
    }
    return {1, windows};
}

std::vector<WindowNumber> makeDesktop(Shape shape) {
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    desktop.reset();
    // As in a live session: nothing here reads what the desktop did, and keeping it would grow.
    desktop.keepRecords(false);
    std::vector<WindowNumber> windows;
    for (int a = 0; a < shape.applications; ++a) {
        ApplicationSpec spec;
        spec.name = "Application " + std::to_string(a);
        spec.bundleIdentifier = "com.example.application" + std::to_string(a);
        spec.activate = a == shape.applications - 1;
        for (int w = 0; w < shape.windowsPerApplication; ++w) {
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

// A started tracker over the desktop, for the benchmarks that measure changes and reads.
struct StartedTracking {
    explicit StartedTracking(Shape shape)
        : windows(makeDesktop(shape)),
          tracking(std::make_unique<WindowTrackingHarness>(logging::Level::info)) {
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

void setCounters(benchmark::State& state, Shape shape) {
    state.counters["windows"] = shape.windows();
    state.counters["applications"] = shape.applications;
    // Time per window: flat across the series when the cost grows with the work.
    state.counters["per_window"] =
        benchmark::Counter(static_cast<double>(shape.windows()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The series: both shapes at 100, 1,000 and 10,000 windows.
void series(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"shape", "windows"});
    for (int shape : {0, 1}) {
        for (int windows : {100, 1000, 10000}) {
            benchmark->Args({shape, windows});
        }
    }
}

void StartToSettle(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    double bytesPerWindow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeDesktop(shape);
        const std::size_t before = heapInUse();
        state.ResumeTiming();

        auto tracking = std::make_unique<WindowTrackingHarness>(logging::Level::info);
        tracking->start();
        settleFully();

        state.PauseTiming();
        const std::size_t stored = tracking->lastFocusWindowDataStore->sortedWindows().size();
        if (stored != static_cast<std::size_t>(shape.windows())) {
            state.SkipWithError("not every window was stored");
        }
        bytesPerWindow = static_cast<double>(heapInUse() - before) / static_cast<double>(stored);
        tracking.reset();
        HeadlessDesktop::shared().reset();
        state.ResumeTiming();
    }
    setCounters(state, shape);
    state.counters["bytes_per_window"] = bytesPerWindow;
}
BENCHMARK(StartToSettle)->Apply(series)->Unit(benchmark::kMillisecond)->Iterations(3);

void TitleChange(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i * 37) % started.windows.size()];
        desktop.retitleWindow(window, "Renamed " + std::to_string(i++));
        dispatch::runUntilIdle();
    }
    state.counters["windows"] = shape.windows();
}
BENCHMARK(TitleChange)->Apply(series)->Unit(benchmark::kMicrosecond);

void IconChange(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    const auto applications = desktop.applications();
    std::uint32_t i = 0;
    for (auto _ : state) {
        const auto& application = applications[(i * 7) % applications.size()];
        desktop.setApplicationIcon(application.pid(), platform::Bitmap(64, 64, 0xFF000000u | ++i));
        dispatch::runUntilIdle();
    }
    state.counters["windows"] = shape.windows();
    state.counters["windows_of_application"] = shape.windowsPerApplication;
}
BENCHMARK(IconChange)->Apply(series)->Unit(benchmark::kMicrosecond);

// `count` windows opened in the application with the most windows, 5 ms apart, until all are
// stored; closed again between iterations, untimed.
void windowsArriving(benchmark::State& state, int count) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    const platform::Pid pid = desktop.applications().back().pid();
    auto stored = [&] { return started.tracking->lastFocusWindowDataStore->sortedWindows().size(); };
    const std::size_t before = stored();
    std::size_t i = 0;
    for (auto _ : state) {
        std::vector<WindowNumber> opened;
        for (int arrival = 0; arrival < count; ++arrival) {
            WindowSpec spec;
            spec.title = "Arrived " + std::to_string(i++);
            opened.push_back(desktop.openWindow(pid, spec));
            dispatch::runUntilIdle();
            if (count > 1) {
                dispatch::advance(std::chrono::milliseconds(5));
            }
        }
        if (count > 1) {
            settleFully();  // the last ones may wait for a paced read
        }
        state.PauseTiming();
        if (stored() != before + static_cast<std::size_t>(count)) {
            state.SkipWithError("the new windows were not stored");
        }
        for (WindowNumber window : opened) {
            desktop.closeWindow(window);
        }
        settleFully();
        state.ResumeTiming();
    }
    state.counters["windows"] = shape.windows();
    state.counters["windows_of_application"] = shape.windowsPerApplication;
    state.counters["per_arrival"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void WindowArrives(benchmark::State& state) {
    windowsArriving(state, 1);
}
BENCHMARK(WindowArrives)->Apply(series)->Unit(benchmark::kMicrosecond);

void WindowsArrive(benchmark::State& state) {
    windowsArriving(state, 100);
}
BENCHMARK(WindowsArrive)->Apply(series)->Unit(benchmark::kMillisecond);

void FocusInApplication(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i++ * 37) % started.windows.size()];
        platform::ax::performAction(desktop.windowElement(window), "AXRaise");
        dispatch::runUntilIdle();
    }
    state.counters["windows"] = shape.windows();
}
BENCHMARK(FocusInApplication)->Apply(series)->Unit(benchmark::kMicrosecond);

void FocusByClick(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    HeadlessDesktop& desktop = HeadlessDesktop::shared();
    std::size_t i = 0;
    for (auto _ : state) {
        WindowNumber window = started.windows[(i++ * 37) % started.windows.size()];
        desktop.focusWindow(window);
        settleFully();
    }
    state.counters["windows"] = shape.windows();
}
BENCHMARK(FocusByClick)->Apply(series)->Unit(benchmark::kMicrosecond);

void SortedWindows(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    for (auto _ : state) {
        auto sorted = started.tracking->lastFocusWindowDataStore->sortedWindows();
        benchmark::DoNotOptimize(sorted.data());
    }
    setCounters(state, shape);
}
BENCHMARK(SortedWindows)->Apply(series)->Unit(benchmark::kMicrosecond);

void WindowItems(benchmark::State& state) {
    dispatch::DeterministicScope deterministic;
    const Shape shape = shapeOf(state);
    StartedTracking started(shape);
    auto windowSpaces = std::make_shared<velmar::WindowWorkspacesRetriever>();
    auto sorted = started.tracking->lastFocusWindowDataStore;
    velmar::FilteredMixedListDataItemsRetriever retriever{
        std::make_shared<velmar::WindowMixedListDataItemRetriever>(
            velmar::WindowMixedListDataItemRetriever{sorted, windowSpaces}),
        std::make_shared<velmar::InstalledApplicationMixedListDataItemRetriever>(
            std::make_shared<velmar::InstalledApplicationStore>(nullptr)),
        std::make_shared<velmar::TabMixedListDataItemRetriever>(
            velmar::TabMixedListDataItemRetriever{sorted, windowSpaces}),
        std::make_shared<velmar::ActiveApplicationRetriever>(),
        std::make_shared<velmar::ActiveWorkspacesRetriever>()};
    for (auto _ : state) {
        auto items = retriever.retrieve({velmar::ItemType::window}, {});
        if (items.size() != static_cast<std::size_t>(shape.windows())) {
            state.SkipWithError("not every window was listed");
        }
        benchmark::DoNotOptimize(items.data());
    }
    setCounters(state, shape);
}
BENCHMARK(WindowItems)->Apply(series)->Unit(benchmark::kMicrosecond);

}  // namespace

