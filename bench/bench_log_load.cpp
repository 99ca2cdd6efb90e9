// Loading a contest file of 11,000 QSOs into the in-memory log.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "scoring/log_load.h"

namespace {

const std::string& contestFile() {
  static const std::string path =
      bench::writeContestFile(bench::buildLog(qz::kQsoLimit), "bench_log_load.ALL");
  return path;
}

void BM_LoadContestFile(benchmark::State& state) {
  const std::string& path = contestFile();
  bench::BenchHost host;
  for (auto _ : state) {
    qz::ContestLog log;
    qz::LoadResult r = qz::LoadContestFile(log, path, host);
    if (!r.ok() || log.count() != qz::kQsoLimit)
      state.SkipWithError(
          ("load failed at QSO " + std::to_string(r.line) + " count " + std::to_string(log.count()))
              .c_str());
    benchmark::DoNotOptimize(log.totals.points);
  }
  state.SetItemsProcessed(state.iterations() * qz::kQsoLimit);
}
BENCHMARK(BM_LoadContestFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(contestFile());
}
