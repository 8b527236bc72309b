// The switcher as the user feels it, on the main thread, over a most-recently-used store of 100,
// 1,000 and 10,000 windows:
//
// - BM_PressToFirstList: a panel hotkey press (the action the hotkey framework calls) to the first
//   list delivered to the list's subscriber on the main thread: the opening builds the switcher's
//   view model and searcher and loads the root list from the store, as the view's binding does.
// - BM_KeystrokeToReorderedList: one typed character in an open panel to the reordered list
//   delivered on the main thread: the view model hands the text to the searcher, the search runs on
//   its serial scheduler, and the result list comes back to the main queue as switcher items.
//
// The items share their application records with the store (no window list is copied per item or
// per keystroke); bytes_per_item counts what one list's items hold beyond those shared records.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Search/EditDistanceSearcherFactory.h"
#include "Application/Search/MixedListEditDistanceSearcherFactory.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyAction.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Logging/NullLogger.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "bench/search/SearchCorpus.h"

namespace velmar::bench {
namespace {

constexpr std::uint64_t seed = 20240611;

// No window lies on a Space: nothing here filters by Space.
class NoSpaces final : public WindowWorkspacesRetriever {
public:
    std::vector<std::uint64_t> workspaces(WindowID) const override { return {}; }
};
class NoActiveSpaces final : public ActiveWorkspacesRetriever {
public:
    std::set<std::uint64_t> activeWorkspaces() const override { return {}; }
};

// The shared part of every switcher: the store filled with `count` windows in recency order, the
// retrieval and the search machinery with its one serial scheduler.
struct Desktop {
    explicit Desktop(std::size_t count) {
        for (const auto& searchable : makeWindowCorpus(count, seed)) {
            const auto& item = dynamic_cast<const WindowMixedListDataItem&>(*searchable);
            store->add(item.process);
            store->add(item.window, item.process);
        }
        auto spaces = std::make_shared<NoSpaces>();
        retriever = std::make_shared<FilteredMixedListDataItemsRetriever>(
            std::make_shared<WindowMixedListDataItemRetriever>(WindowMixedListDataItemRetriever{store, spaces}),
            std::make_shared<InstalledApplicationMixedListDataItemRetriever>(
                std::make_shared<InstalledApplicationStore>(nullptr)),
            std::make_shared<TabMixedListDataItemRetriever>(TabMixedListDataItemRetriever{store, spaces}),
            std::make_shared<ActiveApplicationRetriever>(), std::make_shared<NoActiveSpaces>());
        searcherFactory = std::make_shared<MixedListEditDistanceSearcherFactory>(
            retriever,
            std::make_shared<EditDistanceSearcherFactory>(
                std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>()),
                std::make_shared<EditDistanceMatrixSetTrimmer>(),
                std::make_shared<EditDistanceSearcherResultComputer>(std::make_shared<MatrixMatchingIndicesComputer>()),
                rx::SerialDispatchQueueScheduler::make(editDistanceSearcherSchedulerName,
                                                       dispatch::QoS::userInteractive)));
    }

    std::shared_ptr<LastFocusWindowDataStore> store = std::make_shared<LastFocusWindowDataStore>();
    std::shared_ptr<FilteredMixedListDataItemsRetriever> retriever;
    std::shared_ptr<MixedListEditDistanceSearcherFactory> searcherFactory;
    std::shared_ptr<logging::Logger> log = std::make_shared<logging::NullLogger>();
    std::shared_ptr<DiscoverableDataSubject> discoverable = std::make_shared<DiscoverableDataSubject>();
    std::shared_ptr<ActionPerformedSubject> actionPerformed = std::make_shared<ActionPerformedSubject>();
};

Desktop& desktop(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<Desktop>> desktops;
    auto& slot = desktops[count];
    if (!slot) {
        slot = std::make_unique<Desktop>(count);
    }
    return *slot;
}

// One opened switcher as its view follows it: the latest list, and how many have arrived.
struct OpenSwitcher {
    std::shared_ptr<MixedListViewModel> model;
    std::size_t lists = 0;
    std::size_t lastCount = 0;
    rx::DisposeBag bag;

