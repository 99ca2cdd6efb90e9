// Batch mode writing every report for a contest file of 11,000 QSOs, beside
// the least that can cost: a bare copy of the files it writes, each synced.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "checker/batch_mode.h"
#include "checker/check_log.h"

namespace {

std::string bigContest() {
  std::string out = "  16         0         0         0 11000         V1.00\r\n";
  const char* station[] = {"GB0ISL", "Op", "Addr", "", "", "", "", "MIX", "EU005", "", "M"};
  for (const char* s : station) {
    std::string line(s);
    line.resize(54, ' ');
    out += line + "\r\n";
  }
  for (int i = 1; i <= qz::kQsoLimit; ++i) {
    char rec[64];
    bool mult = i % 9 == 0, dupe = i % 13 == 0;
    std::snprintf(rec, sizeof rec, "%c%cK%04dXYZ    260726%02d%02d00599599%04d%s  %c%c %04d  %s", i % 3 ? '0' : '1',
                  static_cast<char>('1' + i % 5), i % 10000, (i / 500) % 24, i % 60, i % 10000,
                  mult ? "EU005" : "     ", dupe ? 'D' : ' ', mult ? 'M' : ' ', i % 10000, mult ? "15" : "03");
    out += std::string(rec, 54) + "\r\n";
  }
  return out;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The files one batch run writes in the current folder, each as the name of
// its bare copy ("copy_BIG.LOG") and its bytes.
Files batchOutput() {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename() == "BIG.ALL") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.emplace_back("copy_" + entry.path().filename().string(), bytes.str());
  }
  return files;
}

// The baseline's work: each file written whole and made durable with
// fdatasync. False when one could not be.
bool copyEachSynced(const Files& files, std::string& failed) {
  for (const auto& [name, bytes] : files) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool done = fd >= 0 &&
                ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!done) {
      failed = "cannot write " + name;
      return false;
    }
  }
  return true;
}

void BM_BatchAllReports(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "qz_bench_checker";
  std::filesystem::create_directories(dir);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream(dir / "BIG.ALL", std::ios::binary) << bigContest();
  for (auto _ : state) {
    std::ostringstream out, err;
    int status = qz::check::runBatch({"BIG", "--write", "all"}, out, err);
    if (status != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str());
  }
  state.SetItemsProcessed(state.iterations() * qz::kQsoLimit);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchAllReports)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the bytes of every file one batch run writes, each written to
// a file of its own in the same folder and made durable with fdatasync.
void BM_BareSyncedCopy(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "qz_bench_checker_copy";
  std::filesystem::create_directories(dir);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream(dir / "BIG.ALL", std::ios::binary) << bigContest();
  std::ostringstream out, err;
  if (qz::check::runBatch({"BIG", "--write", "all"}, out, err) != 0) {
    state.SkipWithError(err.str().c_str());
    std::filesystem::current_path(previous);
    return;
  }
  const Files files = batchOutput();
  std::string failed;
  for (auto _ : state)
    if (!copyEachSynced(files, failed)) {
      state.SkipWithError(failed.c_str());
      break;
    }
  state.SetLabel(std::to_string(files.size()) + " files");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareSyncedCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch run and the bare copy taken in turns, each timed on its own, so
// that a disk other programs load at moments weighs on both alike.
void BM_BatchBesideCopy(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "qz_bench_checker_turns";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream(dir / "BIG.ALL", std::ios::binary) << bigContest();
  std::ostringstream first, firstErr;
  Files files;
  if (qz::check::runBatch({"BIG", "--write", "all"}, first, firstErr) == 0)
    files = batchOutput();
  else
    state.SkipWithError(firstErr.str().c_str());
  std::string failed;
  using Clock = std::chrono::steady_clock;
  Clock::duration batch{}, copy{};
  for (auto _ : state) {
    if (files.empty()) break;
    auto t0 = Clock::now();
    std::ostringstream out, err;
    if (qz::check::runBatch({"BIG", "--write", "all"}, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    auto t1 = Clock::now();
    if (!copyEachSynced(files, failed)) {
      state.SkipWithError(failed.c_str());
      break;
    }
    auto t2 = Clock::now();
    batch += t1 - t0;
    copy += t2 - t1;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["batch_ms"] = std::chrono::duration<double, std::milli>(batch).count() / n;
  state.counters["copy_ms"] = std::chrono::duration<double, std::milli>(copy).count() / n;
  if (copy.count() > 0)
    state.counters["ratio"] = static_cast<double>(batch.count()) / static_cast<double>(copy.count());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BatchBesideCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::runWithRatios(argc, argv, {{"BM_BatchAllReports", "BM_BareSyncedCopy"}});
}
