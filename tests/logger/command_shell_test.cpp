/*
 * Checks that CommandShell closes the contest file while an outside shell runs, and comes back
 * with the file open and the contest's directory current. The callback in host.shell plays the
 * operator: it changes the file or the working directory, and its result says whether a shell
 * could be started. The host counts the runs and records the pauses, which the tests compare
 * afterwards.
 */
#include "logger/command_shell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

struct Shell : ::testing::Test {
  test::TempDir dir;
  test::TestHost host;
  RunState run;
  ContestFile file;
  fs::path elsewhere = dir.path() / "elsewhere";

  Shell() {
    run.contest = "IOTA26";
    run.directory = dir.path().string();
    std::string error;
    EXPECT_TRUE(ContestFile::create("IOTA26.ALL", "V1.00", error));
    EXPECT_TRUE(file.open("IOTA26.ALL", error));
    fs::create_directory(elsewhere);
  }
  bool shell() {
    std::string error;
    return CommandShell(host, run, file, error);
  }
};

TEST_F(Shell, ClosesTheFileRunsTheShellAndReopens) {
  // Starts as true so that the test fails if the callback is never run.
  bool openDuringShell = true;
  host.shell = [&] {
    openDuringShell = file.isOpen();
    return true;
  };
  ASSERT_TRUE(shell());
  EXPECT_FALSE(openDuringShell);
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(host.shellRuns, 1);
  EXPECT_EQ(host.screen().text(1, 1, 45), "Going to DOS - Type EXIT to return to logging");
  EXPECT_EQ(host.pauses, std::vector<double>{1});
}

TEST_F(Shell, AFileLeftWithoutItsLastLineEndIsFinishedOnReturn) {
  const std::string before = dir.read("IOTA26.ALL");
  host.shell = [&] {
    // An editor in the shell saved the file without its final CR LF and with an end mark.
    dir.write("IOTA26.ALL", before.substr(0, before.size() - 2) + "\x1a");
    return true;
  };
  ASSERT_TRUE(shell());
  std::string error;
  ASSERT_TRUE(file.appendLine("03G3ABC", error));
  file.close();
  // The end mark is gone and the missing CR LF is back, so the new record starts on its own line.
  // Its 7 characters are filled with 47 spaces to 54, or 56 bytes with the line end.
  EXPECT_EQ(dir.read("IOTA26.ALL"), before + "03G3ABC" + std::string(47, ' ') + "\r\n");
}

TEST_F(Shell, InsistsUntilTheOperatorIsBackInTheContestDirectory) {
  std::vector<std::string> shownBefore;
  host.shell = [&] {
    shownBefore.push_back(host.screen().text(1, 1, 45));
    // The operator leaves the shell from another directory the first time.
    fs::current_path(host.shellRuns == 1 ? elsewhere : dir.path());
    return true;
  };
  ASSERT_TRUE(shell());
  EXPECT_EQ(host.shellRuns, 2);
  ASSERT_EQ(shownBefore.size(), 2u);
  EXPECT_EQ(shownBefore[1], " Your log IOTA26.ALL cannot be found.        ");
  // The fixed words take 49 columns, to which the length of the path is added.
  EXPECT_EQ(host.screen().text(2, 1, 31 + static_cast<int>(run.directory.size()) + 18),
            " You must change to directory " + run.directory + " before using EXIT.");
  EXPECT_EQ(host.screen().cell(1, 2).fg, 14);
  // One second for the notice before the shell, five for the complaint after the first return.
  EXPECT_EQ(host.pauses, (std::vector<double>{1, 5}));
  EXPECT_EQ(fs::current_path(), dir.path());
  EXPECT_TRUE(file.isOpen());
}

TEST_F(Shell, WithoutAnInterpreterTheLoggerGoesBack) {
  host.shell = [] { return false; };
  ASSERT_TRUE(shell());
  EXPECT_EQ(host.shellRuns, 1);
  EXPECT_TRUE(file.isOpen());

  // Moved away by a first shell that then cannot be started again: back to the contest's directory.
  host.shell = [&] {
    // The count goes on from the first half: run 2 starts and moves away, run 3 cannot start. The
    // logger then changes the directory itself instead of asking for ever.
    if (host.shellRuns == 2) fs::current_path(elsewhere);
    return host.shellRuns == 2;
  };
  ASSERT_TRUE(shell());
  EXPECT_EQ(host.shellRuns, 3);
  EXPECT_EQ(fs::current_path(), dir.path());
  EXPECT_TRUE(file.isOpen());
}

}  // namespace
}  // namespace qz
