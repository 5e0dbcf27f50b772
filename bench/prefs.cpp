// A flood of host notices in one frame: each `budan` stores a flag under its own key,
// so N notices are N new keys written in one frame. Measures the store's cost for
// 2,000 to 50,000 of them (50,000 flags still fit the store's 1 MB) against a bare std::map taking the same
// keys (the least any store must do), so a cost that grows faster than the keys shows as a ratio that grows
// with N. The store is in memory: the one write at the frame's end is not counted.
//
//   build/bench/bench-prefs
#include "engine/core/Preferences.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

using namespace pea;

namespace {

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("budan" + std::to_string(i));
    return keys;
}

void StoreFlood(benchmark::State& state) {
    const auto keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        Preferences prefs;
        prefs.HoldWrites();
        for (const std::string& k : keys) prefs.SetInt(k, 1);
        benchmark::DoNotOptimize(prefs.HasKey(keys.back()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BareMapFlood(benchmark::State& state) {
    const auto keys = Keys(int(state.range(0)));
    for (auto _ : state) {
        std::map<std::string, Preferences::Value> values;
        for (const std::string& k : keys) values[k] = 1;
        benchmark::DoNotOptimize(values.count(keys.back()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(StoreFlood)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareMapFlood)->Arg(2000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
