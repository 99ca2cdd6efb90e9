// The real logger in a terminal, keying through a real cwdaemon: a memory key
// on the logging screen is heard in the daemon's sound, and Esc ends it.
#include <gtest/gtest.h>

#include "end_to_end/logger_in_tmux.h"
#include "support/cwdaemon_capture.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(KeyersInTmux, AMemoryKeyIsHeardFromCwdaemonAndEscEndsIt) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::CwDaemonCapture daemon;
  if (!daemon.running()) GTEST_SKIP() << daemon.why();
  test::TempDir dir;
  dir.write("QZCONFIG.TXT",
            "QZ_SPEED    =35\r\nQZ_KEYER    =CWDAEMON\r\nQZ_CWDAEMON =" + daemon.server() + "\r\n");
  test::LoggerInTmux logger(dir.path(), "keyer");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Keyer Test", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();

  // Alt-F1: "TEST #R  #R TEST" with the station's own call.
  tmux.sendKeys({"M-F1"});
  ASSERT_TRUE(logger.waitForText(24, 35, " CW Keyer, Esc to quit ")) << tmux.pane();
  ASSERT_TRUE(logger.waitForText(24, 35, std::string(23, ' '), 20)) << tmux.pane();
  daemon.waitForQuiet(0.3);
  EXPECT_EQ(test::DecodeMorseSound(daemon.samples(), test::CwDaemonCapture::kRate, 1.2 / 35),
            "TEST G4XYZ G4XYZ TEST");

  // The same again, Esc while it is being sent: far less is heard.
  const size_t from = daemon.samples().size();
  tmux.sendKeys({"M-F1"});
  ASSERT_TRUE(logger.waitForText(24, 35, " CW Keyer, Esc to quit ")) << tmux.pane();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(logger.waitForText(24, 35, std::string(23, ' '), 20)) << tmux.pane();
  daemon.waitForQuiet(0.3);
  std::vector<std::int16_t> after = daemon.samples();
  after.erase(after.begin(), after.begin() + static_cast<long>(from));
  const std::string heard = test::DecodeMorseSound(after, test::CwDaemonCapture::kRate, 1.2 / 35);
  EXPECT_LT(heard.size(), 8u) << heard;

  tmux.sendText("end\r");
}

}  // namespace
}  // namespace qz
