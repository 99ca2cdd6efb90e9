// Stations logging one entry through a real log server started by the test:
// the logging core of each station in this process (its own folder, its own
// contest file), with the real client.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "core/contest_file.h"
#include "logger/edit_mode.h"
#include "logger/logging_screen.h"
#include "logger/shared_session.h"
#include "scoring/rescore.h"
#include "support/faulty_files.h"
#include "support/flaky_proxy.h"
#include "support/log_consistency.h"
#include "support/nats_server.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using test::NatsServer;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string countryKeyOf(const std::string& call) {
  return call.rfind("DL", 0) == 0 ? "EU:DL" : "EU:G";
}

// One station: the state the logging loop keeps, over a contest file of its own.
struct Station {
  Station(char letter, const fs::path& folder, const std::string& server)
      : letter(letter), dir(folder), server(server) {
    fs::create_directories(dir);
    path = (dir / "IOTA.ALL").string();
    std::string error;
    if (!fs::exists(path)) {
      EXPECT_TRUE(ContestFile::create(path, "V1.00", error)) << error;
    }
    run.contest = "IOTA";
    run.band = 3;
    run.modeIndex = 1;
    run.modeDigit = '0';
    run.modeText = "CW";
    run.realTime = false;
    run.logDate = "22-07-26";
    ctx.own = {"M0ZZZ", "", "EU:ZZ"};
    ctx.lookupCountry = [](const std::string& call) {
      CountryFound c;
      c.number = 1;
      c.key = countryKeyOf(call);
      return c;
    };
    ctx.soundOn = false;
  }
  ~Station() { stop(); }

  // The loop's start: the file loaded, then the sharing started.
  bool start(double wait = 5) {
    std::string error;
    EXPECT_TRUE(file.open(path, error)) << error;
    LoadContestFile(log, path, host);
    share = OpenShareSession(server, letter, "IOTA", path);
    return StartSharing(ctx, *share, wait);
  }
  void stop() {
    StopSharing(ctx);
    share.reset();
    file.close();
  }

  // A QSO typed and committed as the loop does it: dupe check, new multiplier, commit.
  void logQso(const std::string& call, const std::string& iota, int hour, int minute,
              int band = 3) {
    run.band = band;
    EntryState& e = ctx.entry;
    e = EntryState{};
    e.call = call;
    e.rstSent = e.rstRcvd = "599";
    e.serial = "0001";
    e.iota = iota;
    e.countryKey = countryKeyOf(call);
    e.hour = (hour < 10 ? "0" : "") + std::to_string(hour);
    e.minute = (minute < 10 ? "0" : "") + std::to_string(minute);
    e.dupe = DupeCheck(log, call, band, 1, true).dupe;
    e.newMult = !e.dupe && NewMult(log, iota, band, 1);
    ASSERT_TRUE(CommitQso(ctx));
  }

  // The loop waiting in the callsign field: what came is merged.
  void poll() {
    ctx.clock.inCallField = true;
    SharePoll(ctx);
    ctx.clock.inCallField = false;
  }

  std::vector<std::string> fileLines() const { return *readLines(path); }
  int ownQsos() const { return static_cast<int>(fileLines().size()) - (kFirstQsoLine - 1); }

  char letter;
  fs::path dir;
  std::string server, path;
  test::HookHost host;
  FieldEditorShared editor;
  int insert = 0;
  RunState run;
  ContestLog log;
  ContestFile file;
  OperatingTime operatingTime{ContestHeader{}};
  WindowSet windows{host, log};
  LoggingContext ctx{host, editor, insert, run, log, file, operatingTime, windows};
  std::unique_ptr<ShareSession> share;
};

std::string row(Station& s, int r) { return s.host.screen().text(r, 1, 80); }

