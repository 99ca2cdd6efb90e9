// The real logger told to end while a QSO is being typed (the terminal window
// closed, SIGHUP; a shutdown, SIGTERM): the QSO is finished with the usual
// checks, written, and the terminal given back. A logger whose keys would act
// on a screen nobody sees does not start.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/contest_file.h"
#include "end_to_end/logger_in_tmux.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(HangUp, TheQsoBeingTypedIsFinishedAndWritten) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  for (int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal == SIGHUP ? "SIGHUP" : "SIGTERM");
    test::TempDir dir;
    test::LoggerInTmux logger(dir.path(), "hup");
    ASSERT_TRUE(logger.started());
    std::string failedAt;
    ASSERT_TRUE(logger.createContest("g4xyz", "Hang Up", true, failedAt)) << "no " << failedAt;
    logger.tmux().sendText("ea8aa\r101\r4");  // the island typed, Enter not pressed
    ASSERT_TRUE(logger.waitForText(23, 40, "AF4")) << logger.tmux().pane();
    ASSERT_TRUE(logger.kill(signal));
    const std::string bytes = dir.read("HUP.ALL");
    ASSERT_EQ(bytes.size(), 13u * kRecordBytes);
    EXPECT_EQ(bytes.substr(12 * kRecordBytes, 14), "03EA8AA       ");
    EXPECT_EQ(bytes.substr(12 * kRecordBytes + 32, 9), "0101AF004");
    EXPECT_EQ(parseHeader(bytes.substr(0, kRecordLength)).qsoCount, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "QZCONFIG.TXT"));
  }
}

TEST(HangUp, NoStartWithoutATerminalSomebodySees) {
  test::TempDir dir;
  // A contest file for the post-contest program to find: it must still refuse.
  dir.write("BLIND.ALL", std::string(13 * kRecordBytes, ' '));
  struct Case {
    std::string command, message;
  } cases[] = {
      {"\"" QZ_QZIOTA_BINARY "\" NEW < /dev/null > out.txt 2> err.txt",
       "qziota: standard input is not a terminal: keys would act on a screen nobody sees\n"},
      {"\"" QZ_QZICHECK_BINARY "\" BLIND < /dev/null > out.txt 2> err.txt",
       "qzicheck: standard input is not a terminal: keys would act on a screen nobody sees; "
       "for scripts use --write (see qzicheck --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    int status = std::system(c.command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(dir.read("err.txt"), c.message);
    EXPECT_EQ(dir.read("out.txt"), "");  // no screen written into the file
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.ALL"));
  }
}

}  // namespace
}  // namespace qz
