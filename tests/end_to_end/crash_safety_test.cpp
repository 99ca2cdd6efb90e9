// The logger killed without warning: every QSO whose commit the screen has
// shown is in the contest file, and the file is whole lines only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "core/contest_file.h"
#include "end_to_end/logger_in_tmux.h"
#include "scoring/log_load.h"
#include "scoring/log_record.h"
#include "support/test_host.h"

namespace qz {
namespace {

constexpr int kHeaderLines = 12;

// The QSO with number n: a station of its own on the Canary Islands, so each
// call is unique and the first one alone is a new multiplier.
test::QsoKeys qsoKeys(int n) {
  std::string suffix;
  suffix += static_cast<char>('A' + (n - 1) / 26 % 26);
  suffix += static_cast<char>('A' + (n - 1) % 26);
  return {"ea8" + suffix, std::to_string(100 + n), "4"};
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct FileState {
  int qsos = 0;          // QSO lines in the file
  long headerCount = 0;  // the header's QSO count
};

// Whole 56-byte lines only, each ended by CR LF and with no line end inside;
// the project's loader takes the file; QSO n holds the n-th QSO typed.
FileState checkContestFile(const std::string& path, const std::string& bytes) {
  FileState state;
  EXPECT_EQ(bytes.size() % kRecordBytes, 0u) << "a torn line: " << bytes.size() << " bytes";
  size_t lines = bytes.size() / kRecordBytes;
  EXPECT_GE(lines, static_cast<size_t>(kHeaderLines));
  for (size_t i = 0; i < lines; ++i) {
    std::string line = bytes.substr(i * kRecordBytes, kRecordBytes);
    EXPECT_EQ(line.substr(kRecordLength), "\r\n") << "line " << i + 1;
    EXPECT_EQ(line.substr(0, kRecordLength).find_first_of("\r\n"), std::string::npos)
        << "line " << i + 1;
  }
  if (lines < static_cast<size_t>(kHeaderLines)) return state;
  state.qsos = static_cast<int>(lines) - kHeaderLines;
  state.headerCount = parseHeader(bytes.substr(0, kRecordLength)).qsoCount;

  test::TestHost host;
  ContestLog log;
  LoadResult loaded = LoadContestFile(log, path, host);
  EXPECT_TRUE(loaded.ok()) << "load status " << static_cast<int>(loaded.status) << " at QSO "
                           << loaded.line;
  EXPECT_FALSE(loaded.outOfSequence);
  EXPECT_EQ(log.count(), state.qsos);
  for (int n = 1; n <= log.count(); ++n) {
    const std::string& r = log.record(n);
    test::QsoKeys typed = qsoKeys(n);
    std::string call = upper(typed.call);
    call.resize(12, ' ');
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    char serial[16];
    std::snprintf(serial, sizeof serial, "%04d", std::stoi(typed.serial));
    EXPECT_EQ(r.substr(0, 14), "03" + call) << "QSO " << n;
    EXPECT_EQ(r.substr(32, 9), std::string(serial) + "AF004") << "QSO " << n;
    EXPECT_EQ(r.substr(46, 4), number) << "QSO " << n;
  }
  return state;
}

struct CrashSafety : ::testing::Test {
  void SetUp() override {
    if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
  test::TempDir dir;

  // Starts the logger on the contest: a new one the first time, else the
  // file as the last kill left it, whose QSOs it must load.
  std::unique_ptr<test::LoggerInTmux> start(const std::string& contest, int nextQso) {
    auto logger = std::make_unique<test::LoggerInTmux>(dir.path(), contest);
    EXPECT_TRUE(logger->started());
    std::string failedAt;
    bool ready = nextQso == 1 ? logger->createContest("g4xyz", "Crash Test", true, failedAt)
                              : logger->openContest(nextQso, failedAt);
    EXPECT_TRUE(ready) << "no " << failedAt;
    if (!ready) return nullptr;
    return logger;
  }
};

// Killed as soon as the k-th commit has returned, for k = 1 to 3, each run
// starting on the file the previous kill left behind.
TEST_F(CrashSafety, KilledRightAfterACommitKeepsThatQsoAndItsHeader) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("QSO " + std::to_string(k));
    auto logger = start("crash", k);
    ASSERT_TRUE(logger);
    logger->tmux().sendText(qsoKeys(k).keys());
    ASSERT_TRUE(logger->waitForEntry(k + 1)) << logger->tmux().pane();
    ASSERT_TRUE(logger->kill());

    std::string path = (dir.path() / "CRASH.ALL").string();
    std::string bytes = dir.read("CRASH.ALL");
    FileState state = checkContestFile(path, bytes);
    EXPECT_EQ(state.qsos, k);
    // The header was rewritten before the next entry was offered.
    EXPECT_EQ(state.headerCount, k);
    if (HasFailure()) return;
  }
}

// A burst of QSOs typed ahead and the logger killed at a random moment while
// it works through them: the file is always a whole prefix of the burst, and
// holds at least every QSO whose commit was on the screen before the kill.
TEST_F(CrashSafety, KilledAtRandomDuringABurstLeavesAWholePrefix) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  // Thirty QSOs take the logger a few hundred milliseconds; a slower machine
  // only moves the kill earlier into the burst.
  std::uniform_int_distribution<int> delayMs(0, 300);
  constexpr int kBurst = 30;
  int nextQso = 1;
  for (int round = 1; round <= 3; ++round) {
    auto logger = start("burst", nextQso);
    ASSERT_TRUE(logger);
    std::string keys;
    for (int n = nextQso; n < nextQso + kBurst; ++n) keys += qsoKeys(n).keys();
    logger->tmux().sendText(keys);
    int delay = delayMs(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay) +
                 " ms into the burst");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // What the screen showed last is what the operator saw as committed.
    std::string shown = logger->text(23, 12, 4);
    ASSERT_TRUE(logger->kill());

