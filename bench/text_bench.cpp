// Text through the asset cache: measuring and rendering a label that is already cached versus
// one that changes every time (a counter), with the built-in rasterizer.
#include <benchmark/benchmark.h>

#include <string>

#include "core/assets.h"

namespace {

using namespace eng;

// Shared by the hit and miss benchmarks, so each pair differs only in whether the text repeats.
TextStyle benchStyle() {
    TextStyle s;
    s.size = 24;
    s.wrapWidth = 400;
    s.align = Align::Center;
    return s;
}

const std::string kLabel = "The lighthouse keeper left the lamp burning all night long";

void BM_TextMeasureHit(benchmark::State& state) {
    Assets assets("assets", nullptr, nullptr);
    const TextStyle s = benchStyle();
    // Nothing is measured beforehand, so the first pass pays for the miss and its cost is averaged
    // over the iterations.
    for (auto _ : state) benchmark::DoNotOptimize(assets.measure(kLabel, s));
}
BENCHMARK(BM_TextMeasureHit);

void BM_TextMeasureMiss(benchmark::State& state) {
    Assets assets("assets", nullptr, nullptr);
    const TextStyle s = benchStyle();
    int n = 0;
    // The growing suffix makes each label new: "long0", then "long1". Building the string is timed
    // too, which the hit case doesn't pay.
    for (auto _ : state) benchmark::DoNotOptimize(assets.measure(kLabel + std::to_string(n++), s));
}
BENCHMARK(BM_TextMeasureMiss);

void BM_TextRenderHit(benchmark::State& state) {
    Assets assets("assets", nullptr, nullptr);
    const TextStyle s = benchStyle();
    for (auto _ : state) benchmark::DoNotOptimize(assets.text(kLabel, s, 1.5));
    // Read after the loop as a check on the timing: a count that grows with the iterations would
    // mean the label isn't coming from the cache.
    state.counters["renders"] = assets.textRenders();
}
BENCHMARK(BM_TextRenderHit);

void BM_TextRenderMiss(benchmark::State& state) {
    Assets assets("assets", nullptr, nullptr);
    const TextStyle s = benchStyle();
    int n = 0;
    // The counter restarts with a fresh Assets on each call, so labels from an earlier call can't
    // turn these into hits.
    for (auto _ : state) benchmark::DoNotOptimize(assets.text(kLabel + std::to_string(n++), s, 1.5));
    state.counters["renders"] = assets.textRenders();
}
BENCHMARK(BM_TextRenderMiss);

}  // namespace
