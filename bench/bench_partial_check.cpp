// The partial-call check as the operator meets it: a prefix check of the log
// at 11,000 QSOs, and searches of the shipped callsign database MASTER.DTA.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "scoring/master_database.h"
#include "scoring/partial_check.h"

namespace {

const qz::ContestLog& fullLog() {
  static const qz::ContestLog log = bench::buildLog(qz::kQsoLimit);
  return log;
}

// The whole check of two typed characters: the pair's list walked, the match
// table sorted, the display list built and the window drawn.
void BM_PrefixCheckOfTheLog(benchmark::State& state) {
  const qz::ContestLog& log = fullLog();
  bench::BenchHost host;
  qz::PartialCheckState partial;
  qz::WindowColours colours;
  qz::PartialCheckContext ctx{host, log, partial, colours};
  const std::string typed = std::string(qz::fieldOf(log.record(5000), qz::rec::Call)).substr(0, 3);
  for (auto _ : state) {
    qz::PartialCheck(ctx, typed, qz::CheckKind::Prefix);
    benchmark::DoNotOptimize(partial.display.data());
  }
}
BENCHMARK(BM_PrefixCheckOfTheLog)->Unit(benchmark::kMicrosecond);

// The worst case: every QSO of the log begins with the same two letters, so
// the check walks a list of 11,000 QSO numbers.
void BM_PrefixCheckOfOneBusyPair(benchmark::State& state) {
  static const qz::ContestLog log = [] {
    qz::ContestLog l;
    bench::EntrySource source(777);
    for (int i = 0; i < qz::kQsoLimit; ++i) {
      qz::QsoEntry e = source.entry();
      e.call.replace(0, 2, "DL");
      bench::commit(l, e);
    }
    return l;
  }();
  bench::BenchHost host;
  qz::PartialCheckState partial;
  qz::WindowColours colours;
  qz::PartialCheckContext ctx{host, log, partial, colours};
  for (auto _ : state) {
    qz::PartialCheck(ctx, "DL5", qz::CheckKind::Prefix);
    benchmark::DoNotOptimize(partial.display.data());
  }
}
BENCHMARK(BM_PrefixCheckOfOneBusyPair)->Unit(benchmark::kMicrosecond);

qz::ScpDatabase& shipped() {
  static qz::ScpDatabase db;
  if (!db.isOpen()) db.open(std::string(QZ_SOURCE_DIR) + "/data/MASTER.DTA");
  return db;
}

// A fragment of common characters (its rarest pair still a large block), and
// the largest block of the database.
void BM_DatabaseSearch(benchmark::State& state, const char* fragment) {
  qz::ScpDatabase& db = shipped();
  std::vector<std::string> matches;
  for (auto _ : state) {
    matches.clear();
    benchmark::DoNotOptimize(db.search(fragment, matches, qz::kMaxMatches));
  }
  state.counters["matches"] = static_cast<double>(matches.size());
}
BENCHMARK_CAPTURE(BM_DatabaseSearch, common_fragment_DL1, "DL1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DatabaseSearch, largest_block_DL, "DL")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
