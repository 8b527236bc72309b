// The deterministic dispatch's agenda (what tests and sessions run on) with 1,000, 10,000 and
// 100,000 blocks pending:
//
// - BM_RunPending: that many blocks submitted at one virtual instant over a few queues, then run
//   (`runUntilIdle`). Counter `blocks`.
// - BM_RunTimed: that many blocks each due at its own later time, then run by moving time past the
//   last (`advance`).
// - BM_SyncWhileOthersWait: that many blocks wait on the main queue while 1,000 `sync` calls go onto
//   a serial queue (each runs the serial queue's waiting block first), as a session's steps do
//   when many taps are queued at one instant. Counter `syncs`.
//
// The time per block should stay about the same from 1,000 to 100,000.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"

namespace dispatch::bench {
namespace {

void BM_RunPending(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    DeterministicScope scope;
    std::vector<std::shared_ptr<Queue>> queues{Queue::main(), Queue::serial("bench.a"),
                                               Queue::serial("bench.b"), Queue::concurrent("bench.c")};
    std::size_t ran = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            queues[i % queues.size()]->async([&ran] { ++ran; });
        }
        benchmark::DoNotOptimize(runUntilIdle());
    }
    state.counters["blocks"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_RunPending)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RunTimed(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    DeterministicScope scope;
    auto queue = Queue::serial("bench.timed");
    std::size_t ran = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            // Submitted out of order: later deadlines first, every tenth at the same instant.
            queue->asyncAfter(seconds(static_cast<double>((count - i) / 10) * 0.001), [&ran] { ++ran; });
        }
        benchmark::DoNotOptimize(advance(seconds(static_cast<double>(count) * 0.001)));
    }
    state.counters["blocks"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_RunTimed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SyncWhileOthersWait(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t syncs = 1000;
    DeterministicScope scope;
    auto serial = Queue::serial("bench.serial");
    std::size_t ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < count; ++i) {
            Queue::main()->async([&ran] { ++ran; });
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < syncs; ++i) {
            serial->async([&ran] { ++ran; });
            serial->sync([&ran] { ++ran; });
        }
        state.PauseTiming();
        runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["syncs"] = static_cast<double>(syncs);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * syncs));
}
BENCHMARK(BM_SyncWhileOthersWait)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dispatch::bench
