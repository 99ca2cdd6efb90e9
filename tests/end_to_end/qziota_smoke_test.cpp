// The real logger in a real terminal: a new contest created through the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/test_host.h"
#include "support/tmux_session.h"

namespace qz {
namespace {

// Goes through TmuxSession directly, so each start-up question is answered here in turn. Every
// answer waits for its prompt, and the files are read only once the logger has ended.
TEST(QziotaSmoke, CreatesAContestThroughTheKeyboard) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::TmuxSession tmux({QZ_QZIOTA_BINARY, "smoke"}, dir.path());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.waitFor("Press any key")) << tmux.pane();
  EXPECT_NE(tmux.pane().find("Contest Name   SMOKE"), std::string::npos) << tmux.pane();
  EXPECT_NE(tmux.pane().find("16 = RSGB IOTA Contest"), std::string::npos);
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitFor("Press TAB to finish")) << tmux.pane();

  // The reference files load while the form is up; typed keys wait for the editor.
  ASSERT_TRUE(tmux.waitFor("IOTA and DXCC data loaded", 20)) << tmux.pane();
  tmux.sendText("g4xyz");
  tmux.sendKeys({"Enter"});
  tmux.sendText("Smoke Test");
  // The first Enter ends the name and the other five pass the lines left blank, records 3 to 7 of
  // the file, which puts the cursor on the mode.
  for (int i = 0; i < 6; ++i) tmux.sendKeys({"Enter"});
  tmux.sendText("ssb");
  tmux.sendKeys({"Enter"});
  tmux.sendText("eu5");
  tmux.sendKeys({"Enter"});
  tmux.sendText("s");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Finished ?")) << tmux.pane();
  std::string form = tmux.pane();
  EXPECT_NE(form.find("Callsign       G4XYZ"), std::string::npos) << form;
  EXPECT_NE(form.find("IOTA Reference   EU005"), std::string::npos) << form;
  tmux.sendKeys({"Enter"});

  ASSERT_TRUE(tmux.waitFor("Metres or MHz")) << tmux.pane();
  tmux.sendText("20");
  tmux.sendKeys({"Enter"});
  // Enter alone accepts the preset, here and at the questions that follow.
  ASSERT_TRUE(tmux.waitFor("CW Port COM0,1,2,3,4 ?")) << tmux.pane();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Rig Control Port COM0,1,2,3,4 ?")) << tmux.pane();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("CW Keyer 1,2,3,4 ?")) << tmux.pane();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("RS(T) always 59(9) ?")) << tmux.pane();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Real-Time logging ?")) << tmux.pane();
  tmux.sendKeys({"Enter"});
  // The logging screen: one QSO, then END.
  ASSERT_TRUE(tmux.waitFor("Srl IOTA")) << tmux.pane();
  tmux.sendText("ea8zz");
  tmux.sendKeys({"Enter"});
  tmux.sendText("7");
  tmux.sendKeys({"Enter"});
  tmux.sendText("4");  // after the preset continent AF
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("AF004 Mult")) << tmux.pane();
  tmux.sendText("end");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("END OF THE RUN")) << tmux.pane();
  EXPECT_NE(tmux.pane().find("SMOKE.ALL"), std::string::npos) << tmux.pane();
  tmux.sendText(" ");
  // Polls for at most about five seconds and stops as soon as the logger has gone, so the file
  // read below is the finished one.
  for (int i = 0; i < 50 && tmux.alive(); ++i) usleep(100'000);
  EXPECT_FALSE(tmux.alive());

  std::string file = dir.read("SMOKE.ALL");
  // Twelve header and station lines plus one QSO, each 54 characters and CR LF: 13 * 56 = 728
  // bytes.
  ASSERT_EQ(file.size(), 13u * 56);
  // The QSO starts at byte 672: mode digit 1 for SSB, band digit 3 for 20 m, then the callsign
  // padded to twelve columns.
  EXPECT_EQ(file.substr(12 * 56, 14), "13EA8ZZ       ");
  // Offset 26 skips the date and time, which change with each run. Both reports take three
  // columns, the serial 7 is padded to 0007, and the typed 4 completes AF to AF004.
  EXPECT_EQ(file.substr(12 * 56 + 26, 15), "59 59 0007AF004");
  EXPECT_EQ(file.substr(0, 4), "  16");
  EXPECT_EQ(file.substr(56, 7), "G4XYZ  ");
  EXPECT_EQ(file.substr(2 * 56, 10), "Smoke Test");
  EXPECT_EQ(file.substr(8 * 56, 4), "SSB ");
  EXPECT_EQ(file.substr(9 * 56, 5), "EU005");
  // Compared over all 56 bytes, so the blank padding and the line end are checked too.
  EXPECT_EQ(file.substr(11 * 56, 56), "S" + std::string(53, ' ') + "\r\n");
  EXPECT_NE(dir.read("QZCONFIG.TXT").find("QZ_NAME     =Smoke Test\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qz
