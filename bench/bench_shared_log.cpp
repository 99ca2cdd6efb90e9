// The shared log against a real server (nats-server on a loopback port of its
// own, started here):
//  - the commit of one QSO with sharing on (the record handed to the line, the
//    head with it) beside the same commit with sharing off, taken in turns;
//  - the time from a commit at station A to the QSO merged into station B's
//    log in memory (median and 99th percentile as counters);
//  - the catch-up of a replacement computer: 11,000 QSOs of its letter and
//    the other stations' read from the stream, its file and mirrors written,
//    and the log merged and scored;
//  - the merge from scratch of 11,000 QSOs of two stations.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "core/contest_file.h"
#include "core/operating_time.h"
#include "scoring/log_load.h"
#include "sharing/shared_log.h"
#include "support/nats_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStart = qz::kQsoLimit - 1000;
const qz::Date kToday{22, 7, 2026};

struct Server {
  fs::path dir = fs::temp_directory_path() / ("bench_shared_" + std::to_string(::getpid()));
  // QZ_BENCH_SERVER_STORE puts the server's store elsewhere (another disk,
  // /dev/shm), to tell its writes apart from the commit's own.
  fs::path store =
      (std::getenv("QZ_BENCH_SERVER_STORE") ? fs::path(std::getenv("QZ_BENCH_SERVER_STORE"))
                                            : dir) /
      ("server" + std::to_string(::getpid()));
  std::unique_ptr<qz::test::NatsServer> server;
  Server() {
    fs::remove_all(dir);
    server = std::make_unique<qz::test::NatsServer>(store);
    if (!server->start()) server.reset();
  }
  ~Server() {
    server.reset();
    fs::remove_all(store);
    fs::remove_all(dir);
  }
};

Server& server() {
  static Server s;
  return s;
}

std::unique_ptr<qz::SharedLog> station(const std::string& contest, char letter,
                                       const fs::path& folder) {
  fs::create_directories(folder);
  qz::ShareLinkOptions o;
  o.server = server().server->url();
  o.stream = qz::ShareStream(contest);
  o.subjects = qz::ShareSubjects(contest);
  o.presenceSubject = qz::SharePresenceSubject(contest, letter);
  o.presenceAnswer = std::string(1, letter) + " " + folder.string();
  auto log =
      std::make_unique<qz::SharedLog>(contest, letter, qz::openSharedLogLink(o), folder.string());
  return log;
}

// Pumps until done() or the time-out.
bool until(qz::SharedLog& log, const std::function<bool()>& done, double seconds = 10) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (done()) return true;
    pollfd p{log.waitHandle(), POLLIN, 0};
    if (::poll(&p, 1, 5) > 0) log.pump();
  }
  return done();
}

std::vector<std::string> head() {
  std::vector<std::string> lines{qz::formatHeader(qz::ContestHeader{})};
  for (int i = 0; i < qz::kStationLines; ++i) lines.emplace_back(qz::kRecordLength, ' ');
  return lines;
}

// One commit as the logger does it (the record and indexes, the append, the
// header, one fdatasync), then with sharing on the hand-over to the line.
void commits(benchmark::State& state, bool shared) {
  if (!server().server) {
    state.SkipWithError("nats-server could not be started (Debian's nats-server)");
    return;
  }
  static const qz::ContestLog start = bench::buildLog(kStart);
  static const std::string startFile = bench::writeContestFile(start, "bench_shared_start.ALL");
  const fs::path folder = server().dir / (shared ? "on" : "off") / std::to_string(state.threads());
  fs::create_directories(folder);
  const std::string path = (folder / "COMMIT.ALL").string();
  std::unique_ptr<qz::SharedLog> share = shared ? station("COMMIT", 'A', folder) : nullptr;
  if (share) {
    share->start(head());
    until(*share, [&] { return share->online(); });
  }
  qz::ContestLog log;
  qz::ContestFile file;
  qz::OperatingTime time{qz::ContestHeader{}};
  std::string error;
  auto reset = [&] {
    log = start;
    file.close();
    fs::copy_file(startFile, path, fs::copy_options::overwrite_existing);
    return file.open(path, error);
  };
  if (!reset()) {
    state.SkipWithError(("cannot open the contest file: " + error).c_str());
    return;
  }
  bench::EntrySource source(4242);
  double clock = 43200;
  for (auto _ : state) {
    if (log.count() == qz::kQsoLimit) {
      state.PauseTiming();
      reset();
      state.ResumeTiming();
    }
    qz::QsoEntry e = source.entry();
    e.dupe = qz::DupeCheck(log, e.call, e.band, e.mode, true).dupe;
    e.newMult = !e.dupe && qz::NewMult(log, e.iota, e.band, e.mode);
    qz::LoggedQso logged = qz::LogQso(log, e, bench::kOwn);
    clock += 1;
    qz::ContestHeader header = time.rewriteHeader(kToday, clock, log.nextQso);
    if (file.appendQso(logged.record, header, error) != qz::ContestFile::QsoWrite::Done) {
      state.SkipWithError(("write failed: " + error).c_str());
      break;
    }
    if (share) {
      share->qsoWritten(log.count(), logged.record);
      share->headerWritten(qz::formatHeader(header));
    }
    // The hand-over to the line, which the logger makes once the commit is
    // over, is timed on its own (BM_HandOver); both variants pause alike.
    state.PauseTiming();
    if (share) share->flush();
    state.ResumeTiming();
  }
}

