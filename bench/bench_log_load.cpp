// Loading a contest file of 11,000 QSOs into the in-memory log, beside the
// least the load can cost: a bare read of the same file into memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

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
    // A fresh log, as at a start; making and freeing it is no part of the load.
    state.PauseTiming();
    auto log = std::make_unique<qz::ContestLog>();
    state.ResumeTiming();
    qz::LoadResult r = qz::LoadContestFile(*log, path, host);
    if (!r.ok() || log->count() != qz::kQsoLimit)
      state.SkipWithError(
          ("load failed at QSO " + std::to_string(r.line) + " count " + std::to_string(log->count()))
              .c_str());
    benchmark::DoNotOptimize(log->totals.points);
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * qz::kQsoLimit);
}
BENCHMARK(BM_LoadContestFile)->Unit(benchmark::kMillisecond);

// The baseline: open, one read of the whole file into a buffer of its size, close.
void BM_BareRead(benchmark::State& state) {
  const std::string& path = contestFile();
  std::string bytes;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      state.SkipWithError("cannot open the contest file");
      break;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n != st.st_size) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * qz::kQsoLimit);
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::runWithRatios(argc, argv, {{"BM_LoadContestFile", "BM_BareRead"}});
  std::filesystem::remove(contestFile());
}
