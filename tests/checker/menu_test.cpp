// The interactive program driven with scripted keys on the test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "checker/check_program.h"
#include "checker/rate_analysis.h"
#include "checker/record_editor.h"
#include "checker_fixture.h"

namespace qz::check::test {
namespace {

using qz::test::TempDir;
using qz::test::TestHost;

// The count covers the host's whole run, so a test compares it with the sum of all the answers
// that should have been refused.
int beeps(const TestHost& host) {
  int n = 0;
  for (const auto& e : host.tones.events) n += e.hz == -1;
  return n;
}

TEST(Menu, EveryJobFromTheMenuWritesItsReport) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  // Options 2 and 5 each ask a question that Y answers. Option 8 adds no file to the list below:
  // it shows the hour counts and waits for a key, which is the lone blank. Without that blank, the
  // 9 would be taken as the key and the program would not end.
  host.type("4\r").type("2\rY\r").type("3\r").type("5\rY\r").type("7\r").type("6\r").type("8\r").type(" ");
  host.type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  for (const char* ext : {"LOG", "CBR", "DUP", "MUL", "PRT", "SUM", "ADI"}) {
    std::string name = std::string("GB0ISL.") + ext;
    EXPECT_EQ(dir.read(name), expectedBytes(name)) << name;
  }
  const Screen& s = host.screen();
  EXPECT_EQ(s.text(4, 1, 61), "     Please send your .LOG file to RSGB on disk, or by email.");
  // The arguments of text are row, column and length, counted from 1, so an expected string may
  // stop in mid-word: 5 blanks, 23 characters of text, the 10 of GB0ISL.LOG and " f" make 40.
  EXPECT_EQ(s.text(7, 1, 40), "     summary sheet and your GB0ISL.LOG f");
  EXPECT_EQ(s.text(10, 1, 17), "     GB0ISL.SUM i");
  EXPECT_EQ(s.text(12, 1, 26), "     edit your GB0ISL.SUM ");
  EXPECT_EQ(s.text(16, 1, 38), "     Disk entries:   RSGB IOTA Contest");
  EXPECT_EQ(s.text(17, 22, 20), "Entries are taken as");
  EXPECT_EQ(s.row(), 24);
  // No key left over means that no prompt was skipped; a prompt too many would have run the script
  // dry instead.
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST(Menu, LongContestNameIsCutAsTheLoggerCutsIt) {
  TempDir dir;
  dir.write("ABCDEFGH.ALL", fixtureBytes("GB0ISL.ALL"));  // what qziota ABCDEFGHIJ logs to
  TestHost host;
  host.type("9\r");
  // The ten typed letters are put in upper case and cut to eight, so abcdefghij opens ABCDEFGH.ALL
  // and the exit screen names ABCDEFGH.LOG.
  ASSERT_EQ(runQzicheck(host, std::string("abcdefghij")), 0);
  EXPECT_EQ(host.screen().text(7, 1, 40), "     summary sheet and your ABCDEFGH.LOG");
}

TEST(Menu, SponsorLinesAreReadAsTheLoggerReadsItsSettings) {
  TempDir dir;
  copyFixture(dir);
  // The second line has a CR between the name and the equals sign and must still set its value,
  // which shows from column 22 of row 17.
  dir.write("QZCHECK.TXT", "QZ_EMAIL = x\r\nQZ_POST1\r= Upload page \r\n");
  TestHost host;
  host.type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  EXPECT_EQ(host.screen().text(14, 1, 23), "     Email entries:  x ");
  EXPECT_EQ(host.screen().text(17, 1, 34), std::string(21, ' ') + "Upload page  ");
}

TEST(Menu, StartUpScreensAndTheLoadCount) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  // The answer 0 has to end the program without another key: an exception from the exhausted
  // script is not caught here and would fail the test.
  host.type("0\r");
  runQzicheck(host, std::string("GB0ISL"));
  // Whatever the exit screen left, the load paused as the program does: 1 s, then 2 s at the end.
  ASSERT_GE(host.pauses.size(), 2u);
  EXPECT_EQ(host.pauses[0], 1);
  EXPECT_EQ(host.pauses[1], 2);
}

TEST(Menu, MenuScreenAndItsPrompt) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  host.type("12\r");  // out of range: a beep and the prompt again; then the script runs out
  // Running out of keys throws at the next read, which leaves the screen as it stood at the
  // prompt, ready for the checks below.
  EXPECT_THROW(runQzicheck(host, std::string("GB0ISL")), qz::test::ScriptExhausted);
  const Screen& s = host.screen();
  EXPECT_EQ(s.cell(1, 1).ch, 201);
  EXPECT_EQ(s.cell(23, 79).ch, 188);
  EXPECT_EQ(s.text(2, 20, 30), "   Zenquill for IOTA V0.1     ");
  EXPECT_EQ(s.text(4, 10, 55), "Program QZICHECK:  Post-Contest Editor, Logs & Analysis");
  EXPECT_EQ(s.text(7, 5, 21), "Contest Name   GB0ISL");
  EXPECT_EQ(s.text(7, 65, 4), " 30 ");
  EXPECT_EQ(s.text(9, 31, 18), "1   Edit .ALL File");
  EXPECT_EQ(s.text(9, 56, 10), "GB0ISL.ALL");
  EXPECT_EQ(s.text(15, 31, 35), "7   Amateur Data Interchange Format");
  EXPECT_EQ(s.text(16, 56, 10), "GB0ISL.ADI");
  EXPECT_EQ(s.text(18, 31, 17), "9   Exit QZICHECK");
  // The digit of the option has a colour of its own, 14 against 15 in the next column; in
  // monochrome the same cell is 7 on 0.
  EXPECT_EQ(s.cell(9, 31).fg, 14);
  EXPECT_EQ(s.cell(9, 32).fg, 15);
  EXPECT_EQ(s.text(9, 5, 18), "Select Option 1-9 ");
  EXPECT_EQ(beeps(host), 1);
}

