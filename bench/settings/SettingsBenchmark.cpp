// Settings given at start (a session's --defaults file) applied to a fresh settings file in a
// temporary folder, at 1,000 and 8,000 keys:
//
// - BM_ApplySettingsInOneWrite: all of them at once (`UserDefaults::setValues`), as a session
//   applies them: one write and one flush to the disk.
// - BM_ApplySettingsOneByOne: the baseline, one `set` per key, each rewriting and flushing the
//   whole file (how they were applied before).
//
// Counter `keys`.
//
// - BM_LoadSettingsFile/<items>: a settings file holding one flat list of 250,000, 1,000,000 and
//   4,000,000 numbers (about 0.5, 2 and 8 MB) beside two small settings, read by a fresh store, as
//   at every start. Counters `items`, `per_item` and `held_bytes` (the heap the read settings
//   hold). Up to the bound on what a file may hold, time and memory grow with the items; past it
//   the list is left out, and the read costs a scan of the text.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"

namespace platform::bench {
namespace {

Value::Dictionary someSettings(std::size_t count) {
    Value::Dictionary values;
    for (std::size_t i = 0; i < count; ++i) {
        values.emplace("setting." + std::to_string(i), Value("value of setting " + std::to_string(i)));
    }
    return values;
}

struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmar-settings-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Times `apply` on a fresh settings file for each iteration.
template <class Apply>
void measureApplying(benchmark::State& state, Apply apply) {
    const auto values = someSettings(static_cast<std::size_t>(state.range(0)));
    ScratchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder.path / "defaults");
        PreferencesStore store(folder.path / "defaults");
        UserDefaults defaults("com.example.Bench", store);
        state.ResumeTiming();
        apply(defaults, values);
    }
    state.counters["keys"] = static_cast<double>(values.size());
}

void BM_ApplySettingsInOneWrite(benchmark::State& state) {
    measureApplying(state, [](UserDefaults& defaults, const Value::Dictionary& values) {
        benchmark::DoNotOptimize(defaults.setValues(values));
    });
}
BENCHMARK(BM_ApplySettingsInOneWrite)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ApplySettingsOneByOne(benchmark::State& state) {
    measureApplying(state, [](UserDefaults& defaults, const Value::Dictionary& values) {
        for (const auto& [key, value] : values) {
            defaults.set(key, value);
        }
    });
}
BENCHMARK(BM_ApplySettingsOneByOne)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadSettingsFile(benchmark::State& state) {
    const auto items = static_cast<std::size_t>(state.range(0));
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path / "defaults");
    {
        std::string text = R"({"before": 1, "flat": [0)";
        for (std::size_t i = 1; i < items; ++i) {
            text += ",0";
        }
        text += R"(], "after": "kept"})";
        std::ofstream(folder.path / "defaults" / "com.example.Bench.json", std::ios::binary) << text;
    }
    std::size_t held = 0;
    for (auto _ : state) {
        PreferencesStore store(folder.path / "defaults");
        const std::size_t before = mallinfo2().uordblks;
        benchmark::DoNotOptimize(store.value("com.example.Bench", "after"));
        state.PauseTiming();
        held = mallinfo2().uordblks - before;
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["held_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_LoadSettingsFile)->Arg(250000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::bench
