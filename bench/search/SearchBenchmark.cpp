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
//
// The corpora give each item both attributes the switcher searches (the application's name and
// the window's title); the benchmarks with an `attributes` argument also run with the title alone.
// The machine that runs these may be shared: compare figures of one run (BM_KeystrokeRatio times
// its phases in turn, round after round, and reports medians and their ratios).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Application/Search/EditDistanceSearcher.h"
#include "Application/Search/FoldedTextCache.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/RowBlockMemory.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"
#include "bench/search/SearchCorpus.h"

// Live and peak heap bytes of the process, counted by the allocation functions below.
namespace heap {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    auto now =
        live.fetch_add(malloc_usable_size(memory), std::memory_order_relaxed) + malloc_usable_size(memory);
    auto seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return memory;
}

void release(void* memory) {
    if (memory != nullptr) {
        live.fetch_sub(malloc_usable_size(memory), std::memory_order_relaxed);
        std::free(memory);
    }
}
}  // namespace heap

void* operator new(std::size_t size) {
    return heap::allocate(size);
}
void* operator new[](std::size_t size) {
    return heap::allocate(size);
}
void operator delete(void* memory) noexcept {
    heap::release(memory);
}
void operator delete[](void* memory) noexcept {
    heap::release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    heap::release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    heap::release(memory);
}

