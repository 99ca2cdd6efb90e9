// The real logger in a real terminal editing earlier QSOs: a dupe freed by
// renaming the QSO it duplicated, checked byte by byte and on the next start;
// a hard kill in the middle of a run of edits; and an edit killed at each of
// its system calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "core/contest_file.h"
#include "core/edit_journal.h"
#include "end_to_end/logger_in_tmux.h"
#include "scoring/log_load.h"
#include "scoring/log_record.h"
#include "support/log_consistency.h"
#include "support/test_host.h"

namespace qz {
namespace {

void leave(test::LoggerInTmux& logger) {
  test::TmuxSession& tmux = logger.tmux();
  tmux.sendText("end\r");
  ASSERT_TRUE(tmux.waitFor("END OF THE RUN", 30)) << tmux.pane();
  tmux.sendText(" ");
  for (int i = 0; i < 100 && tmux.alive(); ++i) usleep(100'000);
  EXPECT_FALSE(tmux.alive());
}

TEST(EditModeInTmux, RenamingTheFirstOfTwoDupesIsOnDiskAndLoadsAgain) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  {
    test::LoggerInTmux logger(dir.path(), "edits");
    ASSERT_TRUE(logger.started());
    std::string failedAt;
    ASSERT_TRUE(logger.createContest("g4xyz", "Edit Test", true, failedAt)) << failedAt;
    test::TmuxSession& tmux = logger.tmux();
    tmux.sendText("ea8zz\r1\r4\r");  // AF004, a new multiplier
    ASSERT_TRUE(logger.waitForEntry(2)) << tmux.pane();
    tmux.sendText("ea8zz\r2\r\r");  // the same station again: a dupe
    ASSERT_TRUE(logger.waitForEntry(3)) << tmux.pane();
    tmux.sendText("g3abc\r3\r5\r");  // the own country on EU005
    ASSERT_TRUE(logger.waitForEntry(4)) << tmux.pane();
    EXPECT_NE(tmux.pane().find("Score:      34"), std::string::npos) << tmux.pane();

    tmux.sendText("1\r");
    ASSERT_TRUE(logger.waitForText(25, 2, "Editing QSO  1 ")) << tmux.pane();
    tmux.sendKeys({"BSpace", "BSpace"});
    tmux.sendText("xx\r");
    ASSERT_TRUE(logger.waitForText(25, 2, std::string(20, ' '))) << tmux.pane();
    // (15 + 15 + 2) points times 2 multipliers: the freed dupe scores again.
    ASSERT_TRUE(tmux.waitFor("Score:      64")) << tmux.pane();
    leave(logger);
  }

  std::string file = dir.read("EDITS.ALL");
  ASSERT_EQ(file.size(), 15u * kRecordBytes);
  auto record = [&](int n) {
    return file.substr(static_cast<size_t>(11 + n) * kRecordBytes, kRecordLength);
  };
  const std::string heads[] = {"03EA8XX       ", "03EA8ZZ       ", "03G3ABC       "};
  const std::string tails[] = {"5995990001AF004   M 0001  15", "5995990002AF004     0002  15",
                               "5995990003EU005   M 0003  02"};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(record(n).substr(0, 14), heads[n - 1]) << n;
    EXPECT_EQ(record(n).substr(26), tails[n - 1]) << n;
    EXPECT_EQ(file.substr(static_cast<size_t>(12 + n) * kRecordBytes - 2, 2), "\r\n") << n;
  }
  EXPECT_EQ(parseHeader(file.substr(0, kRecordLength)).qsoCount, 3);

