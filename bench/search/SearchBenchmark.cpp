// Search as the user feels it: the work of one keystroke on the search scheduler (matrix rows,
// scores and ranges of every item, the sort), for corpora of 100, 1,000 and 10,000 window items,
// typing a query of 8 characters one at a time and then deleting back 3.
//
// Beside the incremental searcher, the same keystrokes from scratch: every matrix recomputed for
// every query (the folded attributes reused), and the naive baseline that also reads and folds
// every item's attributes again for every query. BM_KeystrokeRatio sets the incremental keystroke
// at query length 8 against both in one run and reports the ratios. (Against the first, the ratio
// cannot pass 8: the baseline computes 8 rows per matrix where the increment computes 1, and both
// score and sort every item.)
//
// Counters: matrix_bytes is what the matrices of the search state hold after the keystroke (row
// blocks, shared with the previous state, counted once); layout_bytes what the folded attributes
// held for the whole search take.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Search/EditDistanceSearcher.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "bench/search/SearchCorpus.h"

namespace velmar::bench {
namespace {

constexpr std::uint64_t seed = 20240611;

// Typed one character at a time, then three deletions.
const std::vector<std::string>& keystrokes() {
    static const std::vector<std::string> queries{
        "q", "qu", "qua", "quar", "quart", "quarte", "quarter", "quarterl", "quarter", "quarte", "quart"};
    return queries;
}

const std::vector<std::shared_ptr<const Searchable>>& corpus(std::size_t count) {
    static std::map<std::size_t, std::vector<std::shared_ptr<const Searchable>>> corpora;
    auto found = corpora.find(count);
    if (found == corpora.end()) {
        found = corpora.emplace(count, makeWindowCorpus(count, seed)).first;
    }
    return found->second;
}

std::shared_ptr<EditDistanceSearcher> makeSearcher(std::vector<std::shared_ptr<const Searchable>> items) {
    static auto scheduler = rx::SerialDispatchQueueScheduler::make("editDistanceSearcherScheduler",
                                                                   dispatch::QoS::userInteractive);
    static auto setComputer =
        std::make_shared<EditDistanceMatrixSetComputer>(std::make_shared<EditDistanceMatrixComputer>());
    static auto trimmer = std::make_shared<EditDistanceMatrixSetTrimmer>();
    static auto resultComputer = std::make_shared<EditDistanceSearcherResultComputer>(
        std::make_shared<MatrixMatchingIndicesComputer>());
    return std::make_shared<EditDistanceSearcher>(std::move(items), setComputer, trimmer, resultComputer,
                                                  scheduler);
}

// One keystroke's work after the search state is known: score every item and sort.
SearchResults answer(const EditDistanceSearcher& searcher, const SearchData& state) {
    return MixedListEditDistanceSortedSearcher::sorted(searcher.results(state));
}

std::size_t layoutBytes(const EditDistanceMatrixSet& set) {
    std::size_t bytes = 0;
    for (const auto& item : set.layout()->items) {
        for (const auto& [key, attribute] : item.attributes) {
            bytes += key.capacity() + attribute.text().string().capacity() +
                     attribute.normalizedText().string().capacity() +
                     (attribute.text().size() + attribute.normalizedText().size()) * sizeof(CharacterID);
        }
    }
    return bytes + set.layout()->matrices.size() * sizeof(EditDistanceMatrixSet::Layout::Matrix);
}

// The states after each keystroke, typed in order on one searcher.
std::vector<SearchData> typedStates(const EditDistanceSearcher& searcher) {
    std::vector<SearchData> states;
    std::optional<SearchData> previous;
    for (const auto& query : keystrokes()) {
        states.push_back(searcher.searchData(previous, query));
        previous = states.back();
    }
    return states;
}

void setLabels(benchmark::State& state, std::size_t keystroke) {
    const auto& query = keystrokes()[keystroke];
    state.SetLabel((keystroke < 8 ? "type \"" : "delete to \"") + query + "\"");
}

void BM_IncrementalKeystroke(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    auto keystroke = static_cast<std::size_t>(state.range(1));
    auto searcher = makeSearcher(corpus(count));
    auto states = typedStates(*searcher);
    std::optional<SearchData> previous;
    if (keystroke > 0) {
        previous = states[keystroke - 1];
    }
    for (auto _ : state) {
        auto next = searcher->searchData(previous, keystrokes()[keystroke]);
        benchmark::DoNotOptimize(answer(*searcher, next));
    }
    state.counters["matrix_bytes"] = static_cast<double>(states[keystroke].matrixSet->matrixByteCount());
    state.counters["layout_bytes"] = static_cast<double>(layoutBytes(*states[keystroke].matrixSet));
    state.counters["rows"] = static_cast<double>(states[keystroke].matrixSet->rowCount());
    setLabels(state, keystroke);
}

void BM_FromScratchKeystroke(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    auto keystroke = static_cast<std::size_t>(state.range(1));
    auto searcher = makeSearcher(corpus(count));
    searcher->searchData(std::nullopt, "");  // reads the attributes once, as a load does
    for (auto _ : state) {
        auto next = searcher->searchData(std::nullopt, keystrokes()[keystroke]);
        benchmark::DoNotOptimize(answer(*searcher, next));
    }
    setLabels(state, keystroke);
}

// The naive way: every query reads and folds every item's attributes again, then computes every row.
void BM_RefoldingKeystroke(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    auto keystroke = static_cast<std::size_t>(state.range(1));
    const auto& items = corpus(count);
    for (auto _ : state) {
        auto searcher = makeSearcher(items);
        auto next = searcher->searchData(std::nullopt, keystrokes()[keystroke]);
        benchmark::DoNotOptimize(answer(*searcher, next));
    }
    setLabels(state, keystroke);
}

// Reading and folding every item's attributes once, as the first query of a load does.
void BM_LoadAttributes(benchmark::State& state) {
    const auto& items = corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EditDistanceMatrixSet(items));
    }
}

