// The real logger in a real terminal, ended by a damaged contest file: the
// screen it leaves is copied to standard error in the terminal's encoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/contest_file.h"
#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

std::string line(std::string text) {
  text.resize(kRecordLength, ' ');
  return text + "\r\n";
}

TEST(QziotaFailureCopy, ScreenOnStandardErrorIsInTheTerminalsEncoding) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  ContestHeader header;
  header.creator = "V1.00";
  std::string file = formatHeader(header) + "\r\n" + line("G4XYZ") + line("Fail Test");
  for (int i = 0; i < 5; ++i) file += line("");
  file += line("CW") + line("EU005") + line("") + line("S");
  file += std::string(53, 'X') + "\r\n";  // a QSO line one character short
  dir.write("FAIL.ALL", file);

  test::LoggerInTmux logger(dir.path(), "fail", "stderr.txt");
  ASSERT_TRUE(logger.started());
  test::TmuxSession& tmux = logger.tmux();
  ASSERT_TRUE(tmux.waitFor("IOTA and DXCC data loaded", 60)) << tmux.pane();
  tmux.sendText("\r\r\r\r\r\r\r\r\r\r");
  ASSERT_TRUE(tmux.waitFor("Metres or MHz", 60)) << tmux.pane();
  tmux.sendText("20\r\r\r\r");  // the band, then the CW and rig ports and the keyer as they stand
  for (int i = 0; i < 200 && tmux.alive(); ++i) usleep(100'000);
  ASSERT_FALSE(tmux.alive());

  const std::string copied = dir.read("stderr.txt");
  EXPECT_NE(copied.find("Error loading QSO"), std::string::npos) << copied;
  // The setup box was on the screen: its corner as UTF-8, never the raw code 201.
  EXPECT_NE(copied.find("\xE2\x95\x94"), std::string::npos) << copied;
  EXPECT_EQ(copied.find('\xC9'), std::string::npos);
  for (size_t i = 0; i < copied.size(); ++i) {  // nothing but whole UTF-8 characters
    const unsigned char c = static_cast<unsigned char>(copied[i]);
    size_t tail = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    ASSERT_TRUE(c < 0x80 || (c >= 0xC2 && c <= 0xF4)) << "byte " << i;
    for (size_t k = 1; k <= tail; ++k)
      ASSERT_EQ(static_cast<unsigned char>(copied[i + k]) & 0xC0, 0x80) << "byte " << i + k;
    i += tail;
  }
}

}  // namespace
}  // namespace qz
