// The same two measures through the whole composition, views included: the switcher's assemblies,
// the opening action, the switcher view and its window over the headless desktop, in the dispatch
// layer's deterministic mode (every queue runs on this thread when asked, so a measure is the work
// itself, not the waits between threads).
//
// - BM_ComposedPressToFirstList: a panel hotkey press until the press returns: the per-switcher
//   container, the view model, the opener, the view's binding with the first list delivered and
//   shown in the collection, and the window on screen (the shared window and view are made at the
//   first press, before the measured ones).
// - BM_ComposedKeystrokeToReorderedList: one typed character until the reordered list has reached
//   the view: the search on its scheduler and the list's delivery to the main thread.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Testing/SwitcherHarness.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Headless/Scene.h"
#include "Platform/UI/Windows/Application.h"
#include "Support/Dispatch/Deterministic.h"
#include "bench/search/SearchCorpus.h"

namespace velmar::bench {
namespace {

constexpr std::uint64_t corpusSeed = 20240611;

struct ComposedSwitcher {
    explicit ComposedSwitcher(std::size_t count) {
        platform::UserDefaults::resetStandardForTesting(std::nullopt);
        auto& desktop = platform::headless::HeadlessDesktop::shared();
        desktop.reset();
        platform::headless::Scene::parse(
            R"({"applications": [{"name": "Velmar", "bundleIdentifier": "com.hestovar.velmar", "current": true}]})")
            .applyTo(desktop);
        platform::ui::Application::reset();
        harness = std::make_unique<testing::SwitcherHarness>(logging::Level::warning);
        for (const auto& searchable : makeWindowCorpus(count, corpusSeed)) {
            const auto& item = dynamic_cast<const WindowMixedListDataItem&>(*searchable);
            harness->lastFocusWindowDataStore->add(item.process);
            harness->lastFocusWindowDataStore->add(item.window, item.process);
        }
        dispatch::runUntilIdle();
        auto configurator = harness->resolver().resolve<HotkeyConfigurator>();
        const ItemTypes windows{ItemType::window};
        panel = configurator->switcherPanelHotkeyActionFactory->showSwitcherHotkeyActionFactory->makeAction(
            windows, {}, windows, {}, windows, {}, PreviewViewEnabledConfiguration());
        opening = std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(panel->showWindowSwitcherAction);
        press();  // builds the shared window and view
    }
    ~ComposedSwitcher() {
        panel.reset();
        opening.reset();
        harness.reset();
        platform::headless::HeadlessDesktop::shared().reset();
    }

    void press() { panel->performAction(0x180000, 49); }
    std::shared_ptr<MixedListViewModel> model() const {
        return opening->immersiveSwitcherAssembler()->resolver().resolve<MixedListViewModel>();
    }
    std::size_t shownItems() const {
        auto viewController = opening->immersiveSwitcherAssembler()->resolver().resolve<ImmersiveViewController>();
        auto dataSource = viewController->dataSource();
        return dataSource ? dataSource->mixedListData().data.size() : 0;
    }

    dispatch::DeterministicScope deterministic;
    std::unique_ptr<testing::SwitcherHarness> harness;
    std::shared_ptr<ShowSwitcherHotkeyAction> panel;
    std::shared_ptr<ShowMixedListSwitcherAction> opening;
};

void BM_ComposedPressToFirstList(benchmark::State& state) {
    ComposedSwitcher switcher(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        switcher.press();
        state.PauseTiming();
        const bool whole = switcher.shownItems() == static_cast<std::size_t>(state.range(0));
        dispatch::runUntilIdle();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the first list is not the whole store");
            break;
        }
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

void BM_ComposedKeystrokeToReorderedList(benchmark::State& state) {
    ComposedSwitcher switcher(static_cast<std::size_t>(state.range(0)));
    auto model = switcher.model();
    model->searchTextChanged("q");
    dispatch::runUntilIdle();
    const std::vector<std::string> queries{"qu", "qua", "quar", "quart", "quarte", "quarter", "quarte", "quart",
                                           "quar", "qua"};
    std::size_t next = 0;
    for (auto _ : state) {
        model->searchTextChanged(queries[next]);
        dispatch::runUntilIdle();
        next = (next + 1) % queries.size();
    }
    if (switcher.shownItems() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("a search list dropped items");
    }
    state.counters["windows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_ComposedPressToFirstList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposedKeystrokeToReorderedList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmar::bench