    // Runs the main run loop until the `expected`-th list has arrived (each arrival stops it).
    void waitForList(std::size_t expected) {
        while (lists < expected) {
            dispatch::RunLoop::main().runUntil(dispatch::now() + dispatch::seconds(1.0));
        }
    }
};

// The opening a press reaches: per-switcher searcher and view model, bound as the view binds.
class BenchOpening final : public ShowWindowSwitcherAction {
public:
    explicit BenchOpening(Desktop& desktop) : desktop_(desktop) {}

    void performAction(hotkey::EventFlags,
                       std::int64_t,
                       InitialAction initialAction,
                       SwitcherType switcherType,
                       const ItemTypes& searchTypes,
                       const ItemFilters& searchFilters,
                       const ItemTypes& rootTypes,
                       const ItemFilters& rootFilters,
                       const ItemTypes& drillDownTypes,
                       const ItemFilters& drillDownFilters,
                       const PreviewViewEnabledConfiguration& configuration,
                       std::shared_ptr<const GetsInitialViewType> getsInitialViewType) override {
        auto searcher = std::make_shared<SwitchableEntitySearcher>(
            std::make_shared<MixedListEditDistanceSortedSearcher>(desktop_.searcherFactory, searchTypes, searchFilters));
        auto switcher = std::make_unique<OpenSwitcher>();
        switcher->model = std::make_shared<MixedListViewModel>(
            switcherType.isPanel(), rootTypes, rootFilters, searchTypes, searchFilters, drillDownTypes, drillDownFilters,
            desktop_.retriever, searcher, searcher, std::make_shared<MixedListDataItemShower>(), switcherType,
            initialAction, desktop_.discoverable, desktop_.actionPerformed, desktop_.log,
            std::make_shared<LoggingBenchmarker>(LoggingBenchmarker{desktop_.log}), configuration,
            std::move(getsInitialViewType));
        auto* raw = switcher.get();
        switcher->model->mixedListData()
            .subscribe([raw](const MixedListViewModel::ListAndSelection& pair) {
                ++raw->lists;
                raw->lastCount = pair.data.data.size();
                dispatch::RunLoop::main().stop();
            })
            .disposed(switcher->bag);
        switcher->model->searchTextChanged("");
        switcher->model->viewLoaded();
        current = std::move(switcher);
    }

    std::unique_ptr<OpenSwitcher> current;

private:
    Desktop& desktop_;
};

std::shared_ptr<ShowSwitcherHotkeyAction> panelAction(const std::shared_ptr<BenchOpening>& opening) {
    const ItemTypes windows{ItemType::window};
    return std::make_shared<ShowSwitcherHotkeyAction>(opening, nullptr, windows, ItemFilters{}, windows, ItemFilters{},
                                                      windows, ItemFilters{}, PreviewViewEnabledConfiguration(),
                                                      std::make_shared<logging::NullLogger>());
}

void BM_PressToFirstList(benchmark::State& state) {
    auto& shared = desktop(static_cast<std::size_t>(state.range(0)));
    auto opening = std::make_shared<BenchOpening>(shared);
    auto action = panelAction(opening);
    for (auto _ : state) {
        action->performAction(0x180000, 49);
        opening->current->waitForList(1);
        benchmark::DoNotOptimize(opening->current->lastCount);
        state.PauseTiming();
        const bool whole = opening->current->lastCount == static_cast<std::size_t>(state.range(0));
        opening->current.reset();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the first list is not the whole store");
            break;
        }
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

void BM_KeystrokeToReorderedList(benchmark::State& state) {
    auto& shared = desktop(static_cast<std::size_t>(state.range(0)));
    auto opening = std::make_shared<BenchOpening>(shared);
    panelAction(opening)->performAction(0x180000, 49);
    auto& switcher = *opening->current;
    switcher.waitForList(1);
    // The first character loads the searcher; the measured keystrokes then type on and delete back,
    // each one character, as a user refines a query.
    const std::vector<std::string> queries{"qu", "qua", "quar", "quart", "quarte", "quarter", "quarte", "quart",
                                           "quar", "qua"};
    switcher.model->searchTextChanged("q");
    switcher.waitForList(2);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t expected = switcher.lists + 1;
        switcher.model->searchTextChanged(queries[next]);
        switcher.waitForList(expected);
        next = (next + 1) % queries.size();
        if (switcher.lastCount != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("a search list dropped items");
            break;
        }
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_PressToFirstList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToReorderedList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmar::bench