    int shownNext = std::atoi(shown.c_str());
    ASSERT_GE(shownNext, nextQso) << "entry line: '" << shown << "'";
    std::string path = (dir.path() / "BURST.ALL").string();
    FileState state = checkContestFile(path, dir.read("BURST.ALL"));
    EXPECT_GE(state.qsos, shownNext - 1);
    EXPECT_LE(state.qsos, nextQso + kBurst - 1);
    // Killed between the append and the header rewrite, the header is one behind.
    EXPECT_GE(state.headerCount, state.qsos - 1);
    EXPECT_LE(state.headerCount, state.qsos);
    if (HasFailure()) return;
    nextQso = state.qsos + 1;
  }
}

// Killed while DUMP copies a long log to the stick: the stick holds the
// earlier copy or a whole new one, never a torn one, and the contest file is
// exactly as it was.
TEST_F(CrashSafety, KilledDuringDumpLeavesTheEarlierCopyOrAWholeNewOne) {
  const std::filesystem::path stick = dir.path() / "stick";
  std::filesystem::create_directory(stick);
  dir.write("QZCONFIG.TXT", "QZ_DRIVEA   =" + stick.string() + "\r\n");
  // A long log written straight into a new contest file, for a copy that takes a while.
  constexpr int kQsos = 6000;
  ContestHeader header;
  header.qsoCount = kQsos;
  std::string bytes = formatHeader(header) + "\r\n";
  for (const char* line : {"G4XYZ", "Dump Test", "", "", "", "", "", "CW", "EU005", "", "S"}) {
    std::string text = line;
    text.resize(kRecordLength, ' ');
    bytes += text + "\r\n";
  }
  for (int n = 1; n <= kQsos; ++n) {
    QsoEntry e;
    e.call = "K" + std::to_string(n % 10) + std::string(1, static_cast<char>('A' + n / 10 % 26)) +
             static_cast<char>('A' + n / 260 % 26) + "Z";
    e.band = 3;
    e.date = "221226";
    e.time = "120000";
    e.rstSent = e.rstRcvd = "599";
    e.serial = "0001";
    e.iota = "EU005";
    bytes += BuildQsoRecord(e, n, 5, false, false) + "\r\n";
  }
  dir.write("DUMP.ALL", bytes);

  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  std::uniform_int_distribution<int> delayMs(0, 40);
  const std::string previous = "the earlier copy\r\n", older = "the copy before it\r\n";
  for (int round = 1; round <= 3; ++round) {
    dir.write("stick/DUMP.DMP", previous);
    dir.write("stick/DUMP.OLD", older);
    auto logger = start("dump", kQsos + 1);
    ASSERT_TRUE(logger);
    logger->tmux().sendText("dump\r");
    ASSERT_TRUE(logger->waitForText(25, 2, "Place disk in Drive A:")) << logger->tmux().pane();
    const int delay = round == 1 ? 0 : delayMs(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay) +
                 " ms into the copy");
    logger->tmux().sendText(" ");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ASSERT_TRUE(logger->kill());

    EXPECT_EQ(dir.read("DUMP.ALL"), bytes) << "the contest file changed";
    const std::string dmp = dir.read("stick/DUMP.DMP"), old = dir.read("stick/DUMP.OLD");
    EXPECT_TRUE(dmp == previous || dmp == bytes) << "a torn copy of " << dmp.size() << " bytes";
    EXPECT_TRUE(old == older || old == previous) << old.size() << " bytes in the .OLD";
    if (dmp == bytes) {
      EXPECT_EQ(old, previous);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace qz
