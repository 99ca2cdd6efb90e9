// The real logger in a real terminal: the help paged forward and back, the
// prefix check of the log, and a sked that outlives a restart of the logger.
#include <gtest/gtest.h>
#include <unistd.h>

#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(QziotaHelpSkeds, HelpPagesPrefixCheckAndASkedAfterARestart) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  std::string failedAt;
  {
    test::LoggerInTmux logger(dir.path(), "skeds");
    ASSERT_TRUE(logger.started());
    ASSERT_TRUE(logger.createContest("g4xyz", "Sked Test", true, failedAt)) << failedAt;
    test::TmuxSession& tmux = logger.tmux();

    // The help: the first page, the second with PgDn, the first again with PgUp.
    tmux.sendText("help\r");
    ASSERT_TRUE(logger.waitForText(3, 48, "LOGGING A QSO")) << tmux.pane();
    EXPECT_TRUE(logger.waitForText(25, 1, " Page Up, Page Down or Esc to exit ")) << tmux.pane();
    tmux.sendKeys({"PageDown"});
    ASSERT_TRUE(logger.waitForText(3, 48, "PARTIAL CALL CHECK")) << tmux.pane();
    tmux.sendKeys({"PageUp"});
    ASSERT_TRUE(logger.waitForText(3, 48, "LOGGING A QSO")) << tmux.pane();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(logger.waitForText(25, 1, std::string(35, ' '))) << tmux.pane();

    // Three QSOs, two of them G3 calls; then "G3" and "," list the G3 calls.
    for (const test::QsoKeys& q :
         {test::QsoKeys{"g3abc", "1", "5"}, test::QsoKeys{"dl1ab", "2", "5"},
          test::QsoKeys{"g3xyz", "3", "5"}})
      tmux.sendText(q.keys());
    ASSERT_TRUE(logger.waitForEntry(4)) << tmux.pane();
    tmux.sendText("g3,");
    ASSERT_TRUE(tmux.waitFor("Prefix - G 3", 20)) << tmux.pane();
    EXPECT_EQ(logger.text(2, 3, 5), "g3abc") << tmux.pane();  // worked on this band
    EXPECT_EQ(logger.text(3, 3, 5), "g3xyz") << tmux.pane();
    EXPECT_EQ(logger.text(4, 3, 5), "     ") << tmux.pane();
    tmux.sendKeys({"Escape"});  // the field emptied, so the next key is not taken with Esc
    ASSERT_TRUE(logger.waitForText(23, 18, "............")) << tmux.pane();

    // F7: a sked with the last QSO's callsign and a middle dot, then the list.
    tmux.sendKeys({"F7"});
    ASSERT_TRUE(logger.waitForText(25, 2, "Sked or Reminder.     Press Minus to cancel."))
        << tmux.pane();
    EXPECT_TRUE(tmux.waitFor("G3XYZ\u00b7......", 20)) << tmux.pane();
    tmux.sendText("2359\rSKED 14025\r");
    ASSERT_TRUE(tmux.waitFor("Skeds and Reminders", 20)) << tmux.pane();
    ASSERT_TRUE(tmux.waitFor("23:59  G3XYZ\u00b7SKED 14025", 20)) << tmux.pane();
    tmux.sendText("end\r");
    ASSERT_TRUE(tmux.waitFor("END OF THE RUN", 30)) << tmux.pane();
    tmux.sendText(" ");
    for (int i = 0; i < 100 && tmux.alive(); ++i) usleep(100'000);
  }
  const std::string side = dir.read("SKEDS.MMO");
  ASSERT_EQ(side.size(), 28u) << side;
  EXPECT_EQ(side.substr(5), " 2359G3XYZ\xfaSKED 14025\r\n");

  // Started again, the sked is read back and F8 lists it.
  test::LoggerInTmux again(dir.path(), "skeds");
  ASSERT_TRUE(again.started());
  ASSERT_TRUE(again.openContest(4, failedAt)) << failedAt;
  again.tmux().sendKeys({"F8"});
  ASSERT_TRUE(again.tmux().waitFor("Skeds and Reminders", 20)) << again.tmux().pane();
  EXPECT_TRUE(again.tmux().waitFor("23:59  G3XYZ\u00b7SKED 14025", 20)) << again.tmux().pane();
  again.tmux().sendText("end\r");
  ASSERT_TRUE(again.tmux().waitFor("END OF THE RUN", 30)) << again.tmux().pane();
  again.tmux().sendText(" ");
}

}  // namespace
}  // namespace qz
