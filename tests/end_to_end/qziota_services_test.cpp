// The services through the real logger in tmux: a FASTDUMP copy equal to the
// contest file, and a name from a loaded .LST file shown after its callsign.
#include <gtest/gtest.h>

#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(QziotaServices, FastDumpCopiesTheLogAndALoadedListNamesTheStation) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  dir.write("FRIENDS.LST", "DL1AB Hans Meier\r\nG3ABC Bob, London\r\nXX junk\r\n");
  test::LoggerInTmux logger(dir.path(), "serv");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Services Test", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();

  tmux.sendText("ea8zz\r7\r4\r");
  ASSERT_TRUE(logger.waitForEntry(2)) << tmux.pane();
  tmux.sendText("ea8ab\r123\r4\r");
  ASSERT_TRUE(logger.waitForEntry(3)) << tmux.pane();
  tmux.sendText("fastdump\r");
  ASSERT_TRUE(logger.waitForText(25, 2, "Backup done ")) << tmux.pane();
  const std::string file = dir.read("SERV.ALL");
  EXPECT_EQ(file.size(), 14u * 56u);
  EXPECT_EQ(dir.read("SERV.DMP"), file);

  tmux.sendText("load\r");
  ASSERT_TRUE(tmux.waitFor("Load to Memory or Disk (M or D) ?")) << tmux.pane();
  tmux.sendText("m\r");
  ASSERT_TRUE(tmux.waitFor("Enter name of LST file :")) << tmux.pane();
  tmux.sendText("FRIENDS\r");
  ASSERT_TRUE(logger.waitForText(25, 2, "Enter name of LST file : FRIENDS    Loading 3 "))
      << tmux.pane();
  ASSERT_TRUE(logger.waitForEntry(3)) << tmux.pane();
  // A listed station: its information after the call, while the exchange is typed.
  tmux.sendText("dl1ab\r");
  EXPECT_TRUE(logger.waitForText(24, 12, " Hans Meier           ")) << tmux.pane();
  tmux.sendText("12\r\r");
  ASSERT_TRUE(logger.waitForEntry(4)) << tmux.pane();
  ASSERT_TRUE(logger.kill());
}

}  // namespace
}  // namespace qz
