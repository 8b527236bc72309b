// The extraneous-window reporter over a headless desktop of 100, 1,000 and 10,000 windows in
// applications of 25 windows each:
//
// - BM_MakeReport: the report of one window: every accessibility attribute of its element, and the
//   window server's list of all windows narrowed to the windows of its application. Counter
//   `windowsSent`: the window-server entries the report carries (25 whatever the desktop's size).
// - BM_ReadList: the reporter's list read afresh (as on opening it or on a theme change) from a
//   most-recently-used store of that many windows. Counter `items`.
//
// Everything runs on deterministic dispatch, on this thread.

#include <benchmark/benchmark.h>

#include <memory>

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterViewModel.h"
#include "Application/Diagnostics/ExtraneousWindow/UserReportedExtraneousWindowErrorEventFactory.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Logging/NullLogger.h"

namespace velmar::bench {
namespace {

using platform::headless::ApplicationSpec;
using platform::headless::HeadlessDesktop;
using platform::headless::WindowSpec;

constexpr int windowsPerApplication = 25;

class NoSpaces final : public WindowWorkspacesRetriever {
public:
    std::vector<std::uint64_t> workspaces(WindowID) const override { return {}; }
};

// The desktop's windows as tracked items, most recently made first.
struct ReporterDesktop {
    explicit ReporterDesktop(std::size_t windows) {
        HeadlessDesktop& desktop = HeadlessDesktop::shared();
        desktop.reset();
        for (std::size_t a = 0; a * windowsPerApplication < windows; ++a) {
            ApplicationSpec spec;
            spec.name = "Application " + std::to_string(a);
            spec.bundleIdentifier = "com.example.application" + std::to_string(a);
            for (int w = 0; w < windowsPerApplication; ++w) {
                WindowSpec window;
                window.title = "Document " + std::to_string(w) + " of application " + std::to_string(a);
                spec.windows.push_back(window);
            }
            auto pid = desktop.launch(spec);
            auto process = std::make_shared<Process>();
            process->pid = pid;
            process->name = "Application " + std::to_string(a);
            ProcessRef shared = process;
            store->add(shared);
            const auto application = desktop.application(pid);
            for (auto number : application->windows) {
                Window window;
                window.element = desktop.windowElement(number);
                window.windowID = number;
                window.pid = pid;
                window.title = "Document of application " + std::to_string(a);
                store->add(std::make_shared<const Window>(window), shared);
                last.emplace(shared, window);
            }
        }
        dispatch::runUntilIdle();
    }

    dispatch::DeterministicScope deterministic;
    std::shared_ptr<LastFocusWindowDataStore> store = std::make_shared<LastFocusWindowDataStore>();
    std::optional<WindowMixedListDataItem> last;
};

void BM_MakeReport(benchmark::State& state) {
    ReporterDesktop desktop(static_cast<std::size_t>(state.range(0)));
    UserReportedExtraneousWindowErrorEventFactory factory{std::make_shared<AccessibilityAPI>(
        std::make_shared<testing::CountingAPIDisabledListener>(), std::make_shared<logging::NullLogger>())};
    std::size_t sent = 0;
    for (auto _ : state) {
        auto event = factory.makeErrorEvent(*desktop.last);
        sent = event->cgWindowInfo.size();
        benchmark::DoNotOptimize(event);
    }
    state.counters["windowsSent"] = static_cast<double>(sent);
}

void BM_ReadList(benchmark::State& state) {
    ReporterDesktop desktop(static_cast<std::size_t>(state.range(0)));
    ExtraneousWindowReporterViewModel model(
        WindowMixedListDataItemRetriever{desktop.store, std::make_shared<NoSpaces>()});
    std::size_t items = 0;
    auto subscription = model.items().subscribe(
        [&items](const ExtraneousWindowReporterViewModel::Items& list) { items = list.size(); });
    for (auto _ : state) {
        model.subject.onNext(0);
        dispatch::runUntilIdle();
    }
    subscription.dispose();
    state.counters["items"] = static_cast<double>(items);
}

BENCHMARK(BM_MakeReport)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmar::bench