// Polls the stations until the condition holds (at most seconds).
bool eventually(const std::vector<Station*>& stations, const std::function<bool()>& done,
                double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (Station* s : stations) s->poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

RescoreRules rules() {
  RescoreRules r;
  r.own = {"M0ZZZ", "", "EU:ZZ"};
  r.countryKeyOf = countryKeyOf;
  return r;
}

// Every station's log in memory equals the union of the files, scored from scratch.
::testing::AssertionResult holdsTheUnion(const std::vector<Station*>& stations) {
  StationRecords all;
  for (Station* s : stations) all[s->letter] = RecordsOfLines(s->fileLines());
  std::vector<MergedQso> merged = MergeStations(all);
  ScoreMerged(merged, rules());
  for (Station* s : stations) {
    if (s->log.count() != static_cast<int>(merged.size()))
      return ::testing::AssertionFailure()
             << s->letter << " holds " << s->log.count() << " QSOs, not " << merged.size();
    for (size_t i = 0; i < merged.size(); ++i)
      if (s->log.record(static_cast<int>(i) + 1) != merged[i].record)
        return ::testing::AssertionFailure() << s->letter << " differs at " << i + 1;
    auto scored = test::scoredAsFromScratch(s->log, rules().own, countryKeyOf);
    if (!scored) return scored << " at " << s->letter;
  }
  return ::testing::AssertionSuccess();
}

class SharedLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NatsServer::installed())
      GTEST_SKIP() << "nats-server is not installed: no shared-log test";
    server = std::make_unique<NatsServer>(dir.path() / "server");
    if (!server->start()) GTEST_SKIP() << "nats-server could not be started on loopback";
  }
  std::unique_ptr<Station> station(char letter) {
    return std::make_unique<Station>(letter, dir.path() / std::string(1, letter), server->url());
  }
  test::TempDir dir;
  std::unique_ptr<NatsServer> server;
};

TEST_F(SharedLogTest, QsosAndEditsOfOneStationCountAtTheOthers) {
  auto a = station('A'), b = station('B'), c = station('C');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  ASSERT_TRUE(c->start());
  a->logQso("G3AAA", "EU005", 12, 0);
  b->logQso("G3BBB", "EU005", 12, 1);  // the island on the same band: no multiplier for B
  std::vector<Station*> all{a.get(), b.get(), c.get()};
  ASSERT_TRUE(eventually(
      all, [&] { return a->log.count() == 2 && b->log.count() == 2 && c->log.count() == 2; }));
  EXPECT_EQ(fieldOf(b->log.record(1), rec::Mult), "M");
  EXPECT_EQ(fieldOf(b->log.record(2), rec::Mult), " ");
  // B's own file holds its QSO as the entry scores it, under B's own number 1.
  EXPECT_EQ(fieldOf(b->fileLines().back(), rec::QsoNumber), "0001");
  EXPECT_EQ(fieldOf(b->fileLines().back(), rec::Mult), " ");
  // The mirror of A at B, and at C.
  EXPECT_EQ(RecordsOfLines(*readLines((b->dir / "IOTA-A.ALL").string())).at(1),
            a->fileLines().back());
  EXPECT_TRUE(fs::exists(c->dir / "IOTA-B.ALL"));
  // The log window at B marks A's QSO with its letter.
  EXPECT_EQ(ShareStationAt(b->ctx, 1), 'A');
  EXPECT_EQ(ShareStationAt(b->ctx, 2), ' ');

  // A dupe at C of a station A worked; a changed reference at A moves the multiplier.
  c->logQso("G3AAA", "EU005", 12, 2);
  ASSERT_TRUE(eventually(all, [&] { return a->log.count() == 3 && b->log.count() == 3; }));
  EXPECT_EQ(fieldOf(a->log.record(3), rec::Dupe), "D");
  QsoChange change{"G3AAA", "EU011", "599", "599", "0001"};
  // As the edit mode applies it: re-scored, A's records written, the edit sent.
  const std::vector<int> changed = ApplyQsoChange(a->log, rescoreRulesOf(a->ctx), 1, change);
  std::string error;
  ASSERT_TRUE(a->file.writeRecords(ShareOwnRecords(a->ctx, changed), error)) << error;
  ShareEdited(a->ctx, changed);
  ASSERT_TRUE(eventually(all, [&] { return fieldOf(c->log.record(1), rec::Iota) == "EU011"; }));
  EXPECT_TRUE(eventually(all, [&] { return fieldOf(c->log.record(2), rec::Mult) == "M"; }));
  EXPECT_TRUE(holdsTheUnion(all));
}

TEST_F(SharedLogTest, AnotherStationsQsoIsNotEditedHere) {
  auto a = station('A'), b = station('B');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  a->logQso("G3AAA", "EU005", 12, 0);
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] { return b->log.count() == 1; }));
  const std::string before = b->log.record(1);
  EditQso(b->ctx, 1, logkey::EditCentre);
  EXPECT_NE(row(*b, 25).find("QSO logged by station A - edit it at station A"), std::string::npos);
  EXPECT_EQ(b->log.record(1), before);
  EXPECT_EQ(b->ownQsos(), 0);
}