TEST(Menu, MissingFileIsAskedAgainAndMinusSelectsMonochrome) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  // NOPE has no .ALL file, so the program pauses 3 s and asks again. The minus is taken off and
  // the rest put in upper case before the file is sought, and FIN then ends the run as a normal
  // exit.
  host.type("NOPE\r").type("-gb0isl\r").type("FIN\r");
  ASSERT_EQ(runQzicheck(host, std::nullopt), 0);
  EXPECT_NE(std::find(host.pauses.begin(), host.pauses.end(), 3.0), host.pauses.end());
  EXPECT_EQ(host.screen().text(7, 1, 30), "     summary sheet and your GB");

  TestHost mono;
  // BW.ALL is missing, so the name is asked for, and QUIT at that prompt returns 0 rather than an
  // error.
  mono.type("QUIT\r");
  EXPECT_EQ(runQzicheck(mono, std::string("BW")), 0) << "BW is a contest name too; its file is missing";
}

TEST(Menu, MonochromeMenuHasNoColours) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  EXPECT_THROW(runQzicheck(host, std::string("-GB0ISL")), qz::test::ScriptExhausted);
  EXPECT_EQ(host.screen().cell(9, 31).fg, 7);
  EXPECT_EQ(host.screen().cell(9, 31).bg, 0);
  EXPECT_EQ(host.screen().cell(2, 21).bg, 7) << "the version bar stays black on white";
}

TEST(Menu, EmptyLogAnswersEveryJobWithTheNotice) {
  TempDir dir;
  dir.write("EMPTY.ALL", contestBytes({}));
  // A new host for each option keeps the notice and the last pause of one job from passing for
  // those of the next. Option 9 is left out because it ends the program.
  for (const char* option : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    TestHost host;
    host.type(std::string(option) + "\r");
    EXPECT_THROW(runQzicheck(host, std::string("EMPTY")), qz::test::ScriptExhausted);
    EXPECT_EQ(host.screen().text(7, 31, 30), "No QSOs logged - Nothing to do") << option;
    EXPECT_EQ(host.pauses.back(), 2) << option;
  }
  EXPECT_FALSE(std::filesystem::exists("EMPTY.LOG"));
}

TEST(Menu, DamagedFileEndsTheRun) {
  TempDir dir;
  std::string bytes = contestBytes({Qso{}.record()});
  // Twelve station lines of 56 bytes come first, so QSO 1 starts at byte 672 and this is its
  // column 2, where 1 to 5 are the valid digits. The load must fail with result 1, before the menu
  // asks for anything.
  bytes[12 * 56 + 1] = '9';
  dir.write("BAD.ALL", bytes);
  TestHost host;
  EXPECT_EQ(runQzicheck(host, std::string("BAD")), 1);
  EXPECT_EQ(host.pauses.back(), 6);
  EXPECT_EQ(beeps(host), 1);
}

TEST(Menu, PrintFileForOneBandRefusesOtherAnswers) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  // X is no answer to the first question and 160 is no band of the contest, which makes the two
  // beeps. N turns down the file for all bands, and 20 names the one wanted.
  host.type("5\rX\rN\r160\r20\r").type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  EXPECT_EQ(beeps(host), 2);
  std::string text = dir.read("GB0ISL.20");
  EXPECT_NE(text.find("20 Metres"), std::string::npos);
  EXPECT_EQ(text.find("  21  "), std::string::npos);
}

TEST(RateAnalysis, RunsOfTheSameHour) {
  std::vector<std::string> records;
  for (const char* t : {"125800", "125900", "130100", "123000"}) {
    Qso q;
    q.time = t;
    records.push_back(q.record());
  }
  // A group is a run of neighbouring QSOs, not a total for the clock hour: 12:58 and 12:59 make
  // the first, 13:01 the second, and 12:30 opens a third although hour 12 has been seen.
  auto groups = hourGroups(logOf(records));
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(hourGroupLine(groups[0]), "12:00 - 12:59    2 ");
  EXPECT_EQ(groups[1].qsos, 1);
  EXPECT_EQ(groups[2].hour, "12");

  TempDir dir;
  dir.write("RATE.ALL", contestBytes(manyRecords(1800)));  // 30 hours, so the second column fills
  TestHost host;
  host.type("8\r").type("x").type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("RATE")), 0);
}

