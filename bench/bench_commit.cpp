// The commit of one QSO as the logger does it, on a log growing from 10,000
// to 11,000 QSOs: the record built and indexed (LogQso), appended to the
// contest file, the header rewritten in place, and both made durable with one
// fdatasync. Beside it, in the same run and the same folder, the least a
// commit can cost: a bare 56-byte append and fdatasync on a file of the same
// size. The files live in the temporary directory (TMPDIR), so the figures
// are those of its file system.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
  std::string bareFile;             // the copy the bare appends go to
  std::vector<qz::QsoEntry> queue;  // the next 1,000 QSOs, dupe and multiplier flags set
};

const Workload& workload() {
  static const Workload w = [] {
    Workload w;
    w.start = bench::buildLog(kStart);
    w.startFile = bench::writeContestFile(w.start, "bench_commit_start.ALL");
    w.workFile = (std::filesystem::temp_directory_path() / "bench_commit.ALL").string();
    w.bareFile = (std::filesystem::temp_directory_path() / "bench_commit_bare.ALL").string();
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
    qz::ContestHeader header = run.time.rewriteHeader(kToday, clock, run.log.nextQso);
    if (run.file.appendQso(logged.record, header, error) != qz::ContestFile::QsoWrite::Done) {
      state.SkipWithError(("write failed: " + error).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
// Wall time: the cost is the wait for the disk, not the processor.
BENCHMARK(BM_CommitQso)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A bare file positioned at its end. Not O_APPEND: on Linux a pwrite to a
// file opened so goes to the end too, and the header write of a baseline
// would land beside its record instead of on the file's first block.
int openAtEnd(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0 && ::lseek(fd, 0, SEEK_END) < 0) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

// The baselines: one write of 56 bytes at the end of a file of the same size
// and one fdatasync, with nothing else; and the same with 56 bytes written
// over the start of the file before the sync, the two places a commit writes.
void bareAppend(benchmark::State& state, bool header) {
  const Workload& w = workload();
  const std::string line(qz::kRecordBytes, 'X');
  const std::string first = qz::formatHeader(qz::ContestHeader{}) + "\r\n";
  int fd = -1;
  int appended = 0;
  auto reset = [&] {
    if (fd >= 0) ::close(fd);
    std::filesystem::copy_file(w.startFile, w.bareFile,
                               std::filesystem::copy_options::overwrite_existing);
    fd = openAtEnd(w.bareFile);
    appended = 0;
    return fd >= 0;
  };
  if (!reset()) {
    state.SkipWithError("cannot open the bare file");
    return;
  }
  for (auto _ : state) {
    if (appended == qz::kQsoLimit - kStart) {
      state.PauseTiming();
      bool reopened = reset();
      state.ResumeTiming();
      if (!reopened) {
        state.SkipWithError("cannot reopen the bare file");
        break;
      }
    }
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (header)
      written = written &&
                ::pwrite(fd, first.data(), first.size(), 0) == static_cast<ssize_t>(first.size());
    if (!written || ::fdatasync(fd) != 0) {
      state.SkipWithError("bare append failed");
      break;
    }
    ++appended;
  }
  if (fd >= 0) ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
void BM_BareAppendSync(benchmark::State& state) { bareAppend(state, false); }
void BM_BareAppendHeaderSync(benchmark::State& state) { bareAppend(state, true); }
BENCHMARK(BM_BareAppendSync)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareAppendHeaderSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The commit, the bare append and the bare pair of writes taken in turns,
// each timed on its own: a disk that other programs load at moments weighs on
// all alike, so the ratios hold where the separate figures above drift apart.
// The pair is the floor of a commit that writes the record and the header
// with one sync; the commit over the pair is what the logger adds to it.
void BM_CommitBesideBare(benchmark::State& state) {
  const Workload& w = workload();
  Run run;
  std::string error;
  const std::string line(qz::kRecordBytes, 'X');
  const std::string first = qz::formatHeader(qz::ContestHeader{}) + "\r\n";
  const std::string pairFile = w.bareFile + ".pair";
  int fd = -1, pairFd = -1;
  auto reset = [&] {
    for (int* f : {&fd, &pairFd})
      if (*f >= 0) ::close(*f);
    std::filesystem::copy_file(w.startFile, w.bareFile,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(w.startFile, pairFile,
                               std::filesystem::copy_options::overwrite_existing);
    fd = openAtEnd(w.bareFile);
    pairFd = openAtEnd(pairFile);
    return fd >= 0 && pairFd >= 0 && run.reset(w, error);
  };
  if (!reset()) {
    state.SkipWithError("cannot open the files");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration commit{}, bare{}, pair{};
  double clock = 43200;
  for (auto _ : state) {
    if (run.log.count() == qz::kQsoLimit && !reset()) {
      state.SkipWithError("cannot reopen the files");
      break;
    }
    auto t0 = Clock::now();
    const qz::QsoEntry& e = w.queue[static_cast<size_t>(run.log.count() - kStart)];
    qz::LoggedQso logged = qz::LogQso(run.log, e, bench::kOwn);
    clock += 1;
    qz::ContestHeader header = run.time.rewriteHeader(kToday, clock, run.log.nextQso);
    bool written =
        run.file.appendQso(logged.record, header, error) == qz::ContestFile::QsoWrite::Done;
    auto t1 = Clock::now();
    written = written &&
              ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
              ::fdatasync(fd) == 0;
    auto t2 = Clock::now();
    written = written &&
              ::write(pairFd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
              ::pwrite(pairFd, first.data(), first.size(), 0) ==
                  static_cast<ssize_t>(first.size()) &&
              ::fdatasync(pairFd) == 0;
    auto t3 = Clock::now();
    if (!written) {
      state.SkipWithError("write failed");
      break;
    }
    commit += t1 - t0;
    bare += t2 - t1;
    pair += t3 - t2;
  }
  for (int f : {fd, pairFd})
    if (f >= 0) ::close(f);
  std::filesystem::remove(pairFile);
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  auto us = [n](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
  state.counters["commit_us"] = us(commit);
  state.counters["bare_us"] = us(bare);
  state.counters["pair_us"] = us(pair);
  if (bare.count() > 0) {
    state.counters["ratio"] = static_cast<double>(commit.count()) / static_cast<double>(bare.count());
    state.counters["pair_ratio"] = static_cast<double>(pair.count()) / static_cast<double>(bare.count());
  }
}
BENCHMARK(BM_CommitBesideBare)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  bench::runWithRatios(
      argc, argv,
      {{"BM_CommitQso", "BM_BareAppendSync"}, {"BM_BareAppendHeaderSync", "BM_BareAppendSync"}});
  const Workload& w = workload();
  std::filesystem::remove(w.startFile);
  std::filesystem::remove(w.workFile);
  std::filesystem::remove(w.bareFile);
}