TEST_F(SharedLogTest, AStationAwayFromTheServerCatchesUpBothWays) {
  auto a = station('A'), b = station('B');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  a->logQso("G3AAA", "EU005", 12, 0);
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] { return b->log.count() == 1; }));

  server->stop();
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] { return !a->share->log->online(); }));
  // Both log on: a dupe across the stations and a multiplier both work.
  b->logQso("G3AAA", "EU005", 12, 5);  // a dupe of A's first QSO
  a->logQso("DL1XX", "EU011", 12, 7);
  b->logQso("G4CCC", "EU011", 12, 6);  // B works the island first
  a->poll();
  EXPECT_NE(row(*a, 15).find("shared log offline, 1 QSO to send"), std::string::npos);
  EXPECT_EQ(b->share->log->toSend(), 2);

  ASSERT_TRUE(server->start());
  ASSERT_TRUE(eventually(
      {a.get(), b.get()}, [&] { return a->log.count() == 4 && b->log.count() == 4; }, 20));
  EXPECT_TRUE(eventually({a.get(), b.get()}, [&] {
    return a->share->log->toSend() == 0 && b->share->log->toSend() == 0;
  }));
  EXPECT_TRUE(holdsTheUnion({a.get(), b.get()}));
  EXPECT_EQ(a->log.qsos, b->log.qsos);
  // A's DL1XX came after B's G4CCC on EU011: the multiplier is B's.
  EXPECT_EQ(fieldOf(a->fileLines().back(), rec::Mult), " ");
  EXPECT_EQ(row(*a, 15).find("offline"), std::string::npos);
}

TEST_F(SharedLogTest, ARestartSendsWhatWasNotAcknowledgedOnceAndLosesNothing) {
  auto a = station('A'), b = station('B');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  // As if the station died between its commit and its publish: the QSOs are
  // in its file and nowhere else.
  server->stop();
  a->logQso("G3AAA", "EU005", 12, 0);
  a->logQso("G3BBB", "", 12, 1);
  a->stop();
  fs::remove(a->dir / "IOTA.SHR");  // even the ledger gone
  ASSERT_TRUE(server->start());
  auto again = station('A');
  ASSERT_TRUE(again->start());
  ASSERT_TRUE(eventually(
      {again.get(), b.get()}, [&] { return b->log.count() == 2; }, 20));
  // Started a second time, it sends them again: the server keeps one of each.
  again->stop();
  auto third = station('A');
  ASSERT_TRUE(third->start());
  third->logQso("G3CCC", "", 12, 2);
  ASSERT_TRUE(eventually({third.get(), b.get()}, [&] { return b->log.count() == 3; }));
  EXPECT_EQ(third->log.count(), 3);
  EXPECT_TRUE(holdsTheUnion({third.get(), b.get()}));
}

