// The real logger in a real terminal: what a list, the setup box and the date
// question leave on the logging screen, and the clock beside the time prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

// Rows from..to hold nothing over the columns from..to.
bool blankOver(test::LoggerInTmux& logger, int fromRow, int toRow, int fromCol, int toCol) {
  for (int row = fromRow; row <= toRow; ++row)
    if (logger.text(row, fromCol, toCol - fromCol + 1) != std::string(toCol - fromCol + 1, ' '))
      return false;
  return true;
}

void waitSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(QziotaRedraw, ListBoxAndTimePromptLeaveAWholeLoggingScreen) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::LoggerInTmux logger(dir.path(), "redraw");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Redraw Test", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();

  // F4 with a call typed, closed by a key: the list is gone, the call is back.
  tmux.sendText("dl1");
  tmux.sendKeys({"F4"});
  ASSERT_TRUE(tmux.waitFor("any other key to continue")) << tmux.pane();
  waitSeconds(1.5);  // a tick while the list waits
  EXPECT_TRUE(blankOver(logger, 23, 23, 2, 14)) << tmux.pane();
  tmux.sendText(" ");
  ASSERT_TRUE(logger.waitForText(23, 18, "DL1")) << tmux.pane();
  ASSERT_TRUE(logger.waitForText(14, 2, "Band")) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 11, 11, 1, 80)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 12, 12, 40, 80)) << tmux.pane();  // after the date and clock
  EXPECT_TRUE(blankOver(logger, 13, 13, 1, 80)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 15, 22, 1, 80)) << tmux.pane();
  EXPECT_EQ(logger.text(23, 17, 1), " ") << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 23, 23, 30, 80)) << tmux.pane();

  // BAND: the setup box over the log is gone once 40 m is chosen.
  tmux.sendKeys({"BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(logger.waitForText(23, 18, "...")) << tmux.pane();
  tmux.sendText("band\r");
  ASSERT_TRUE(tmux.waitFor("Metres or MHz")) << tmux.pane();
  tmux.sendText("40\r");
  ASSERT_TRUE(tmux.waitFor("RS(T) always 59(9) ?")) << tmux.pane();
  tmux.sendText("\r");
  ASSERT_TRUE(tmux.waitFor("Real-Time logging ?")) << tmux.pane();
  tmux.sendText("\r");
  ASSERT_TRUE(logger.waitForText(23, 1, " 40m")) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 11, 11, 18, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 12, 12, 40, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 13, 13, 18, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 15, 16, 18, 61)) << tmux.pane();

  // OFFLINE: the date in its box, then the time prompt keeps its dots and
  // the digits typed while the seconds go by.
  tmux.sendText("offline\r");
  ASSERT_TRUE(tmux.waitFor("Date for Log (dd-mm-yy)")) << tmux.pane();
  tmux.sendText("25-07-26\r");
  ASSERT_TRUE(logger.waitForText(23, 6, " ....")) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 11, 11, 18, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 12, 12, 40, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 13, 13, 18, 61)) << tmux.pane();
  EXPECT_TRUE(blankOver(logger, 15, 16, 18, 61)) << tmux.pane();
  waitSeconds(2.2);
  EXPECT_EQ(logger.text(23, 6, 5), " ....") << tmux.pane();
  tmux.sendText("14");
  ASSERT_TRUE(logger.waitForText(23, 6, " 14")) << tmux.pane();
  waitSeconds(2.2);
  EXPECT_EQ(logger.text(23, 6, 3), " 14") << tmux.pane();

  tmux.sendText("30\rend\r");
  ASSERT_TRUE(tmux.waitFor("END OF THE RUN", 30)) << tmux.pane();
  tmux.sendText(" ");
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// The help pager over the right half of the logging screen, in a real
// terminal: once it is left, the rate window, the log's Mult column and the
// window at the top right are there again, as they were.
TEST(QziotaRedraw, TheHelpPagerGivesBackWhatItCovered) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::LoggerInTmux logger(dir.path(), "helpback");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Help Back", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();
  tmux.sendText(test::QsoKeys{"ea8zz", "1", "af4"}.keys());  // a multiplier
  tmux.sendText(test::QsoKeys{"dl1ab", "2", ""}.keys());     // the rate window from two on
  ASSERT_TRUE(logger.waitForEntry(3)) << tmux.pane();
  ASSERT_TRUE(logger.waitForText(20, 46, "Mult")) << tmux.pane();
  // Rows 1 to 10 from column 46 and the rate window's frame, which the pager covers.
  auto covered = [&] {
    std::string parts;
    for (int row = 1; row <= 10; ++row) parts += logger.text(row, 46, 35) + "\n";
    return parts + logger.text(14, 52, 23) + "\n" + logger.text(22, 52, 23) + "\n" +
           logger.text(20, 46, 4);
  };
  const std::string before = covered();
  ASSERT_NE(logger.text(14, 52, 23), std::string(23, ' ')) << tmux.pane();
  tmux.sendKeys({"M-h"});
  ASSERT_TRUE(logger.waitForText(25, 1, " Page Up, Page Down or Esc to exit ")) << tmux.pane();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(logger.waitForText(20, 46, "Mult", 20)) << tmux.pane();
  EXPECT_EQ(covered(), before) << tmux.pane();
}

}  // namespace
}  // namespace qz