namespace velmar::bench {
namespace {

constexpr std::uint64_t seed = 20240611;

// Typed one character at a time, then three deletions.
const std::vector<std::string>& keystrokes() {
    static const std::vector<std::string> queries{
        "q", "qu", "qua", "quar", "quart", "quarte", "quarter", "quarterl", "quarter", "quarte", "quart"};
    return queries;
}

// A window item searched by its title alone.
class TitleOnly final : public Searchable {
public:
    explicit TitleOnly(std::shared_ptr<const Searchable> window) : window_(std::move(window)) {}
    SearchableAttributes searchableAttributes() const override {
        auto attributes = window_->searchableAttributes();
        attributes.erase("processName");
        return attributes;
    }
    double weight() const override { return window_->weight(); }
    double bonus() const override { return window_->bonus(); }

private:
    std::shared_ptr<const Searchable> window_;
};

// The corpus of `count` items with both attributes (2) or the title alone (1).
const std::vector<std::shared_ptr<const Searchable>>& corpus(std::size_t count, std::size_t attributes = 2) {
    static std::map<std::pair<std::size_t, std::size_t>, std::vector<std::shared_ptr<const Searchable>>>
        corpora;
    auto found = corpora.find({count, attributes});
    if (found == corpora.end()) {
        auto items = makeWindowCorpus(count, seed);
        if (attributes == 1) {
            for (auto& item : items) {
                item = std::make_shared<TitleOnly>(item);
            }
        }
        found = corpora.emplace(std::pair{count, attributes}, std::move(items)).first;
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

// The layout's own arrays, and the folded texts it refers to (each shared text counted once).
std::size_t layoutBytes(const EditDistanceMatrixSet& set) {
    const auto& layout = *set.layout();
    std::size_t bytes =
        layout.items.capacity() * sizeof(EditDistanceMatrixSet::Layout::Item) +
        layout.matrices.capacity() * sizeof(EditDistanceMatrixSet::Layout::Matrix) +
        layout.textColumns.capacity() * sizeof(rowBits::Word) +
        (layout.occurrenceColumns.capacity() + layout.denseStarts.capacity()) * sizeof(std::uint32_t) +
        layout.sparseRanges.size() * (sizeof(CharacterID) + 2 * sizeof(std::uint32_t) + 2 * sizeof(void*));
    std::unordered_set<const void*> seen;
    for (const auto& item : layout.items) {
        bytes += item.attributes.capacity() * sizeof(item.attributes[0]);
        for (const auto& [key, attribute] : item.attributes) {
            if (!seen.insert(&attribute.text()).second) {
                continue;
            }
            bytes += sizeof(FoldedText) + attribute.text().string().capacity() +
                     attribute.normalizedText().string().capacity() +
                     (attribute.text().size() + attribute.normalizedText().size()) * sizeof(CharacterID);
        }
    }
    return bytes;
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
        FoldedTextCache::shared().clear();
        auto searcher = makeSearcher(items);
        auto next = searcher->searchData(std::nullopt, keystrokes()[keystroke]);
        benchmark::DoNotOptimize(answer(*searcher, next));
    }
    setLabels(state, keystroke);
}

// Reading every item's attributes once, as the first query of a load does: texts folded by an
// earlier search (warm = 1) or folded now (0).
void BM_LoadAttributes(benchmark::State& state) {
    const auto& items = corpus(static_cast<std::size_t>(state.range(0)));
    bool warm = state.range(1) == 1;
    benchmark::DoNotOptimize(EditDistanceMatrixSet(items));
    for (auto _ : state) {
        if (!warm) {
            FoldedTextCache::shared().clear();
        }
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Within one run, round after round: the first keystroke ("q", on a searcher whose attributes are
// read), the eighth keystroke incremental, the eighth from scratch (folded attributes reused), and
// from scratch with every attribute read and folded again. Medians of the rounds, and their ratios.
void BM_KeystrokeRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto count = static_cast<std::size_t>(state.range(0));
    const auto& items = corpus(count, static_cast<std::size_t>(state.range(1)));
    auto searcher = makeSearcher(items);
    auto states = typedStates(*searcher);
    const std::size_t eighth = 7;
    std::vector<double> first, incremental, fromScratch, refolding;
    auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    for (auto _ : state) {
        auto start = Clock::now();
        auto one = searcher->searchData(std::nullopt, keystrokes()[0]);
        benchmark::DoNotOptimize(answer(*searcher, one));
        auto afterFirst = Clock::now();
        auto next = searcher->searchData(states[eighth - 1], keystrokes()[eighth]);
        benchmark::DoNotOptimize(answer(*searcher, next));
        auto afterIncremental = Clock::now();
        auto scratch = searcher->searchData(std::nullopt, keystrokes()[eighth]);
        benchmark::DoNotOptimize(answer(*searcher, scratch));
        auto afterScratch = Clock::now();
        FoldedTextCache::shared().clear();
        auto naive = makeSearcher(items);
        benchmark::DoNotOptimize(answer(*naive, naive->searchData(std::nullopt, keystrokes()[eighth])));
        auto end = Clock::now();
        first.push_back(seconds(start, afterFirst));
        incremental.push_back(seconds(afterFirst, afterIncremental));
        fromScratch.push_back(seconds(afterIncremental, afterScratch));
        refolding.push_back(seconds(afterScratch, end));
    }
    const double firstSeconds = median(first);
    const double incrementalSeconds = median(incremental);
    state.counters["first_ms"] = firstSeconds * 1e3;
    state.counters["incremental_ms"] = incrementalSeconds * 1e3;
    state.counters["from_scratch_ms"] = median(fromScratch) * 1e3;
    state.counters["refolding_ms"] = median(refolding) * 1e3;
    state.counters["eighth_over_first"] = incrementalSeconds / firstSeconds;
    state.counters["ratio"] = median(fromScratch) / incrementalSeconds;
    state.counters["ratio_refolding"] = median(refolding) / incrementalSeconds;
}

// Opening a search: a searcher over items just retrieved (new item values, as every retrieval
// makes), reading their attributes, then the first keystroke scored and sorted. With texts seen by
// an earlier search (warm = 1), as at every search but the first, or never seen (0).
void BM_FirstKeystroke(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    bool warm = state.range(1) == 1;
    auto seedItems = makeWindowCorpus(count, seed);
    {
        auto searcher = makeSearcher(seedItems);
        searcher->searchData(std::nullopt, "");
    }
    std::shared_ptr<EditDistanceSearcher> searcher;
    std::optional<SearchData> first;
    SearchResults shown;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous search goes outside the timing, as it goes when the panel closes.
        shown.clear();
        first.reset();
        searcher.reset();
        auto items = makeWindowCorpus(count, seed);
        if (!warm) {
            FoldedTextCache::shared().clear();
        }
        state.ResumeTiming();
        searcher = makeSearcher(std::move(items));
        first = searcher->searchData(std::nullopt, keystrokes()[0]);
        shown = answer(*searcher, *first);
    }
    state.SetLabel(warm ? "texts seen before" : "texts never seen");
}

// The heap that a search holds at its peak: a searcher over the items, eight characters typed and
// three deleted, each state kept until the next (as the searcher's stream keeps it) and each
// sorted list until the next. The counters say what holds the peak, measured at the eighth
// keystroke: the folded attributes and layout, the matrix rows, the result lists of the query and
// its prefixes, and the memory kept for later row blocks (nothing is kept when the search starts).
void BM_SearchMemory(benchmark::State& state) {
    auto count = static_cast<std::size_t>(state.range(0));
    const auto& items = corpus(count, static_cast<std::size_t>(state.range(1)));
    std::size_t peakBytes = 0;
    std::size_t layoutHeld = 0;
    std::size_t matrixHeld = 0;
    std::size_t resultsHeld = 0;
    std::size_t keptHeld = 0;
    for (auto _ : state) {
        FoldedTextCache::shared().clear();
        RowBlockMemory::releaseKept();
        EditDistanceSearcherResults::Buffers::releaseKept();
        const std::size_t before = heap::live.load();
        heap::peak.store(before);
        {
            auto searcher = makeSearcher(items);
            std::optional<SearchData> previous;
            SearchResults shown;
            for (std::size_t keystroke = 0; keystroke < keystrokes().size(); ++keystroke) {
                auto next = searcher->searchData(previous, keystrokes()[keystroke]);
                shown = answer(*searcher, next);
                previous = std::move(next);
                if (keystroke == 7) {
                    matrixHeld = previous->matrixSet->matrixByteCount();
                    layoutHeld = layoutBytes(*previous->matrixSet);
                    resultsHeld = 0;
                    for (const auto& list : previous->results) {
                        resultsHeld += list ? list->size() : 0;
                    }
                    keptHeld = RowBlockMemory::keptBytes();
                }
            }
        }
        peakBytes = heap::peak.load() - before;
    }
    state.counters["peak_bytes"] = static_cast<double>(peakBytes);
    state.counters["layout_bytes"] = static_cast<double>(layoutHeld);
    state.counters["matrix_bytes"] = static_cast<double>(matrixHeld);
    state.counters["result_entries"] = static_cast<double>(resultsHeld);
    state.counters["kept_row_bytes"] = static_cast<double>(keptHeld);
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
BENCHMARK(BM_LoadAttributes)
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->ArgNames({"N", "warm"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingSession)
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->ArgNames({"N", "incremental"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeRatio)
    ->ArgsProduct({{100, 1000, 10000}, {1, 2}})
    ->ArgNames({"N", "attributes"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstKeystroke)
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->ArgNames({"N", "warm"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMemory)
    ->ArgsProduct({{1000, 10000}, {1, 2}})
    ->ArgNames({"N", "attributes"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmar::bench