// The side files fail as a full disk would, half-written first: the QSOs
// stay in memory and in the stations' own files, and nothing goes out that
// the ledger cannot answer for.
TEST_F(SharedLogTest, AMirrorOrLedgerThatCannotBeWrittenLosesAndDoublesNothing) {
  auto a = station('A'), b = station('B');
  test::FaultyFiles files;
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  const std::string mirror = (b->dir / "IOTA-A.ALL").string();
  const std::string mirrorBefore = fileBytes(mirror);
  files.writeFault = {ENOSPC, mirror, -1};
  files.writeRoom = 100;
  a->logQso("G3AAA", "EU005", 12, 0);
  a->logQso("G3BBB", "", 12, 1);
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] { return b->log.count() == 2; }));
  EXPECT_EQ(fileBytes(mirror), mirrorBefore);  // torn writes never reach it
  EXPECT_FALSE(fs::exists(mirror + ".new"));
  EXPECT_EQ(b->ownQsos(), 0);
  // The disk has room again: the mirror is written at B's next turn of the line.
  files.heal();
  b->logQso("G3CCC", "", 12, 2);
  ASSERT_TRUE(eventually({a.get(), b.get()},
                         [&] { return RecordsOfLines(*readLines(mirror)).size() == 2; }));

  // An edit at A whose revision the ledger cannot keep waits for it.
  const std::string ledger = (a->dir / "IOTA.SHR").string();
  files.writeFault = {EIO, ledger, -1};
  files.writeRoom = 10;
  QsoChange change{"G3AAA", "EU011", "599", "599", "0001"};
  const int place = SharePlaceOf(a->ctx, 1);
  const std::vector<int> changed = ApplyQsoChange(a->log, rescoreRulesOf(a->ctx), place, change);
  std::string error;
  ASSERT_TRUE(a->file.writeRecords(ShareOwnRecords(a->ctx, changed), error)) << error;
  ShareEdited(a->ctx, changed);
  EXPECT_FALSE(eventually(
      {a.get(), b.get()}, [&] { return fieldOf(b->log.record(1), rec::Iota) == "EU011"; }, 1));
  EXPECT_EQ(a->share->log->toSend(), 1);
  EXPECT_EQ(fieldOf(a->fileLines()[kFirstQsoLine - 1], rec::Iota), "EU011");
  files.heal();
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] {
    return fieldOf(b->log.record(1), rec::Iota) == "EU011" && a->share->log->toSend() == 0;
  }));

  // Started again, with the server away: each station still knows every QSO, once.
  a->stop();
  b->stop();
  server->stop();
  auto a2 = station('A'), b2 = station('B');
  ASSERT_TRUE(a2->start(1));
  ASSERT_TRUE(b2->start(1));
  EXPECT_EQ(b2->log.count(), 3);
  EXPECT_EQ(a2->log.count(), 3);
  EXPECT_TRUE(holdsTheUnion({a2.get(), b2.get()}));
  EXPECT_EQ(a2->share->log->toSend(), 0);
}

TEST_F(SharedLogTest, AReplacementComputerGetsItsFileBackByteForByte) {
  auto a = station('A'), b = station('B');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  a->logQso("G3AAA", "EU005", 12, 0);
  b->logQso("G3BBB", "EU011", 12, 1);
  a->logQso("G3CCC", "", 12, 2);
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] {
    return b->log.count() == 3 && a->share->log->toSend() == 0 && a->log.count() == 3;
  }));
  const std::string bytes = fileBytes(a->path);
  a->stop();
  fs::remove_all(a->dir);
  a.reset();

  auto replacement = station('A');
  ASSERT_TRUE(replacement->start());
  EXPECT_EQ(fileBytes(replacement->path), bytes);
  EXPECT_TRUE(fs::exists(replacement->dir / "IOTA-B.ALL"));
  EXPECT_EQ(replacement->log.count(), 3);
  EXPECT_EQ(replacement->log.nextQso, 3);  // it logs on from A's next number
  replacement->logQso("G3DDD", "", 12, 3);
  EXPECT_EQ(fieldOf(replacement->fileLines().back(), rec::QsoNumber), "0003");
}

TEST_F(SharedLogTest, AReplacementStartedAwayFromTheServerOverwritesNothing) {
  auto a = station('A'), b = station('B');
  ASSERT_TRUE(a->start());
  ASSERT_TRUE(b->start());
  a->logQso("G3AAA", "EU005", 12, 0);
  ASSERT_TRUE(eventually({a.get(), b.get()}, [&] { return b->log.count() == 1; }));
  const std::string original = b->log.record(1);
  a->stop();
  fs::remove_all(a->dir);
  a.reset();

  server->stop();
  auto replacement = station('A');
  ASSERT_TRUE(replacement->start(1));
  replacement->logQso("G4ZZZ", "", 13, 0);  // its own QSO 1, not the stream's
  ASSERT_TRUE(server->start());
  EXPECT_TRUE(eventually(
      {replacement.get(), b.get()},
      [&] { return row(*replacement, 15).find("shared log off") != std::string::npos; }, 20))
      << row(*replacement, 15);
  b->poll();
  EXPECT_EQ(b->log.record(1), original);
  EXPECT_EQ(b->log.count(), 1);
}

TEST_F(SharedLogTest, ASecondStationWithTheSameLetterIsRefused) {
  auto a = station('A');
  ASSERT_TRUE(a->start());
  Station twin('A', dir.path() / "twin", server->url());
  EXPECT_FALSE(twin.start());
  EXPECT_NE(row(twin, 25).find("Station A is already logging this contest"), std::string::npos);
}

