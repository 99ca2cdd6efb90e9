// Damaged and odd contest files through both programs: the logger's start-up
// and load, the post-contest program's load and its batch mode, in process
// and as the real programs. Both take a file or both refuse it, an edge
// (line ends, end mark) with the same message, and a refused file is left
// byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "checker/batch_mode.h"
#include "checker/check_log.h"
#include "core/contest_file.h"
#include "logger/logging_screen_session.h"
#include "logger/startup.h"
#include "logger/startup_parts.h"
#include "scoring/log_load.h"
#include "support/test_host.h"
#include "support/tmux_session.h"

namespace qz {
namespace {

std::string line54(std::string text) {
  text.resize(kRecordLength, ' ');
  return text + "\r\n";
}

std::string qsoLine(const std::string& call, int number) {
  std::string r(kRecordLength, ' ');
  r.replace(0, 2, "03");
  r.replace(2, call.size(), call);
  r.replace(14, 18, "250726120000599599");
  r.replace(32, 4, "0001");
  char n[8];
  std::snprintf(n, sizeof n, "%04d", number % 10000);
  r.replace(46, 4, n);
  r.replace(52, 2, "05");
  return r + "\r\n";
}

// A whole contest: header, station lines (CW, single operator), three QSOs.
std::string wholeFile() {
  ContestHeader h;
  h.qsoCount = 3;
  std::string bytes = line54(formatHeader(h)) + line54("G3ABC") + line54("Fred");
  for (int i = 0; i < 5; ++i) bytes += line54("");
  bytes += line54("CW") + line54("") + line54("") + line54("S");
  return bytes + qsoLine("DL1AA", 1) + qsoLine("EI3KQ", 2) + qsoLine("K1ABC", 3);
}

std::string stripped(const std::string& bytes) {
  std::string out, line;
  std::istringstream in(bytes);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

std::string lfOnly(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\r') out += c;
  return out;
}

// Stands where the logging screen goes: counts that start-up got there.
struct ReachedLogging : LoggingScreen {
  LoggingExit run(LoggerSession& session) override {
    ++runs;
    qsos = session.log.count();
    return LoggingExit::End;
  }
  int runs = 0;
  int qsos = 0;
};

bool screenShows(const Screen& s, const std::string& text) {
  for (int row = 1; row <= kRows; ++row)
    if (s.rowText(row).find(text) != std::string::npos) return true;
  return false;
}

// The logger on the test host: the station form as it stands, 20 m, the
// presets, then the logging screen; the exit status.
int runLogger(test::TestHost& host, ReachedLogging& screen) {
  host.type("\r\r\r\r\r\r\r\r\r\r");
  host.type("20\r\r\r\r\r\r");  // band, CW port, rig port, keyer, report style, real time
  host.type(" ");  // the end message
  return RunLogger(host, "bad", StandardStartupParts(), screen);
}

// The real post-contest program in batch mode in dir; its exit status and
// what it wrote to standard error.
int runQzicheckBinary(const std::filesystem::path& dir, std::string& err) {
  const std::string command = "cd '" + dir.string() + "' && '" + QZ_QZICHECK_BINARY +
                              "' BAD --write log >/dev/null 2>err.txt";
  int status = std::system(command.c_str());
  std::ifstream in(dir / "err.txt");
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Damaged {
  const char* name;
  std::string bytes;  // empty with directory set: BAD.ALL is a folder
  // The message both programs give; for a QSO line of the wrong length each
  // program has its own, the logger's then given here and the checker's next.
  std::string message;
  std::string checkerMessage = "";
  bool directory = false;
};

std::vector<Damaged> damagedFiles() {
  const std::string good = wholeFile();
  std::string bareCr = good;
  bareCr[13 * 56 + 20] = '\r';
  return {
      {"stripped blanks", stripped(good), "BAD.ALL: line 2 is 5 characters, not 54"},
      {"LF-only", lfOnly(good), "BAD.ALL: line 1 ends in LF, not CR LF"},
      {"cut header", good.substr(0, 30), "BAD.ALL: line 1 is 30 characters, not 54"},
      {"cut station lines", good.substr(0, 6 * 56), "BAD.ALL: the file ends before line 7"},
      {"cut inside a station line", good.substr(0, 6 * 56 + 12),
       "BAD.ALL: line 7 is 12 characters, not 54"},
      {"bare CR inside a line", bareCr, "BAD.ALL: line 14 has a CR inside it"},
      {"LF-only QSO line", good.substr(0, 14 * 56 - 2) + "\n" + good.substr(14 * 56),
       "BAD.ALL: line 14 ends in LF, not CR LF"},
      {"last QSO line cut short", good.substr(0, good.size() - 20),
       " Error loading QSO 3    Length is 36 - it should be 54 ",
       " Error loading QSO 3    Length should be 54 "},
      {"empty", "", "This is not an QZI contest file"},
      {"one line of garbage", "garbage\r\n", "This is not an QZI contest file"},
      {"a directory", "", "Cannot read BAD.ALL - Is a directory", "", true},
  };
}

TEST(DamagedContestFile, BothProgramsRefuseWithTheSameMessageAndLeaveTheFile) {
  for (const Damaged& c : damagedFiles()) {
    test::TempDir dir;
    if (c.directory) {
      std::filesystem::create_directory(dir.path() / "BAD.ALL");
    } else {
      dir.write("BAD.ALL", c.bytes);
    }
    const std::string checkerMessage = c.checkerMessage.empty() ? c.message : c.checkerMessage;

    test::TestHost host;
    ReachedLogging screen;
    EXPECT_EQ(runLogger(host, screen), 1) << c.name;
    EXPECT_EQ(screen.runs, 0) << c.name;
    EXPECT_TRUE(screenShows(host.screen(), c.message)) << c.name;

    check::LoadResult r = check::loadContestFile("BAD.ALL");
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(check::loadErrorText(r, "BAD.ALL"), checkerMessage) << c.name;
    std::ostringstream out, err;
    EXPECT_EQ(check::runBatch({"BAD", "--write", "all"}, out, err), 1) << c.name;
    EXPECT_NE(err.str().find(checkerMessage), std::string::npos) << c.name << ": " << err.str();

    std::string binaryErr;
    EXPECT_EQ(runQzicheckBinary(dir.path(), binaryErr), 1) << c.name;
    EXPECT_NE(binaryErr.find(checkerMessage), std::string::npos) << c.name << ": " << binaryErr;

    if (!c.directory) {
      EXPECT_EQ(dir.read("BAD.ALL"), c.bytes) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BAD.LOG")) << c.name;
  }
}

// The real logger refuses the same files at start-up with the same message.
TEST(DamagedContestFile, TheRealLoggerRefusesThemToo) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  for (const Damaged& c : damagedFiles()) {
    if (c.message.rfind(" Error loading", 0) == 0) continue;  // reached only after the questions
    test::TempDir dir;
    if (c.directory) {
      std::filesystem::create_directory(dir.path() / "BAD.ALL");
    } else {
      dir.write("BAD.ALL", c.bytes);
    }
    const std::string command =
        std::string("'") + QZ_QZIOTA_BINARY + "' BAD 2>err.txt; echo $? >status.txt; sleep 30";
    test::TmuxSession tmux({"sh", "-c", command}, dir.path());
    ASSERT_TRUE(tmux.started());
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = std::filesystem::exists(dir.path() / "status.txt") && !dir.read("status.txt").empty();
      if (!ended) usleep(50'000);
    }
    ASSERT_TRUE(ended) << c.name << "\n" << tmux.pane();
    EXPECT_EQ(dir.read("status.txt"), "1\n") << c.name;
    EXPECT_NE(dir.read("err.txt").find(c.message), std::string::npos)
        << c.name << ": " << dir.read("err.txt");
    if (!c.directory) {
      EXPECT_EQ(dir.read("BAD.ALL"), c.bytes) << c.name;
    }
  }
}

// Edges that lose nothing: both programs take the file with its QSOs, and the
// logger makes it end in a whole line before it appends anything.
TEST(DamagedContestFile, EdgesBothProgramsTakeAndTheLoggerMends) {
  const std::string good = wholeFile();
  struct Edge {
    const char* name;
    std::string bytes;
  } edges[] = {
      {"Ctrl-Z after the last line", good + "\x1a"},
      {"missing final line end", good.substr(0, good.size() - 2)},
      {"bare CR at the end", good.substr(0, good.size() - 1)},
  };
  for (const Edge& e : edges) {
    test::TempDir dir;
    dir.write("BAD.ALL", e.bytes);
    check::LoadResult r = check::loadContestFile("BAD.ALL");
    EXPECT_TRUE(r.ok()) << e.name << ": " << check::loadErrorText(r, "BAD.ALL");
    EXPECT_EQ(r.log.qsos.size(), 3u) << e.name;

    test::TestHost host;
    ReachedLogging screen;
    EXPECT_EQ(runLogger(host, screen), 0) << e.name;
    EXPECT_EQ(screen.qsos, 3) << e.name;
    std::string after = dir.read("BAD.ALL");
    EXPECT_EQ(after.size(), 15u * 56) << e.name;
    EXPECT_EQ(after.substr(56), good.substr(56)) << e.name;  // only the header was rewritten
  }
  // No QSOs yet, and the last station line ends in an end mark in place of its
  // CR LF: the station form writes over it, and the file is whole.
  test::TempDir dir;
  const std::string stationOnly = good.substr(0, 12 * 56 - 2) + "\x1a";
  dir.write("BAD.ALL", stationOnly);
  EXPECT_TRUE(check::loadContestFile("BAD.ALL").ok());
  test::TestHost host;
  ReachedLogging screen;
  EXPECT_EQ(runLogger(host, screen), 0);
  EXPECT_EQ(screen.runs, 1);
  EXPECT_EQ(dir.read("BAD.ALL").substr(56), good.substr(56, 11 * 56));
}

// The last line cannot be finished (no room on the medium): the run ends with
// the reason before anything is appended, and the file is as it was.
TEST(DamagedContestFile, ALastLineThatCannotBeFinishedEndsTheRunWithTheReason) {
  test::TempDir dir;
  const std::string good = wholeFile();
  const std::string unended = good.substr(0, good.size() - 2);
  dir.write("BAD.ALL", unended);
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{unended.size(), unended.size()};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(100);
    test::TestHost host;
    ReachedLogging screen;
    int bad = runLogger(host, screen) == 1 ? 0 : 1;
    bad += screenShows(host.screen(), "Cannot finish BAD.ALL - File too large") ? 0 : 1;
    _exit(bad + screen.runs);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("BAD.ALL"), unended);
}

// A copy cut just before its last CR LF, then a QSO logged: the QSO starts a
// line of its own, and both programs read the file afterwards.
TEST(DamagedContestFile, AQsoLoggedAfterAnUnendedLastLineIsALineOfItsOwn) {
  test::TempDir dir;
  const std::string good = wholeFile();
  dir.write("BAD.ALL", good.substr(0, good.size() - 2) + "\x1a");
  test::TestHost host;
  LoggingLoop loop;
  host.type("\r\r\r\r\r\r\r\r\r\r").type("20\r\r\r\r\r\r");
  host.type("EA8ZZ\r7\r4\r");
  host.type("END\r").type(" ");
  ASSERT_EQ(RunLogger(host, "bad", StandardStartupParts(), loop), 0);
  std::string after = dir.read("BAD.ALL");
  ASSERT_EQ(after.size(), 16u * 56);
  EXPECT_EQ(after.substr(15 * 56, 7), "03EA8ZZ");
  check::LoadResult r = check::loadContestFile("BAD.ALL");
  EXPECT_TRUE(r.ok()) << check::loadErrorText(r, "BAD.ALL");
  EXPECT_EQ(r.log.qsos.size(), 4u);
  test::TestHost again;
  ReachedLogging screen;
  EXPECT_EQ(runLogger(again, screen), 0);
  EXPECT_EQ(screen.qsos, 4);
}

// Random damage, mostly to line ends and end marks, starting from the edge
// cases above: the logger's load and the post-contest program's load take
// or refuse every file alike.
TEST(DamagedContestFile, RandomDamageGetsOneVerdictFromBothPrograms) {
  std::vector<std::string> seeds;
  for (const Damaged& d : damagedFiles())
    if (!d.directory) seeds.push_back(d.bytes);
  const std::string good = wholeFile();
  for (const std::string& edge :
       {good, good + "\x1a", good.substr(0, good.size() - 2), good.substr(0, good.size() - 1)})
    seeds.push_back(edge);
  std::mt19937 rng(20260);
  const std::string special = "\r\n\x1a \0";
  test::TempDir dir;
  int taken = 0;
  for (int round = 0; round < 600; ++round) {
    std::string bytes = seeds[rng() % seeds.size()];
    int changes = static_cast<int>(rng() % 4);
    for (int k = 0; k < changes && !bytes.empty(); ++k) {
      size_t at = rng() % bytes.size();
      char c = special[rng() % special.size()];
      switch (rng() % 3) {
        case 0:
          bytes[at] = c;
          break;
        case 1:
          bytes.insert(at, 1, c);
          break;
        default:
          bytes.erase(at, 1);
          break;
      }
    }
    if (round % 7 == 0) bytes.resize(rng() % (bytes.size() + 1));
    dir.write("FUZZ.ALL", bytes);
    test::TestHost host;
    ContestLog log;
    bool loggerTakes = LoadContestFile(log, "FUZZ.ALL", host).ok();
    check::LoadResult r = check::loadContest(bytes);
    // The logger's reader takes the header and station lines at selection, then the QSOs.
    EXPECT_EQ(loggerTakes, r.ok())
        << "round " << round << ": " << check::loadErrorText(r, "FUZZ.ALL");
    if (loggerTakes && r.ok()) {
      ++taken;
      EXPECT_EQ(log.count(), static_cast<int>(r.log.qsos.size())) << "round " << round;
    }
  }
  EXPECT_GT(taken, 0);  // the damage leaves some files whole
}

}  // namespace
}  // namespace qz
