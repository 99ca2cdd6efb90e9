/*
 * Runs the setup questions against a scripted keyboard and checks the answers kept, the beeps and
 * what is left on the screen. A test queues its keystrokes in the host, with a carriage return
 * after each answer, and then runs the questions, which take them in turn. The order is band, mode
 * where it is asked, operator for a multi-operator entry, report style, real time and, without
 * real time, the date, so a script has to follow it. The hooks replace the beep, the log and the
 * operator store, and most of them count or record their calls.
 */
#include "logger/setup_questions.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

// GoogleTest builds a new fixture for each test, so the counters start at 0 there. Within one test
// they add up over repeated ask() calls.
struct Setup : ::testing::Test {
  test::TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  RunState run;
  SetupHooks hooks;
  int beeps = 0, loads = 0;
  std::vector<std::string> operatorsWritten;

  Setup() {
    // A CW entry is not asked for its mode, so scripts leave that answer out unless the test sets
    // another category.
    run.modeCategory = "CW";
    hooks.errorBeep = [this] { ++beeps; };
    hooks.loadLog = [this] {
      ++loads;
      return true;
    };
    // The blank pads the call to six characters; it must be gone again when the call is written
    // back.
    hooks.readOperator = [] { return std::string("G3ABC "); };
    hooks.writeOperator = [this](const std::string& call) { operatorsWritten.push_back(call); };
  }
  SetupResult ask() { return SetupQuestions(host, editor, insert, run, hooks); }
  std::string text(int row, int col, int n) { return host.screen().text(row, col, n); }
};

TEST_F(Setup, BandInMetresOrMegahertzAfterARefusal) {
  // 160 is refused with the one beep, 14 is taken as megahertz and gives band 3, and the two bare
  // returns accept Y for report style and real time.
  host.type("160\r14\r\r\r");
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(run.band, 3);
  EXPECT_EQ(run.startBand, 3);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(host.screen().cell(5, 18).ch, 201);  // the box
  EXPECT_EQ(host.screen().cell(16, 61).ch, 188);
  // The 14 has replaced the longer 160 completely, with no 0 left behind it.
  EXPECT_EQ(text(7, 22, 24), "BAND 14    Metres or MHz");
  EXPECT_EQ(run.modeText, "CW");
  EXPECT_EQ(run.defaultReport, "599");
  EXPECT_EQ(run.rstAlways, 'Y');
  EXPECT_TRUE(run.realTime);
  EXPECT_EQ(loads, 1);
}

TEST_F(Setup, EndAtTheBandQuestionEndsWithoutLoading) {
  for (const char* answer : {"end\r", "QUIT\r", "0\r"}) {
    host.screen().setPalette0(32);
    run.firstPassDone = false;
    host.type(answer);
    EXPECT_EQ(ask(), SetupResult::Ended) << answer;
    EXPECT_EQ(host.screen().palette0(), 0);
    EXPECT_EQ(host.screen().row(), 24);
    EXPECT_EQ(host.screen().col(), 1);
    EXPECT_EQ(host.screen().rowText(7), std::string(80, ' '));
  }
  // None of the three endings reached the load, so the band has to be asked before the log is
  // read.
  EXPECT_EQ(loads, 0);
}

TEST_F(Setup, MixedEntryAsksTheModeUntilCwOrSsb) {
  run.modeCategory = "MIX";
  // FM costs the one beep. The accepted ssb stays on the screen as typed, while modeText holds it
  // in capitals.
  host.type("20\rFM\rssb\r\r\r");
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(run.modeText, "SSB");
  EXPECT_EQ(run.modeDigit, '1');
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(text(9, 22, 8), "MODE ssb");
}

TEST_F(Setup, DamagedModeLineIsReportedAndTheQuestionsGoOn) {
  run.modeCategory = "XYZ";
  std::string shown;
  host.setTick([&] {  // the message line while it is up
    if (shown.empty() && text(25, 1, 1) != " ") shown = text(25, 1, 16);
  });
  host.type("40\rfm\rssb\r\r\r");  // the mode is asked until it is CW or SSB
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(shown, "300 - CHECK MODE");
  // One beep for the damaged line, one for the refused fm.
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(run.band, 4);
  EXPECT_EQ(text(9, 22, 8), "MODE ssb");
  EXPECT_EQ(run.modeIndex, 2);
  EXPECT_EQ(run.modeDigit, '1');
  EXPECT_EQ(run.defaultReport, "59");
  EXPECT_EQ(run.modeCategory, "MIX");  // the CW and SSB commands work from now on
}

