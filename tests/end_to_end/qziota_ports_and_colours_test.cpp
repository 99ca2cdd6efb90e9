// The real logger in tmux: the port questions refuse the same port twice, and
// the colour dialog's log colour is on the screen at once and at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The colour sequences of the row up to text, as tmux shows them (each row
// starts from the plain colours): what the text is drawn in. Empty when the
// text is not on the screen.
std::string coloursBefore(const std::string& pane, const std::string& text) {
  const size_t at = pane.find(text);
  if (at == std::string::npos) return {};
  const size_t rowStart = pane.rfind('\n', at) == std::string::npos ? 0 : pane.rfind('\n', at) + 1;
  std::string sequences = "|";
  for (size_t i = rowStart; i < at; ++i) {
    if (pane[i] != '\x1b') continue;
    const size_t end = pane.find('m', i);
    if (end == std::string::npos || end > at) break;
    sequences += pane.substr(i, end + 1 - i);
    i = end;
  }
  return sequences;
}

bool waitForColours(test::TmuxSession& tmux, const std::string& text, const std::string& unlike,
                    std::string& found) {
  for (int i = 0; i < 200; ++i) {
    found = coloursBefore(tmux.paneWithColours(), text);
    if (!found.empty() && found != unlike) return true;
    usleep(50'000);
  }
  return false;
}

TEST(QziotaInTmux, PortQuestionsRefuseOnePortTwiceAndTheLogColourStays) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  const std::string logLine = "EA8ZZ";  // only in the log window once the QSO is in
  std::string before, after;
  {
    test::LoggerInTmux logger(dir.path(), "ports");
    ASSERT_TRUE(logger.started());
    test::TmuxSession& tmux = logger.tmux();
    ASSERT_TRUE(tmux.waitFor("Press any key")) << tmux.pane();
    tmux.sendText(" ");
    ASSERT_TRUE(tmux.waitFor("IOTA and DXCC data loaded", 20)) << tmux.pane();
    tmux.sendText("g4xyz\rPorts Test\r\r\r\r\r\rcw\reu5\rs\r");
    ASSERT_TRUE(tmux.waitFor("Finished ?")) << tmux.pane();
    tmux.sendText("\r");
    ASSERT_TRUE(tmux.waitFor("Metres or MHz")) << tmux.pane();
    tmux.sendText("20\r");

    // COM2 for both: refused, and the CW port is asked again.
    ASSERT_TRUE(logger.waitForText(10, 22, "CW Port COM0,1,2,3,4 ? 0")) << tmux.pane();
    EXPECT_EQ(logger.text(11, 22, 30), "Enter 0 if no CW Port required");
    tmux.sendText("2\r");
    ASSERT_TRUE(logger.waitForText(10, 22, "Rig Control Port COM0,1,2,3,4 ? 0")) << tmux.pane();
    tmux.sendText("2\r");
    ASSERT_TRUE(logger.waitForText(10, 22, "CW Port COM0,1,2,3,4 ? 2")) << tmux.pane();
    tmux.sendText("0\r");
    ASSERT_TRUE(logger.waitForText(10, 22, "Rig Control Port COM0,1,2,3,4 ? 2")) << tmux.pane();
    tmux.sendText("0\r");
    ASSERT_TRUE(logger.waitForText(10, 22, "CW Keyer 1,2,3,4 ? 1")) << tmux.pane();
    tmux.sendText("\r");
    ASSERT_TRUE(tmux.waitFor("RS(T) always 59(9) ?")) << tmux.pane();
    // The loading count on the keyer's help row leaves nothing of that help.
    EXPECT_EQ(logger.text(11, 47, 11), std::string(11, ' ')) << tmux.pane();
    tmux.sendText("\r");
    ASSERT_TRUE(tmux.waitFor("Real-Time logging ?")) << tmux.pane();
    tmux.sendText("\r");
    ASSERT_TRUE(logger.waitForEntry(1)) << tmux.pane();

    tmux.sendText("ea8zz\r7\r4\r");
    ASSERT_TRUE(logger.waitForEntry(2)) << tmux.pane();
    ASSERT_TRUE(waitForColours(tmux, logLine, "", before)) << tmux.pane();

    // Window colour kept, log colour 13, the rest kept.
    tmux.sendText("colour\r");
    ASSERT_TRUE(logger.waitForText(25, 2, "Window Colour")) << tmux.pane();
    tmux.sendText("\r");
    ASSERT_TRUE(logger.waitForText(25, 2, "Log Colour")) << tmux.pane();
    tmux.sendText("13\r\r\r\r");
    ASSERT_TRUE(waitForColours(tmux, logLine, before, after))
        << "the log is drawn again in the new colour\n"
        << tmux.pane();
    tmux.sendText("end\r");
    ASSERT_TRUE(tmux.waitFor("END OF THE RUN")) << tmux.pane();
    tmux.sendText(" ");
    for (int i = 0; i < 50 && tmux.alive(); ++i) usleep(100'000);
  }
  EXPECT_NE(dir.read("QZCONFIG.TXT").find("QZ_LOGCLR   =13\r\n"), std::string::npos);
  EXPECT_NE(dir.read("QZCONFIG.TXT").find("QZ_COMPORT  =0\r\n"), std::string::npos);

  test::LoggerInTmux again(dir.path(), "ports");
  ASSERT_TRUE(again.started());
  std::string failedAt;
  ASSERT_TRUE(again.openContest(2, failedAt)) << failedAt;
  std::string nextStart;
  ASSERT_TRUE(waitForColours(again.tmux(), logLine, before, nextStart)) << again.tmux().pane();
  EXPECT_EQ(nextStart, after);
}

}  // namespace
}  // namespace qz
