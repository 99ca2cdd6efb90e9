/*
 * Checks the start-up rules as plain calls, without a host, keys or a screen. Tables pair an input
 * with the result it must give, and each check prints its input so that a failure names the row.
 * Only the mode rule works on a state handed to it, so its steps build on one another.
 */
#include "logger/startup_rules.h"

#include <gtest/gtest.h>

#include "logger/setup_questions.h"

namespace qz {
namespace {

// A leading dash or the bare word bw asks for monochrome. Elsewhere a dash is dropped like the
// dot, so my-test.1 gives MYTEST1, and BWX is an ordinary name. Names are put in capitals and cut
// to eight characters.
TEST(CommandLine, NameAndMonochromeForms) {
  struct Case {
    const char* argument;
    const char* contest;
    bool monochrome;
  } cases[] = {
      {"", "", false},         {"iota26", "IOTA26", false},
      {"-FRED", "FRED", true}, {"bw", "", true},
      {"-", "", true},         {"my-test.1", "MYTEST1", false},
      {"BWX", "BWX", false},   {"LONGCONTESTNAME", "LONGCONT", false},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.argument);
    EXPECT_EQ(line.contest, c.contest) << c.argument;
    EXPECT_EQ(line.monochrome, c.monochrome) << c.argument;
  }
}

// EU116 next to EU115 shows that the whole reference counts, not the EU in front.
TEST(IslandMessage, ShownUnlessBlankOrTheHomeIslands) {
  EXPECT_FALSE(wantsIslandMessage(""));
  EXPECT_FALSE(wantsIslandMessage("     "));
  EXPECT_FALSE(wantsIslandMessage("EU005"));
  EXPECT_FALSE(wantsIslandMessage("EU115"));
  EXPECT_TRUE(wantsIslandMessage("EU116"));
  EXPECT_TRUE(wantsIslandMessage("OC001"));
}

// Bands count from 1 for 10 metres to 5 for 80, so 20 and 14 both give 3. The whole answer must
// match, which refuses 20M, and an empty answer is refused rather than taken as the end.
TEST(BandAnswer, MetresMegahertzEndAndRefusals) {
  struct Case {
    const char* answer;
    BandAnswer::Kind kind;
    int band;
  } cases[] = {
      {"10", BandAnswer::Band, 1},     {"15", BandAnswer::Band, 2},
      {"20", BandAnswer::Band, 3},     {"40", BandAnswer::Band, 4},
      {"80", BandAnswer::Band, 5},     {"14", BandAnswer::Band, 3},
      {"3.5", BandAnswer::Band, 5},    {"7", BandAnswer::Band, 4},
      {"21", BandAnswer::Band, 2},     {"28", BandAnswer::Band, 1},
      {"end", BandAnswer::End, 0},     {"Quit", BandAnswer::End, 0},
      {"0", BandAnswer::End, 0},       {"160", BandAnswer::Invalid, 0},
      {"1.8", BandAnswer::Invalid, 0}, {"", BandAnswer::Invalid, 0},
      {"20M", BandAnswer::Invalid, 0},
  };
  for (const Case& c : cases) {
    BandAnswer a = interpretBandAnswer(c.answer);
    EXPECT_EQ(a.kind, c.kind) << c.answer;
    EXPECT_EQ(a.band, c.band) << c.answer;
  }
}

TEST(LogDate, SeparatorsDayAndMonthRanges) {
  // 29-02-00 passes because 2000 was a leap year, which 1900 was not. The two separators may
  // differ.
  for (const char* good : {"31-12-99", "01/01/26", "22/07-26", "29-02-24", "29-02-00", "30-04-26"}) {
    EXPECT_TRUE(validLogDate(good)) << good;
  }
  for (const char* bad : {"1-05-99", "01/13/99", "00-05-99", "32-05-99", "15-00-99", "15.05.99",
                          "15-05", "", "3A-05-99", "1A-12-99", "25-07-2026", "31-02-26",
                          "29-02-25", "31-04-26", "25-07-2A", "25-0B-26"}) {
    EXPECT_FALSE(validLogDate(bad)) << bad;
  }
}

TEST(Mode, CwAndSsbSetTheirReportsAndDigits) {
  RunState run;
  ASSERT_TRUE(applyMode(run, "SSB"));
  EXPECT_EQ(run.defaultReport, "59");
  EXPECT_EQ(run.modeIndex, 2);
  EXPECT_EQ(run.modeDigit, '1');
  ASSERT_TRUE(applyMode(run, "CW"));
  EXPECT_EQ(run.defaultReport, "599");
  EXPECT_EQ(run.modeIndex, 1);
  EXPECT_EQ(run.modeDigit, '0');
  // MIX is no mode to send in: the call fails and the CW set before it stays.
  EXPECT_FALSE(applyMode(run, "MIX"));
  EXPECT_EQ(run.modeText, "CW");
}

}  // namespace
}  // namespace qz