void BM_CommitSharingOff(benchmark::State& state) { commits(state, false); }
void BM_CommitSharingOn(benchmark::State& state) { commits(state, true); }
BENCHMARK(BM_CommitSharingOff)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);
BENCHMARK(BM_CommitSharingOn)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);
BENCHMARK(BM_CommitSharingOff)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);
BENCHMARK(BM_CommitSharingOn)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);

// The hand-over after a commit: one QSO and the head encoded and queued for
// the line's thread.
void BM_HandOver(benchmark::State& state) {
  if (!server().server) {
    state.SkipWithError("nats-server could not be started (Debian's nats-server)");
    return;
  }
  auto a = station("HANDOVER", 'A', server().dir / "hand");
  until(*a, [&] { return a->online(); });
  const qz::ContestLog log = bench::buildLog(1000);
  int n = 0;
  for (auto _ : state) {
    ++n;
    a->qsoWritten(n, log.record((n - 1) % 1000 + 1));
    a->headerWritten(qz::formatHeader(qz::ContestHeader{0, n}));
    a->flush();
  }
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// From the hand-over at A to the QSO received at B (B waiting on the line as
// the logger's key wait does), one QSO at a time.
void BM_CommitAtAShownAtB(benchmark::State& state) {
  if (!server().server) {
    state.SkipWithError("nats-server could not be started (Debian's nats-server)");
    return;
  }
  auto a = station("LATENCY", 'A', server().dir / "latA");
  auto b = station("LATENCY", 'B', server().dir / "latB");
  a->start(head());
  b->start(head());
  until(*a, [&] { return a->online(); });
  until(*b, [&] { return b->online() && b->caughtUp(); });
  bench::EntrySource source(99);
  qz::ContestLog log;
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    qz::QsoEntry e = source.entry();
    const std::string record = qz::LogQso(log, e, bench::kOwn).record;
    const auto t0 = Clock::now();
    a->qsoWritten(++n, record);
    a->flush();
    const bool arrived = until(*b, [&] {
      auto it = b->others().find('A');
      return it != b->others().end() && it->second.count(n) == 1;
    });
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!arrived) {
      state.SkipWithError("a QSO did not arrive within 10 s");
      break;
    }
    state.SetIterationTime(took / 1000);
    ms.push_back(took);
    a->pump();  // its acknowledgement, as A's key wait would take it
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_CommitAtAShownAtB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(500);

// A replacement computer for A: the stream holds A's 11,000 QSOs (and the
// head); an empty folder gets them back, with B's mirror, and merges the log.
void BM_CatchUpOf11000(benchmark::State& state) {
  if (!server().server) {
    state.SkipWithError("nats-server could not be started (Debian's nats-server)");
    return;
  }
  const qz::ContestLog full = bench::buildLog(qz::kQsoLimit);
  std::vector<std::string> lines = head();
  for (int q = 1; q <= full.count(); ++q) lines.push_back(full.record(q));
  {
    auto a = station("CATCHUP", 'A', server().dir / "catchA");
    a->start(lines);
    if (!until(
            *a, [&] { return a->online() && a->toSend() == 0; }, 120)) {
      state.SkipWithError("the 11,000 QSOs were not all acknowledged");
      return;
    }
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = server().dir / ("replace" + std::to_string(++run));
    state.ResumeTiming();
    auto r = station("CATCHUP", 'A', folder);
    r->settle(30);
    if (!r->caughtUp() || static_cast<int>(r->ownInStream().size()) != qz::kQsoLimit) {
      state.SkipWithError("the replacement did not get every QSO back");
      break;
    }
    std::vector<std::string> records;
    for (const auto& [n, rec] : r->ownInStream()) records.push_back(rec);
    qz::ContestLog log;
    qz::LoadRecords(log, records);
    benchmark::DoNotOptimize(log.totals.qsos);
  }
}
BENCHMARK(BM_CatchUpOf11000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The log in memory made again from every station's records, as a late
// arrival makes it: 11,000 QSOs of two stations merged in time order, scored
// from scratch and indexed.
void BM_MergeOf11000(benchmark::State& state) {
  const qz::ContestLog a = bench::buildLog(qz::kQsoLimit / 2, 1),
                       b = bench::buildLog(qz::kQsoLimit / 2, 2);
  qz::StationRecords stations;
  for (int q = 1; q <= a.count(); ++q) stations['A'][q] = a.record(q);
  for (int q = 1; q <= b.count(); ++q) stations['B'][q] = b.record(q);
  qz::RescoreRules rules;
  rules.own = bench::kOwn;
  rules.countryKeyOf = [](const std::string&) { return std::string("EU:G"); };
  for (auto _ : state) {
    std::vector<qz::MergedQso> merged = qz::MergeStations(stations);
    qz::ScoreMerged(merged, rules);
    std::vector<std::string> records;
    for (qz::MergedQso& q : merged) records.push_back(std::move(q.record));
    qz::ContestLog log;
    qz::LoadRecords(log, records);
    benchmark::DoNotOptimize(log.totals.points);
  }
}
BENCHMARK(BM_MergeOf11000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