TEST(RateAnalysis, ScreenColumns) {
  TempDir dir;
  dir.write("RATE.ALL", contestBytes(manyRecords(1800)));
  TestHost host;
  host.type("8\r");
  EXPECT_THROW(runQzicheck(host, std::string("RATE")), qz::test::ScriptExhausted);
  const Screen& s = host.screen();
  // The records are a minute apart from 00:01, so the first hour holds 59. With 29 full hours that
  // makes 1799, and the last QSO falls at 06:00 on the second day: 31 groups, 24 in the first
  // column and 7 in the second.
  EXPECT_EQ(s.text(1, 5, 20), "00:00 - 00:59    59 ");
  EXPECT_EQ(s.text(24, 5, 20), "23:00 - 23:59    60 ");
  EXPECT_EQ(s.text(1, 36, 20), "00:00 - 00:59    60 ") << "hour groups 25 on go to column 36";
  // The count is not aligned to the right: 1 starts in the column where 59 starts, so this line is
  // one character shorter.
  EXPECT_EQ(s.text(7, 36, 19), "06:00 - 06:59    1 ");
  EXPECT_EQ(s.text(25, 2, 26), "Press any Key to continue.");
}

}  // namespace
}  // namespace qz::check::test

namespace qz::check::test {
namespace {

TEST(Menu, AnotherContestAfterTheSummarySheetIsCountedAfresh) {
  qz::test::TempDir dir;
  copyFixture(dir);
  Qso one;
  one.mult = 'M';
  one.iota = "OC001";
  dir.write("OTHER.ALL", contestBytes({one.record()}));
  qz::test::TestHost host;
  host.type("GB0ISL\r").type("6\r").type("OTHER\r").type("3\r").type("9\r");
  ASSERT_EQ(runQzicheck(host, std::nullopt), 0);
  // 6660 is 20 multipliers times 333 points.
  EXPECT_NE(dir.read("GB0ISL.SUM").find("6660"), std::string::npos);
  // Totals kept from the first contest would add its multipliers to this list. The heading takes
  // the callsign from the station lines, not from the file name OTHER.
  EXPECT_EQ(dir.read("OTHER.MUL"), "\r\nGB0ISL   -   IOTA Multipliers for 20m Metres\r\n\r\nOC001 CW   \r\n\r\n\r\n");
}

TEST(Menu, ContestFileInLowerCaseIsTheContestsFile) {
  TempDir dir;
  dir.write("gb0isl.all", fixtureBytes("GB0ISL.ALL"));
  TestHost host;
  host.type("4\r9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  std::string log = dir.read("GB0ISL.LOG");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 30);  // every QSO of the file

  // Two names that differ only by case: told, and the name is asked again.
  dir.write("GB0ISL.ALL", fixtureBytes("GB0ISL.ALL"));
  // This half needs a file system that tells the two names apart; where case is ignored, the write
  // above replaces gb0isl.all and there is no clash to report.
  TestHost two;
  std::vector<std::string> told;
  // The notice may be overwritten before the run ends, so the row is sampled while the program
  // runs. The 45 characters are exactly the length of the message.
  two.setTick([&] { told.push_back(two.screen().text(7, 31, 45)); });
  two.type("QUIT\r");
  ASSERT_EQ(runQzicheck(two, std::string("GB0ISL")), 0);
  EXPECT_NE(std::find(told.begin(), told.end(), "GB0ISL.ALL and gb0isl.all differ only by case"),
            told.end());
}

}  // namespace
}  // namespace qz::check::test

namespace qz::check::test {
namespace {

TEST(Menu, TheEntryFileAsksBeforeACabrilloFileClaimsNoAssistanceAfterSpots) {
  qz::test::TempDir dir;
  copyFixture(dir);
  // With this file beside the log, option 4 asks a question first; in the runs without it, the
  // same option takes no answer.
  dir.write("GB0ISL.SPT", "Spots taken from dxc.example.org:7300 on 25-07-2026 at 12:00\r\n");
  qz::test::TestHost host;
  host.type("4\r").type("N\r");
  host.type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  EXPECT_EQ(dir.read("GB0ISL.LOG"), expectedBytes("GB0ISL.LOG"));
  EXPECT_FALSE(std::filesystem::exists("GB0ISL.CBR"));  // the operator sets the category first
  EXPECT_EQ(host.keysLeft(), 0u);

  qz::test::TestHost again;
  // A small y counts as yes, and the .LOG left by the first run is replaced without a further
  // question.
  again.type("4\r").type("y\r").type("9\r");
  ASSERT_EQ(runQzicheck(again, std::string("GB0ISL")), 0);
  EXPECT_EQ(dir.read("GB0ISL.CBR"), expectedBytes("GB0ISL.CBR"));
}

}  // namespace
}  // namespace qz::check::test
