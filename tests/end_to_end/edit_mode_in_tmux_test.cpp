// The real logger in a real terminal editing earlier QSOs: a dupe freed by
// renaming the QSO it duplicated, checked byte by byte and on the next start;
// and a hard kill in the middle of a run of edits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "core/contest_file.h"
#include "end_to_end/logger_in_tmux.h"
#include "scoring/log_load.h"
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
  for (int i = 0; i < 600 && dir.read("KILLED.ALL") == before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
  ASSERT_TRUE(logger.kill());

  const std::string after = dir.read("KILLED.ALL");
  EXPECT_NE(after, before);  // some moves were made before the kill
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

}  // namespace
}  // namespace qz
