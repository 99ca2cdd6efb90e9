// The commit of one QSO as the logger does it, on a log growing from 10,000
// to 11,000 QSOs: the record built and indexed (LogQso), appended to the
// contest file and made durable, and the header rewritten in place and made
// durable. The contest file lives in the temporary directory (TMPDIR), so the
// figures are those of its file system.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "core/contest_file.h"
#include "core/operating_time.h"

namespace {

constexpr int kStart = qz::kQsoLimit - 1000;
const qz::Date kToday{22, 7, 2026};

struct Workload {
  qz::ContestLog start;
  std::string startFile;            // the contest file of the 10,000 QSOs
  std::string workFile;             // the copy the commits go to
  std::vector<qz::QsoEntry> queue;  // the next 1,000 QSOs, dupe and multiplier flags set
};

const Workload& workload() {
  static const Workload w = [] {
    Workload w;
    w.start = bench::buildLog(kStart);
    w.startFile = bench::writeContestFile(w.start, "bench_commit_start.ALL");
    w.workFile = (std::filesystem::temp_directory_path() / "bench_commit.ALL").string();
    // The flags the entry checks would give, decided once on a copy of the log.
    qz::ContestLog shadow = w.start;
    bench::EntrySource source(4242);
    for (int i = 0; i < qz::kQsoLimit - kStart; ++i) {
      qz::QsoEntry e = source.entry();
      e.dupe = qz::DupeCheck(shadow, e.call, e.band, e.mode, true).dupe;
      e.newMult = !e.dupe && qz::NewMult(shadow, e.iota, e.band, e.mode);
      qz::LogQso(shadow, e, bench::kOwn);
      w.queue.push_back(e);
    }
    return w;
  }();
  return w;
}

// The log and its file back at 10,000 QSOs.
struct Run {
  qz::ContestLog log;
  qz::ContestFile file;
  qz::OperatingTime time{qz::ContestHeader{}};

  bool reset(const Workload& w, std::string& error) {
    log = w.start;
    time = qz::OperatingTime(qz::ContestHeader{});
    file.close();
    std::filesystem::copy_file(w.startFile, w.workFile,
                               std::filesystem::copy_options::overwrite_existing);
    return file.open(w.workFile, error);
  }
};

void BM_CommitQso(benchmark::State& state) {
  const Workload& w = workload();
  Run run;
  std::string error;
  if (!run.reset(w, error)) {
    state.SkipWithError(("cannot open the contest file: " + error).c_str());
    return;
  }
  double clock = 43200;
  for (auto _ : state) {
    if (run.log.count() == qz::kQsoLimit) {
      state.PauseTiming();
      bool reopened = run.reset(w, error);
      state.ResumeTiming();
      if (!reopened) {
        state.SkipWithError(("cannot reopen the contest file: " + error).c_str());
        break;
      }
    }
    const qz::QsoEntry& e = w.queue[static_cast<size_t>(run.log.count() - kStart)];
    qz::LoggedQso logged = qz::LogQso(run.log, e, bench::kOwn);
    clock += 1;
    bool written = run.file.appendLine(logged.record, error);
    qz::ContestHeader header = run.time.rewriteHeader(kToday, clock, run.log.nextQso);
    written = written && run.file.writeHeader(header, error);
    if (!written) {
      state.SkipWithError(("write failed: " + error).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is the wait for the disk, not the processor.
BENCHMARK(BM_CommitQso)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Workload& w = workload();
  std::filesystem::remove(w.startFile);
  std::filesystem::remove(w.workFile);
}
