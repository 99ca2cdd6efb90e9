// One edit in edit mode that re-scores a station with 20 QSOs on a log of
// 11,000: the island reference of one of its QSOs changed, which moves all 20
// between island lists, re-computes their points and multiplier flags and the
// totals. Measured in memory, and as the logger does it: the changed records
// written to the edit journal and synced, then rewritten in place and synced,
// the journal removed. The contest file lives in the temporary directory (TMPDIR).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "bench_support.h"
#include "core/contest_file.h"
#include "core/durable_file.h"
#include "core/edit_journal.h"
#include "scoring/rescore.h"

namespace {

constexpr int kStationQsos = 20;

struct Workload {
  qz::ContestLog log;
  std::vector<int> station;  // the QSO numbers of the station, spread through the log
  qz::RescoreRules rules{bench::kOwn, [](const std::string&) { return std::string("EU:G"); }};
};

Workload& workload() {
  static Workload w = [] {
    Workload w;
    bench::EntrySource source(777);
    const char* forms[] = {"ZZ9ZZ", "ZZ9ZZ/P", "EA8/ZZ9ZZ", "ZZ9ZZ/QRP"};
    const int every = qz::kQsoLimit / kStationQsos;
    for (int q = 1; q <= qz::kQsoLimit; ++q) {
      qz::QsoEntry e = source.entry();
      if (q % every == 0 && static_cast<int>(w.station.size()) < kStationQsos) {
        const int k = static_cast<int>(w.station.size());
        e.call = forms[k % 4];
        e.band = 1 + k % 5;
        e.mode = 1 + (k / 5) % 2;
        e.iota = "EU005";
        w.station.push_back(q);
      }
      bench::commit(w.log, e);
    }
    return w;
  }();
  return w;
}

qz::QsoChange referenceChange(const qz::ContestLog& log, int q, const char* iota) {
  const std::string& r = log.record(q);
  return {std::string(qz::fieldOf(r, qz::rec::Call)), iota,
          std::string(qz::fieldOf(r, qz::rec::RstSent)),
          std::string(qz::fieldOf(r, qz::rec::RstRcvd)),
          std::string(qz::fieldOf(r, qz::rec::Serial))};
}

void BM_RescoreStation(benchmark::State& state) {
  Workload& w = workload();
  const int q = w.station[kStationQsos / 2];
  bool other = false;
  size_t records = 0;
  for (auto _ : state) {
    other = !other;
    auto changed =
        qz::ApplyQsoChange(w.log, w.rules, q, referenceChange(w.log, q, other ? "OC001" : "EU005"));
    records += changed.size();
    benchmark::DoNotOptimize(w.log.totals.points);
  }
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RescoreStation)->Unit(benchmark::kMicrosecond);

void BM_EditWithRewrite(benchmark::State& state) {
  Workload& w = workload();
  const std::string path = bench::writeContestFile(w.log, "bench_rescore.ALL");
  qz::ContestFile file;
  std::string error;
  if (!file.open(path, error)) {
    state.SkipWithError(("cannot open the contest file: " + error).c_str());
    return;
  }
  const int q = w.station[kStationQsos / 2];
  bool other = false;
  for (auto _ : state) {
    other = !other;
    auto changed =
        qz::ApplyQsoChange(w.log, w.rules, q, referenceChange(w.log, q, other ? "OC001" : "EU005"));
    std::vector<std::pair<int, std::string>> records;
    for (int c : changed) records.emplace_back(c + qz::kFirstQsoLine - 1, w.log.record(c));
    if (!file.writeRecords(records, error)) {
      state.SkipWithError(("write failed: " + error).c_str());
      break;
    }
  }
  file.close();
  std::filesystem::remove(path);
}
// Wall time: the cost is the wait for the disk, not the processor.
BENCHMARK(BM_EditWithRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline: the same records written over their places in a file of the
// same size in the same folder, one bare pwrite each, then one fdatasync.
void BM_BareRewriteSync(benchmark::State& state) {
  Workload& w = workload();
  qz::ContestLog copy = w.log;
  const int q = w.station[kStationQsos / 2];
  // The change the edit benchmark makes next, whichever reference the QSO holds now.
  const char* next = qz::fieldOf(copy.record(q), qz::rec::Iota) == "EU005" ? "OC001" : "EU005";
  const auto changed = qz::ApplyQsoChange(copy, w.rules, q, referenceChange(copy, q, next));
  const std::string path = bench::writeContestFile(w.log, "bench_rescore_bare.ALL");
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || changed.empty()) {
    if (fd >= 0) ::close(fd);
    state.SkipWithError(fd < 0 ? "cannot open the copy" : "the change moves no record");
    return;
  }
  for (auto _ : state) {
    bool done = true;
    for (int c : changed) {
      const std::string line = copy.record(c) + "\r\n";
      const off_t at = static_cast<off_t>(qz::kFirstQsoLine - 1 + c - 1) * qz::kRecordBytes;
      done = done && ::pwrite(fd, line.data(), line.size(), at) == static_cast<ssize_t>(line.size());
    }
    if (!done || ::fdatasync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.counters["records"] = static_cast<double>(changed.size());
  ::close(fd);
  std::filesystem::remove(path);
}
BENCHMARK(BM_BareRewriteSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The check an in-place write makes before it writes: the place of the last
// QSO of 11,000, against the whole file's layout up to it, which the check
// read before it looked only at the places written over.
void layoutCheck(benchmark::State& state, bool wholeFile) {
  Workload& w = workload();
  const std::string path = bench::writeContestFile(w.log, "bench_rescore_check.ALL");
  qz::ContestFile file;
  std::string error;
  if (!file.open(path, error)) {
    state.SkipWithError(("cannot open the contest file: " + error).c_str());
    return;
  }
  const int last = qz::kFirstQsoLine - 1 + w.log.count();
  for (auto _ : state) {
    const bool fits = wholeFile ? file.recordsFit(last, error) : file.placesFit(last, last, error);
    if (!fits) {
      state.SkipWithError(("the file does not fit: " + error).c_str());
      break;
    }
  }
  file.close();
  std::filesystem::remove(path);
}
void BM_PlaceCheck(benchmark::State& state) { layoutCheck(state, false); }
void BM_WholeLayoutCheck(benchmark::State& state) { layoutCheck(state, true); }
BENCHMARK(BM_PlaceCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeLayoutCheck)->Unit(benchmark::kMicrosecond);

// The least an edit that reaches the file all or none can cost: the same
// records written to a new file beside it, synced with its folder entry,
// then over their places with one sync, and the side file removed.
void BM_BareJournaledRewrite(benchmark::State& state) {
  Workload& w = workload();
  qz::ContestLog copy = w.log;
  const int q = w.station[kStationQsos / 2];
  const char* next = qz::fieldOf(copy.record(q), qz::rec::Iota) == "EU005" ? "OC001" : "EU005";
  const auto changed = qz::ApplyQsoChange(copy, w.rules, q, referenceChange(copy, q, next));
  const std::string path = bench::writeContestFile(w.log, "bench_rescore_side.ALL");
  const std::string side = path + ".side";
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || changed.empty()) {
    if (fd >= 0) ::close(fd);
    state.SkipWithError(fd < 0 ? "cannot open the copy" : "the change moves no record");
    return;
  }
  std::string lines;
  for (int c : changed) lines += copy.record(c) + "\r\n";
  for (auto _ : state) {
    int sideFd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool done = sideFd >= 0 &&
                ::pwrite(sideFd, lines.data(), lines.size(), 0) ==
                    static_cast<ssize_t>(lines.size()) &&
                ::fdatasync(sideFd) == 0;
    if (sideFd >= 0) ::close(sideFd);
    qz::syncDirectoryOf(side);
    size_t at = 0;
    for (int c : changed) {
      const off_t place = static_cast<off_t>(qz::kFirstQsoLine - 1 + c - 1) * qz::kRecordBytes;
      done = done && ::pwrite(fd, lines.data() + at, qz::kRecordBytes, place) == qz::kRecordBytes;
      at += qz::kRecordBytes;
    }
    if (!done || ::fdatasync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    ::unlink(side.c_str());
  }
  state.counters["records"] = static_cast<double>(changed.size());
  ::close(fd);
  std::filesystem::remove(path);
}
BENCHMARK(BM_BareJournaledRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::runWithRatios(argc, argv,
                       {{"BM_EditWithRewrite", "BM_BareRewriteSync"},
                        {"BM_EditWithRewrite", "BM_BareJournaledRewrite"},
                        {"BM_PlaceCheck", "BM_WholeLayoutCheck"}});
}