// The whole session, 8 typed and 3 deleted, incremental (range 1 = 1) or from scratch (0); the time
// is per session, the counter per keystroke.
void BM_TypingSession(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    bool incremental = state.range(1) == 1;
    auto searcher = makeSearcher(corpus(count));
    searcher->searchData(std::nullopt, "");
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        std::optional<SearchData> previous;
        for (const auto& query : keystrokes()) {
            auto next = searcher->searchData(incremental ? previous : std::nullopt, query);
            benchmark::DoNotOptimize(answer(*searcher, next));
            peakBytes = std::max(peakBytes, next.matrixSet->matrixByteCount());
            previous = std::move(next);
        }
    }
    state.counters["per_keystroke"] =
        benchmark::Counter(static_cast<double>(keystrokes().size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_matrix_bytes"] = static_cast<double>(peakBytes);
    state.SetLabel(incremental ? "incremental" : "from scratch");
}

// The eighth keystroke incremental, from scratch, and from scratch with folding, timed in turn
// within one run.
void BM_KeystrokeRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto count = static_cast<std::size_t>(state.range(0));
    const auto& items = corpus(count);
    auto searcher = makeSearcher(items);
    auto states = typedStates(*searcher);
    const std::size_t eighth = 7;
    double incrementalSeconds = 0;
    double fromScratchSeconds = 0;
    double refoldingSeconds = 0;
    std::size_t rounds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto next = searcher->searchData(states[eighth - 1], keystrokes()[eighth]);
        benchmark::DoNotOptimize(answer(*searcher, next));
        auto incremental = Clock::now();
        auto scratch = searcher->searchData(std::nullopt, keystrokes()[eighth]);
        benchmark::DoNotOptimize(answer(*searcher, scratch));
        auto fromScratch = Clock::now();
        auto naive = makeSearcher(items);
        benchmark::DoNotOptimize(answer(*naive, naive->searchData(std::nullopt, keystrokes()[eighth])));
        auto end = Clock::now();
        incrementalSeconds += std::chrono::duration<double>(incremental - start).count();
        fromScratchSeconds += std::chrono::duration<double>(fromScratch - incremental).count();
        refoldingSeconds += std::chrono::duration<double>(end - fromScratch).count();
        ++rounds;
    }
    const auto roundCount = static_cast<double>(rounds);
    state.counters["incremental_ms"] = incrementalSeconds / roundCount * 1e3;
    state.counters["from_scratch_ms"] = fromScratchSeconds / roundCount * 1e3;
    state.counters["refolding_ms"] = refoldingSeconds / roundCount * 1e3;
    state.counters["ratio"] = fromScratchSeconds / incrementalSeconds;
    state.counters["ratio_refolding"] = refoldingSeconds / incrementalSeconds;
}

void keystrokeArguments(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t count : {100, 1000, 10000}) {
        for (std::int64_t keystroke = 0; keystroke < static_cast<std::int64_t>(keystrokes().size());
             ++keystroke) {
            benchmark->Args({count, keystroke});
        }
    }
    benchmark->ArgNames({"N", "keystroke"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_IncrementalKeystroke)->Apply(keystrokeArguments);
BENCHMARK(BM_FromScratchKeystroke)->Apply(keystrokeArguments);
BENCHMARK(BM_RefoldingKeystroke)
    ->ArgsProduct({{100, 1000, 10000}, {7}})
    ->ArgNames({"N", "keystroke"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAttributes)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingSession)
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->ArgNames({"N", "incremental"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeRatio)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmar::bench

BENCHMARK_MAIN();
