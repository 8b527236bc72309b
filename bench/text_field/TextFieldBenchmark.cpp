// Typing into a text field of a key window, through the window's field editor, one key at a time,
// as a person types into the switcher's search field:
//
// - BM_TypeIntoField/<characters>: nobody observes the text.
// - BM_TypeIntoObservedField/<characters>: the text stream (rxText) has an observer that takes each
//   text, as the search field's does; each key then hands on the whole text once.
//
// Counter `per_key` (the time per key) should stay about the same from 10,000 to 40,000 characters
// without an observer; with one, only the handing on of the text grows with its length.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"

namespace platform::ui::bench {
namespace {

void typeInto(benchmark::State& state, bool observed) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    dispatch::DeterministicScope deterministic;
    headless::HeadlessDesktop::shared().reset();
    for (auto _ : state) {
        state.PauseTiming();
        Application::reset();
        auto app = Application::shared();
        app->activate(true);
        auto window = std::make_shared<Window>(Rect(0, 0, 300, 100), style::titled);
        auto field = std::make_shared<TextField>(Rect(10, 40, 200, 24));
        window->contentView()->addSubview(field);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(field);
        std::size_t seen = 0;
        std::optional<rx::DisposeBag> bag;
        if (observed) {
            bag.emplace();
            bag->insert(field->rxText().subscribe(
                [&seen](const std::optional<std::string>& text) { seen += text ? text->size() : 0; }));
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < characters; ++i) {
            app->typeKey(events::keys::a);
        }
        state.PauseTiming();
        if (field->stringValue().size() != characters) {
            state.SkipWithError("the field lost keys");
        }
        benchmark::DoNotOptimize(seen);
        bag.reset();
        window->close();
        state.ResumeTiming();
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(characters),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Application::reset();
    headless::HeadlessDesktop::shared().reset();
    dispatch::runUntilIdle();
}

void BM_TypeIntoField(benchmark::State& state) {
    typeInto(state, false);
}
BENCHMARK(BM_TypeIntoField)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_TypeIntoObservedField(benchmark::State& state) {
    typeInto(state, true);
}
BENCHMARK(BM_TypeIntoObservedField)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::ui::bench