TEST_F(SharedLogTest, AServerThatAnswersGarbageOrCutsTheLineLosesNothing) {
  const fs::path home = dir.path() / "A";
  {
    test::FlakyProxy garbage(0, 7);
    Station a('A', home, "nats://127.0.0.1:" + std::to_string(garbage.port()));
    ASSERT_TRUE(a.start(1));
    for (int i = 0; i < 5; ++i) {
      a.logQso("G" + std::to_string(i) + "AA", "", 12, i);
      a.poll();
    }
    EXPECT_EQ(a.ownQsos(), 5);
    EXPECT_EQ(a.share->log->toSend(), 5);
    EXPECT_GT(garbage.connections(), 0);
  }
  // Then the real server behind a line cut after a few thousand bytes, again and again.
  test::FlakyProxy flaky(server->port(), 11);
  Station a('A', home, "nats://127.0.0.1:" + std::to_string(flaky.port()));
  auto b = station('B');
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b->start());
  for (int i = 5; i < 30; ++i) {
    a.logQso("G" + std::to_string(i) + "AA", i % 3 ? "" : "EU005", 12, i);
    a.poll();
    b->poll();
  }
  EXPECT_EQ(a.ownQsos(), 30);
  ASSERT_TRUE(eventually(
      {&a, b.get()}, [&] { return b->log.count() == 30; }, 60))
      << b->log.count() << " QSOs at B";
  EXPECT_TRUE(eventually(
      {&a, b.get()}, [&] { return a.share->log->toSend() == 0; }, 30));
  EXPECT_TRUE(holdsTheUnion({&a, b.get()}));
  EXPECT_GT(flaky.connections(), 1);
}

TEST(SharedLogCluster, AStationCarriesOnThroughAnotherServerAndTheLostOneCatchesUp) {
  if (!NatsServer::installed()) GTEST_SKIP() << "nats-server is not installed: no cluster test";
  test::TempDir dir;
  const std::vector<int> routes = {test::freeLoopbackPort(), test::freeLoopbackPort(),
                                   test::freeLoopbackPort()};
  std::vector<std::unique_ptr<NatsServer>> servers;
  for (int i = 0; i < 3; ++i) {
    std::vector<int> others;
    for (int j = 0; j < 3; ++j)
      if (j != i) others.push_back(routes[static_cast<size_t>(j)]);
    servers.push_back(std::make_unique<NatsServer>(dir.path() / ("s" + std::to_string(i + 1)),
                                                   "qz" + std::to_string(i + 1),
                                                   routes[static_cast<size_t>(i)], others));
  }
  for (auto& s : servers)
    if (!s->start()) GTEST_SKIP() << "a cluster of nats-servers could not be started on loopback";
  // A through the first server, B through the second.
  Station a('A', dir.path() / "A", servers[0]->url()), b('B', dir.path() / "B", servers[1]->url());
  ASSERT_TRUE(a.start(30));  // the cluster elects its leader first
  ASSERT_TRUE(b.start(30));
  a.logQso("G3AAA", "EU005", 12, 0);
  b.logQso("G3BBB", "EU005", 12, 1);
  ASSERT_TRUE(eventually(
      {&a, &b}, [&] { return a.log.count() == 2 && b.log.count() == 2; }, 30));

  servers[0]->kill9();
  for (int i = 2; i < 6; ++i) {
    a.logQso("G" + std::to_string(i) + "AA", "", 12, i * 2);
    b.logQso("G" + std::to_string(i) + "BB", "", 12, i * 2 + 1);
  }
  ASSERT_TRUE(eventually(
      {&a, &b}, [&] { return a.log.count() == 10 && b.log.count() == 10; }, 60))
      << a.log.count() << " at A, " << b.log.count() << " at B";
  EXPECT_TRUE(holdsTheUnion({&a, &b}));

  // The server comes back and catches up: a station that reaches only it
  // gets the whole log.
  ASSERT_TRUE(servers[0]->start());
  Station c('C', dir.path() / "C", servers[0]->url());
  ASSERT_TRUE(c.start(30));
  EXPECT_TRUE(eventually(
      {&a, &b, &c}, [&] { return c.log.count() == 10; }, 60))
      << c.log.count();
  EXPECT_EQ(c.log.qsos, a.log.qsos);
}

}  // namespace
}  // namespace qz
