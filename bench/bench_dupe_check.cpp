// The checks made while the operator types, on a full log of 11,000 QSOs, and
// the in-memory commit.
#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace {

const qz::ContestLog& fullLog() {
  static const qz::ContestLog log = bench::buildLog(qz::kQsoLimit);
  return log;
}

// Half the calls checked are in the log (worked before, often dupes), half new.
void BM_DupeCheck(benchmark::State& state) {
  const qz::ContestLog& log = fullLog();
  std::vector<std::string> calls;
  bench::EntrySource fresh(999);
  for (int i = 0; i < 1000; ++i) {
    calls.push_back(i % 2 ? std::string(qz::fieldOf(log.record(1 + i * 11), qz::rec::Call))
                          : fresh.call() + "/P");
  }
  size_t i = 0;
  for (auto _ : state) {
    qz::DupeResult r = qz::DupeCheck(log, calls[i], 3, 1, true);
    benchmark::DoNotOptimize(r.dupe);
    i = (i + 1) % calls.size();
  }
}
BENCHMARK(BM_DupeCheck);

void BM_NewMult(benchmark::State& state) {
  const qz::ContestLog& log = fullLog();
  for (auto _ : state) benchmark::DoNotOptimize(qz::NewMult(log, "EU123", 3, 1));
}
BENCHMARK(BM_NewMult);

// Committing the last 1,000 QSOs of a log that already holds 10,000.
void BM_LogQso(benchmark::State& state) {
  static const qz::ContestLog start = bench::buildLog(qz::kQsoLimit - 1000);
  bench::EntrySource source(4242);
  std::vector<qz::QsoEntry> entries;
  for (int i = 0; i < 1000; ++i) entries.push_back(source.entry());
  for (auto _ : state) {
    state.PauseTiming();
    qz::ContestLog log = start;
    state.ResumeTiming();
    for (const auto& e : entries) bench::commit(log, e);
    benchmark::DoNotOptimize(log.totals.points);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LogQso)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
