/*
 * Checks ShowMessageFile and EndOfRun against a scripted host: keys are queued beforehand, and the
 * outcome is read from the host's screen, cursor and palette. The fixture fills the steps that
 * EndOfRun calls with lambdas noting their calls in a shared vector, so order can be compared as
 * well as result. Message files go into a temporary directory and are opened by bare name. A wait
 * with no key queued throws ScriptExhausted, which either holds the screen as it stood or fails a
 * test that expects no wait.
 */
#include "logger/end_of_run.h"

#include <gtest/gtest.h>

#include "logger/startup_screens.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(MessageFile, LinesFramedAndTooWideLinesLeftOut) {
  test::TempDir dir;
  test::TestHost host;
  std::string text =
      "Title line\r\n" + std::string(76, 'a') + "\r\n" + std::string(77, 'b') + "\r\nlast\n";
  // Four lines come before these, so each number is also the line's place in the file, and line n
  // belongs on row n + 1.
  for (int i = 5; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  dir.write("IOTA.MSG", text);
  RunColours colours;
  ASSERT_TRUE(ShowMessageFile(host, colours, "IOTA.MSG"));
  const Screen& s = host.screen();
  EXPECT_EQ(s.cell(1, 1).ch, 201);
  EXPECT_EQ(s.cell(25, 80).ch, 188);
  EXPECT_EQ(s.text(2, 4, 10), "Title line");
  EXPECT_EQ(s.cell(2, 4).fg, 15);
  EXPECT_EQ(s.text(3, 4, 76), std::string(76, 'a'));
  EXPECT_EQ(s.cell(3, 4).fg, 7);
  // A line that is too wide still uses up its row: "last", the fourth line, is on row 5.
  EXPECT_EQ(s.text(4, 3, 77), std::string(77, ' '));  // the 77-character line
  EXPECT_EQ(s.text(5, 4, 5), "last ");
  EXPECT_EQ(s.text(23, 4, 7), "line 22");  // line 22 is the last one shown
  EXPECT_EQ(s.text(24, 4, 12), std::string(12, ' '));
  EXPECT_EQ(s.text(24, 25, 26), "Press any key to continue ");

  test::TestHost other;
  EXPECT_FALSE(ShowMessageFile(other, colours, "MISSING.MSG"));
  // Without the file not even the frame is drawn.
  EXPECT_EQ(other.screen().cell(1, 1).ch, ' ');
}

struct End : ::testing::Test {
  test::TempDir dir;
  test::TestHost host;
  RunState run;
  EndOfRunSteps steps;
  std::vector<std::string> order;
  // Neither 'Y' nor 'N', so a configuration step that never ran cannot pass for one that did.
  char rstWritten = ' ';

  End() {
    run.contest = "IOTA26";
    host.screen().setPalette0(32);
    steps.rewriteHeader = [this](std::string&) {
      order.push_back("header");
      return true;
    };
    steps.writeConfiguration = [this](const RunState& r) {
      // Noting the palette at the moment of the call shows that the settings are written while it
      // is still 32, before the end of the run sets it to 0.
      order.push_back("config palette " + std::to_string(host.screen().palette0()));
      rstWritten = r.rstAlways;
      return true;
    };
    steps.closeFiles = [this] { order.push_back("close"); };
    steps.endMessagePath = "IOTAEND.MSG";
  }
};

TEST_F(End, HeaderThenConfigurationThenTheEndMessage) {
  dir.write("IOTAEND.MSG", "END OF THE RUN\r\n");
  host.type(" ");
  EndOfRun(host, run, steps);
  EXPECT_EQ(order, (std::vector<std::string>{"header", "config palette 32", "close"}));
  EXPECT_EQ(host.keysLeft(), 0u);  // waited for the key
  EXPECT_EQ(host.screen().palette0(), 0);
  EXPECT_EQ(host.screen().rowText(5), std::string(80, ' '));  // cleared afterwards
  EXPECT_EQ(host.screen().row(), 24);
  EXPECT_EQ(host.screen().col(), 1);
}