  // The next start loads the totals as the edit left them.
  test::LoggerInTmux again(dir.path(), "edits");
  ASSERT_TRUE(again.started());
  std::string failedAt;
  ASSERT_TRUE(again.openContest(4, failedAt)) << failedAt;
  EXPECT_NE(again.tmux().pane().find("Score:      64"), std::string::npos) << again.tmux().pane();
  leave(again);
}

// Band moves typed ahead, each rewriting records in place, and the logger
// killed at a random moment among them: the file keeps its length and every
// record whole, and it loads.
TEST(EditModeInTmux, KilledDuringARunOfEditsLeavesWholeRecords) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::LoggerInTmux logger(dir.path(), "killed");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Kill Test", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();
  // A station worked before has its reference preset; a new one its continent.
  const char* calls[] = {"ea8zz", "ea8zz/p", "g3abc", "ea8ab", "g3abc", "ea8zz"};
  const char* islands[] = {"4", "", "4", "4", "", ""};
  for (int n = 1; n <= 6; ++n) {
    tmux.sendText(std::string(calls[n - 1]) + "\r" + std::to_string(n) + "\r" + islands[n - 1] +
                  "\r");
    ASSERT_TRUE(logger.waitForEntry(n + 1)) << tmux.pane();
  }
  const std::string before = dir.read("KILLED.ALL");

  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  const int killAfter = 20 + static_cast<int>(random() % 40);
  for (int i = 0; i < killAfter; ++i) {
    tmux.sendText(std::to_string(1 + i % 6) + "\r");
    tmux.sendKeys({i % 3 == 0 ? "F1" : "F2", "M-y"});
  }
  // The kill comes once the first moves are on disk, while later ones are
  // still being typed and written.
  bool moved = false;
  for (int i = 0; i < 600 && !moved; ++i) {
    moved = dir.read("KILLED.ALL") != before;
    if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(moved) << "no move reached the file";
  std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
  ASSERT_TRUE(logger.kill());

  // A QSO moved five times is back on its band, so the file after the kill
  // may equal the one before when every move was made; each record is whole.
  const std::string after = dir.read("KILLED.ALL");
  ASSERT_EQ(after.size(), before.size());
  for (size_t line = 0; line < after.size() / kRecordBytes; ++line) {
    const std::string r = after.substr(line * kRecordBytes, kRecordBytes);
    EXPECT_EQ(r.substr(kRecordLength), "\r\n") << "line " << line + 1;
    EXPECT_EQ(r.find_first_of("\r\n"), static_cast<size_t>(kRecordLength)) << "line " << line + 1;
    if (line >= 12) {
      // Only the band and the flags move; calls, serials and numbers stay.
      const std::string was = before.substr(line * kRecordBytes, kRecordBytes);
      EXPECT_EQ(r.substr(0, 1) + r.substr(2, 40), was.substr(0, 1) + was.substr(2, 40));
      EXPECT_EQ(r.substr(46, 4), was.substr(46, 4));
    }
  }
  test::TestHost host;
  ContestLog log;
  LoadResult loaded = LoadContestFile(log, (dir.path() / "KILLED.ALL").string(), host);
  EXPECT_TRUE(loaded.ok());
  EXPECT_EQ(log.count(), 6);
}

// G4YUL worked twice (the second a dupe), then G4YUM, after a new island:
// renaming QSO 2 to G4YUM changes three records, as QSO 3 is no longer a
// dupe and QSO 4 becomes one.
std::string fourQsos() {
  std::string bytes = formatHeader(ContestHeader{}) + "\r\n";
  for (const char* text : {"G4XYZ", "Kill Test", "", "", "", "", "", "CW", "EU005", "", "S"}) {
    std::string l = text;
    l.resize(kRecordLength, ' ');
    bytes += l + "\r\n";
  }
  struct Q {
    const char* call;
    const char* iota;
    int points;
    bool dupe, mult;
  } qsos[] = {{"EA8ZZ", "AF004", 15, false, true},
              {"G4YUL", "", 2, false, false},
              {"G4YUL", "", 2, true, false},
              {"G4YUM", "", 2, false, false}};
  int n = 0;
  for (const Q& q : qsos) {
    QsoEntry e;
    e.call = q.call;
    e.band = 3;
    e.date = "220726";
    e.time = "120000";
    e.rstSent = e.rstRcvd = "599";
    e.serial = "0001";
    e.iota = q.iota;
    bytes += BuildQsoRecord(e, ++n, q.points, q.dupe, q.mult) + "\r\n";
  }
  return bytes;
}

bool straceAvailable() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// strace attached to the running logger from the moment it is made, with
// the options given; it ends with the logger.
class Tracer {
 public:
  Tracer(pid_t traced, const std::vector<std::string>& options) : traced_(traced) {
    std::vector<std::string> args{"strace", "-p", std::to_string(traced)};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int quiet = ::open("/dev/null", O_WRONLY);  // its "attached" notes
      if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
      ::execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Tracer() {
    for (int i = 0; i < 100 && !ended(); ++i) usleep(100'000);
    if (!ended()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits until the logger is traced.
  bool attached() const {
    for (int i = 0; i < 200; ++i) {
      std::ifstream status("/proc/" + std::to_string(traced_) + "/status");
      std::string line;
      while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0 && std::atoi(line.c_str() + 10) != 0) return true;
      usleep(50'000);
    }
    return false;
  }

 private:
  bool ended() {
    if (done_) return true;
    done_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return done_;
  }
  pid_t traced_ = 0, pid_ = -1;
  bool done_ = false;
};

// A system call of the edit at which the logger is killed: its name and its
// count among the calls of that name since strace was attached.
struct KillPoint {
  std::string call;
  int when = 0;
};

// The edit's writes and syncs in the trace, from the journal's write to its
// removal, and the first write after it (the header at END).
std::vector<KillPoint> editCalls(const std::string& trace) {
  std::vector<KillPoint> points;
  std::map<std::string, int> seen;
  std::istringstream lines(trace);
  std::string line;
  bool inEdit = false, removed = false;
  while (std::getline(lines, line)) {
    line.erase(0, line.find_first_not_of("0123456789 "));  // the process number
    const std::string call = line.substr(0, line.find('('));
    const int when = ++seen[call];
    const bool journal = line.find(".JNL") != std::string::npos;
    inEdit = inEdit || (call == "pwrite64" && journal);
    if (!inEdit) continue;
    if (removed) {
      if (call != "pwrite64") continue;
      points.push_back({call, when});
      break;
    }
    if (call == "pwrite64" || call == "fdatasync") points.push_back({call, when});
    if ((call == "unlink" || call == "unlinkat") && journal) {
      points.push_back({call, when});
      removed = true;
    }
  }
  return points;
}

// The edit typed into the real logger under strace, killed with SIGKILL at
// each of its writes and syncs in turn (the journal's, every record's, the
// removal of the journal, the first write after it): the next start finds
// the file as it was before the edit or as the whole edit left it, and a
// scoring of the whole log from scratch agrees with its flags and points.
TEST(EditModeInTmux, AnEditKilledAtEachOfItsWritesIsWholeOrAbsent) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!straceAvailable()) GTEST_SKIP() << "strace is not installed";
  const std::string before = fourQsos();
  auto typeTheEdit = [](test::LoggerInTmux& logger) {
    logger.tmux().sendText("2\r");
    ASSERT_TRUE(logger.waitForText(25, 2, "Editing QSO  2 ")) << logger.tmux().pane();
    logger.tmux().sendKeys({"BSpace"});  // G4YUL becomes G4YUM
    logger.tmux().sendText("M\r");
  };

  // Traced once without a kill: the edit's calls, and the file after it.
  std::vector<KillPoint> points;
  std::string after;
  {
    test::TempDir dir;
    dir.write("KILL.ALL", before);
    test::LoggerInTmux logger(dir.path(), "kill");
    ASSERT_TRUE(logger.started());
    std::string failedAt;
    ASSERT_TRUE(logger.openContest(5, failedAt)) << failedAt;
    {
      Tracer tracer(logger.pid(), {"-y", "-o", (dir.path() / "trace.txt").string(), "-e",
                                   "trace=pwrite64,fdatasync,unlink,unlinkat"});
      if (!tracer.attached()) GTEST_SKIP() << "strace cannot trace a running program here";
      typeTheEdit(logger);
      ASSERT_TRUE(logger.waitForText(25, 2, std::string(20, ' '))) << logger.tmux().pane();
      leave(logger);
    }
    after = dir.read("KILL.ALL");
    points = editCalls(dir.read("trace.txt"));
  }
  ASSERT_NE(after.substr(56), before.substr(56));
  // The journal's write and sync, three records, their sync, the removal, the header.
  ASSERT_GE(points.size(), 7u);

  const OwnStation own{"G4XYZ", "EU005", "EU:G"};
  auto countryKey = [](const std::string& call) {
    return call.rfind("EA8", 0) == 0 ? std::string("AF:EA8") : std::string("EU:G");
  };
  bool startedAgain = false;
  for (const KillPoint& point : points) {
    const std::string at = point.call + " number " + std::to_string(point.when);
    SCOPED_TRACE("killed at " + at);
    test::TempDir dir;
    dir.write("KILL.ALL", before);
    {
      test::LoggerInTmux logger(dir.path(), "kill");
      ASSERT_TRUE(logger.started());
      std::string failedAt;
      ASSERT_TRUE(logger.openContest(5, failedAt)) << failedAt;
      Tracer tracer(logger.pid(), {"-o", "/dev/null", "-e", "trace=" + point.call, "-e",
                                   "inject=" + point.call +
                                       ":signal=SIGKILL:when=" + std::to_string(point.when)});
      ASSERT_TRUE(tracer.attached());
      typeTheEdit(logger);
      logger.tmux().sendText("end\r");
      for (int i = 0; i < 300 && logger.tmux().alive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_FALSE(logger.tmux().alive()) << logger.tmux().pane();
    }
    const bool cutShort = std::filesystem::exists(dir.path() / "KILL.JNL");
    if (cutShort && !startedAgain) {
      // The logger's own start finishes the edit from its journal.
      startedAgain = true;
      test::LoggerInTmux logger(dir.path(), "kill");
      ASSERT_TRUE(logger.started());
      std::string failedAt;
      ASSERT_TRUE(logger.openContest(5, failedAt)) << failedAt;
      leave(logger);
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "KILL.JNL"));
    }
    std::string error;
    EXPECT_NE(settleEditJournal((dir.path() / "KILL.ALL").string(), error), JournalFound::Failed)
        << error;
    const std::string bytes = dir.read("KILL.ALL");
    EXPECT_TRUE(bytes.substr(56) == before.substr(56) || bytes.substr(56) == after.substr(56));
    auto lines = readLines((dir.path() / "KILL.ALL").string());
    ASSERT_TRUE(lines);
    EXPECT_TRUE(test::scoredAsFromScratch(test::loadedFrom(*lines), own, countryKey));
    if (HasFailure()) return;
  }
  // A kill between the journal and the last record left one to finish.
  EXPECT_TRUE(startedAgain);
}

// The disk stops taking writes under the running logger (strace makes every
// positioned write, opening and renaming fail as a read-only file system):
// an edit is given up with Esc and the QSO shows what the file holds; END
// is ended without its writes, and the run says what was not saved on its
// standard error, which it writes only with a failing exit status.
TEST(EditModeInTmux, ADiskThatStopsWritingLeavesTheEditAndEndsTheRun) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!straceAvailable()) GTEST_SKIP() << "strace is not installed";
  test::TempDir dir;
  const std::string before = fourQsos();
  dir.write("RO.ALL", before);
  test::LoggerInTmux logger(dir.path(), "ro", "err.txt");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.openContest(5, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();
  Tracer tracer(logger.pid(), {"-o", "/dev/null", "-e", "trace=pwrite64,openat,rename", "-e",
                               "inject=pwrite64,openat,rename:error=EROFS"});
  if (!tracer.attached()) GTEST_SKIP() << "strace cannot trace a running program here";

  tmux.sendText("2\r");
  ASSERT_TRUE(logger.waitForText(25, 2, "Editing QSO  2 ")) << tmux.pane();
  tmux.sendKeys({"BSpace"});
  tmux.sendText("M\r");
  ASSERT_TRUE(logger.waitForText(25, 2,
                                 " Cannot write RO.ALL: Read-only file system - R to retry, "
                                 "Esc to go back"))
      << tmux.pane();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(logger.waitForText(25, 2, "Edit not written - QSO 2 is as the file holds it"))
      << tmux.pane();
  EXPECT_NE(tmux.pane().find("002  G4YUL"), std::string::npos) << tmux.pane();

  tmux.sendText("end\r");
  ASSERT_TRUE(logger.waitForText(
      25, 2, " Cannot write RO.ALL: Read-only file system - R to retry, Esc to end"))
      << tmux.pane();
  tmux.sendKeys({"Escape"});
  for (int i = 0; i < 300 && tmux.alive(); ++i) {
    tmux.sendText(" ");  // the end message, where it can be read
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(tmux.alive()) << tmux.pane();
  EXPECT_EQ(dir.read("RO.ALL"), before);
  const std::string err = dir.read("err.txt");
  EXPECT_NE(err.find("Not saved - every QSO is in RO.ALL:"), std::string::npos) << err;
  EXPECT_NE(err.find("its first line (the QSO count and the operating time)"), std::string::npos)
      << err;
  EXPECT_NE(err.find("QZCONFIG.TXT (the settings and the CW messages)"), std::string::npos) << err;
}

}  // namespace
}  // namespace qz