TEST_F(Setup, ModeLineIsReadWithoutRegardToCase) {
  for (const char* line : {"cw", "Ssb "}) {
    run.modeCategory = line;
    host.type("20\r\r\r");
    ASSERT_EQ(ask(), SetupResult::Done) << line;
    EXPECT_EQ(beeps, 0) << line;
    EXPECT_EQ(text(25, 1, 16), std::string(16, ' ')) << line;
    EXPECT_EQ(text(9, 22, 5), std::string(5, ' ')) << line;  // no mode question
  }
  // "Ssb " has been stored back in capitals and without its blank.
  EXPECT_EQ(run.modeCategory, "SSB");
  EXPECT_EQ(run.modeIndex, 2);
}

TEST_F(Setup, ReportStyleAndRealTimeTakeOnlyYOrN) {
  run.rstAlways = 'N';
  // After the refused x a bare return still gives N, so a refusal keeps the preset. Then q is
  // refused and y taken.
  host.type("80\r").type("x\r").type("\r").type("q\r").type("y\r");
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(run.rstAlways, 'N');  // the preset is the current setting
  EXPECT_TRUE(run.realTime);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(std::count(host.pauses.begin(), host.pauses.end(), 2.0), 2);
  EXPECT_EQ(text(13, 22, 23), "RS(T) always 59(9) ?  N");
}

TEST_F(Setup, NotRealTimeAsksTheDateUntilValid) {
  run.lastHour = 14;
  run.lastMinute = 5;
  host.type("20\r\rn\r1-05-99\r01/13/99\r31-12-99\r");
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_FALSE(run.realTime);
  EXPECT_EQ(run.logDate, "31-12-99");
  // With a typed date the last time, 14:05 here, no longer holds; both parts go to -1.
  EXPECT_EQ(run.lastHour, -1);
  EXPECT_EQ(run.lastMinute, -1);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(text(15, 22, 32), "Date for Log (dd-mm-yy) 31-12-99");
}

TEST_F(Setup, DateThatIsNoRealDateIsAskedAgain) {
  // A letter in the day, a four-digit year, a day February does not have.
  host.type("1A-12-99\r25-07-2026\r31-02-26\r25-07-26\r");
  DateQuestion(host, run, hooks);
  EXPECT_EQ(run.logDate, "25-07-26");
  // The four-digit year must be judged whole: cut to eight characters, 25-07-2026 would read
  // 25-07-20, pass, and leave only one beep.
  EXPECT_EQ(beeps, 3);
  // The two blanks at the end show that nothing of the ten-character answer is left behind the
  // eight-character date.
  EXPECT_EQ(text(15, 22, 34), "Date for Log (dd-mm-yy) 25-07-26  ");
}

TEST_F(Setup, MultiOperatorAsksTheOperatorAndTurnsTheEntryMixed) {
  run.multiOp = true;
  host.type("20\r\r\r\r");  // band, operator kept, report style, real time
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(run.modeText, "CW");  // the first pass uses the entry's own mode
  EXPECT_EQ(run.modeCategory, "MIX");
  EXPECT_EQ(run.currentOperator, "G3ABC ");
  EXPECT_EQ(operatorsWritten, std::vector<std::string>{"G3ABC"});
  EXPECT_EQ(text(12, 22, 25), "Operator's Call ?  G3ABC ");

  // BAND again: now the mode is asked, and the log is not loaded twice.
  host.type("15\rssb\r\b\b\b\b\bK1XX\r\r\r");
  // The category is MIX since the first pass, so ssb answers a mode question; five backspaces then
  // clear G3ABC before K1XX is typed.
  ASSERT_EQ(ask(), SetupResult::Done);
  EXPECT_EQ(run.band, 2);
  EXPECT_EQ(run.modeText, "SSB");
  EXPECT_EQ(run.currentOperator, "K1XX  ");
  EXPECT_EQ(loads, 1);
}

TEST_F(Setup, FailedLoadEndsTheRun) {
  hooks.loadLog = [] { return false; };
  // Only the band is answered, so the failed load must end the run before the report style is
  // asked.
  host.type("20\r");
  EXPECT_EQ(ask(), SetupResult::Ended);
}

TEST_F(Setup, DateQuestionAloneInItsBox) {
  host.type("ab\r22-07-26\r");
  DateQuestion(host, run, hooks);
  EXPECT_EQ(run.logDate, "22-07-26");
  EXPECT_EQ(beeps, 1);
  // The same corner as in the full setup, drawn here although only the date question ran.
  EXPECT_EQ(host.screen().cell(5, 18).ch, 201);
}

}  // namespace
}  // namespace qz