TEST_F(End, EndMessageCarriesTheFileNames) {
  dir.write("IOTAEND.MSG", "END OF THE RUN\r\n");
  // No key in the script: the run stops where it waits, with the message up.
  EXPECT_THROW(EndOfRun(host, run, steps), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(2, 4, 14), "END OF THE RUN");
  EXPECT_EQ(host.screen().text(5, 53, 10), "IOTA26.ALL");
  EXPECT_EQ(host.screen().text(11, 28, 10), "IOTA26.LOG");
  // The cursor waits after the prompt, not after the last file name.
  EXPECT_EQ(host.screen().row(), 24);
  // The 26-character prompt starts in column 25, so the cursor rests at 25 + 26 = 51.
  EXPECT_EQ(host.screen().col(), 51);
}

TEST_F(End, WithoutTheMessageFileNoKeyIsAwaited) {
  EndOfRun(host, run, steps);
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(End, RandomReportsGiveBackTheSavedReportStyle) {
  run.rstAlways = 'N';
  run.randomWasOn = true;
  run.savedRstAlways = 'Y';
  EndOfRun(host, run, steps);
  EXPECT_EQ(rstWritten, 'Y');
}

// A disk that fails at END: the header is asked again until it is written
// or done without (Esc), the settings are tried all the same, the run ends,
// and the last screen says what was not saved.
TEST_F(End, WhatCannotBeWrittenIsAskedOrDoneWithoutAndSaid) {
  struct Case {
    const char* what;
    const char* keys;    // at the header's prompt
    int headerFailures;  // the tries that fail
    bool settingsWritten;
    bool saved;
    std::vector<std::string> closing;  // rows 12 on, from column 2
  } cases[] = {
      {"the header written on the retry", "r", 1, true, true, {""}},
      {"the header done without",
       "r\x1b",
       2,
       true,
       false,
       {"Not saved - every QSO is in IOTA26.ALL:",
        "  its first line (the QSO count and the operating time)", ""}},
      {"the settings not written",
       "",
       0,
       false,
       false,
       {"Not saved - every QSO is in IOTA26.ALL:",
        "  QZCONFIG.TXT (the settings and the CW messages)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Hides the fixture's host, so each case starts with its own screen and keys; both steps set
    // below replace the fixture's.
    test::HookHost host;
    int failures = c.headerFailures, tries = 0;
    std::string prompt;
    host.beforeKey = [&] {
      if (prompt.empty() && host.screen().text(25, 3, 12) == "Cannot write")
        prompt = host.screen().text(25, 1, 80);
    };
    steps.rewriteHeader = [&](std::string& error) {
      ++tries;
      error = "Read-only file system";
      // With headerFailures 1 the first try compares 1 and fails, the second compares 0 and
      // succeeds.
      return failures-- <= 0;
    };
    steps.writeConfiguration = [&](const RunState&) { return c.settingsWritten; };
    for (const char* k = c.keys; *k; ++k) host.press(Key::character(*k));
    EXPECT_EQ(EndOfRun(host, run, steps), c.saved);
    EXPECT_EQ(host.keysLeft(), 0u);
    // A successful try is added unless Esc gave up: 1 + 1, 2 + 0 and 0 + 1 for the three cases.
    EXPECT_EQ(tries, c.headerFailures + (c.saved || c.headerFailures == 0 ? 1 : 0));
    if (c.headerFailures > 0) {
      EXPECT_EQ(prompt.substr(0, 74),
                "  Cannot write IOTA26.ALL: Read-only file system - R to retry, Esc to end ");
    }
    for (size_t i = 0; i < c.closing.size(); ++i) {
      // Drops column 1 and the trailing blanks, so an expected "" means an empty row.
      std::string row = host.screen().rowText(12 + static_cast<int>(i)).substr(1);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      EXPECT_EQ(row, c.closing[i]) << "row " << 12 + i;
    }
  }
}

}  // namespace
}  // namespace qz
