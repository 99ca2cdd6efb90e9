// The band map drawn again after a QSO, on a map of 200 spots over a log of
// 5,000 QSOs: every spot's mark asked of the engine (a dupe check and a
// multiplier test each), sorted by frequency and drawn. Beside it the same
// 200 lines drawn with their marks already known, to show what the asking
// costs.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "logger/band_map.h"

namespace {

constexpr int kSpots = 200;

qz::SpotStore spotsOn20m(bench::EntrySource& source) {
  qz::SpotStore store;
  for (int i = 0; i < kSpots; ++i) {
    qz::Spot s;
    qz::QsoEntry e = source.entry();
    s.call = e.call;
    s.island = e.iota;
    s.hertz = 14000000 + (i * 1733) % 350000;
    store.add(s, 100);
  }
  return store;
}

qz::BandMapView viewOf() {
  qz::BandMapView v;
  v.band = 3;
  v.radioHertz = 14025000;
  return v;
}

void BM_BandMapRedrawAfterQso(benchmark::State& state) {
  qz::ContestLog log = bench::buildLog(5000);
  bench::EntrySource source(99);
  qz::SpotStore store = spotsOn20m(source);
  qz::Screen screen;
  const qz::BandMapView view = viewOf();
  for (auto _ : state) {
    state.PauseTiming();
    bench::commit(log, source.entry());
    state.ResumeTiming();
    const std::vector<qz::BandMapLine> lines = qz::BandMapLines(log, store, 3, 1, true, 160);
    qz::DrawBandMap(screen, view, lines, 100, 92, 160);
    benchmark::DoNotOptimize(screen.cell(5, 50));
  }
  state.counters["spots"] = static_cast<double>(kSpots);
}

void BM_BandMapDrawOnly(benchmark::State& state) {
  qz::ContestLog log = bench::buildLog(5000);
  bench::EntrySource source(99);
  qz::SpotStore store = spotsOn20m(source);
  qz::Screen screen;
  const qz::BandMapView view = viewOf();
  const std::vector<qz::BandMapLine> lines = qz::BandMapLines(log, store, 3, 1, true, 160);
  for (auto _ : state) {
    qz::DrawBandMap(screen, view, lines, 100, 92, 160);
    benchmark::DoNotOptimize(screen.cell(5, 50));
  }
}

BENCHMARK(BM_BandMapRedrawAfterQso)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_BandMapDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::runWithRatios(argc, argv, {{"BM_BandMapRedrawAfterQso", "BM_BandMapDrawOnly"}});
  return 0;
}
