/*
 * Checks the element timing derived from speed, weight and calibration factor, and the table that
 * turns a character into dots and dashes. SetupKeyerTiming takes its three inputs as variables and
 * writes corrected values back into them, so the looped cases copy their numbers into fresh locals
 * before the call. One result object is read both in ticks and in line counts.
 */
#include "station/morse_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qz {
namespace {

// The weight moves time between the dit and the gap after it. At speed 25 weight 80 gives a dit of
// 1.6 x 0.88 = 1.408. The letter gap follows as two dits, 2.816, while the word space stays at
// three units, 2.64. Weight 81 must match 80, the upper limit.
TEST(KeyerTiming, SidetoneTicksAtSpeed25) {
  struct Case {
    int weight;
    float dit, gap, dah, letter, word;
  };
  // Weight 80: the dit is 1.6 units, the gap 0.4 and the dah 3.6, with one unit 0.88 ticks.
  for (const Case& c : {Case{50, 0.88f, 0.88f, 2.64f, 1.76f, 2.64f},
                        Case{80, 1.408f, 0.352f, 3.168f, 2.816f, 2.64f},
                        Case{81, 1.408f, 0.352f, 3.168f, 2.816f, 2.64f}}) {
    int speed = 25, weight = c.weight;
    float cal = 100;
    KeyerTiming t = SetupKeyerTiming(speed, weight, cal);
    EXPECT_NEAR(t.dit, c.dit, 1e-5) << c.weight;
    EXPECT_NEAR(t.gap, c.gap, 1e-5) << c.weight;
    EXPECT_NEAR(t.dah, c.dah, 1e-5) << c.weight;
    EXPECT_NEAR(t.letterGap(), c.letter, 1e-5) << c.weight;
    EXPECT_NEAR(t.wordSpace, c.word, 1e-5) << c.weight;
  }
}

TEST(KeyerTiming, LineCountsFollowTheUnit) {
  struct Case {
    int weight;
    double dit, gap, dah;  // in units
  };
  for (const Case& c : {Case{50, 1, 1, 3}, Case{80, 1.6, 0.4, 3.6}, Case{30, 0.6, 1.4, 2.6}}) {
    int speed = 25, weight = c.weight;
    float cal = 100;
    KeyerTiming t = SetupKeyerTiming(speed, weight, cal);
    EXPECT_EQ(t.unit, 620000);  // 1 550 000 000 / 25 / 100
    EXPECT_NEAR(t.ditCount, c.dit * t.unit, 1) << c.weight;
    EXPECT_NEAR(t.gapCount, c.gap * t.unit, 1) << c.weight;
    EXPECT_NEAR(t.dahCount, c.dah * t.unit, 1) << c.weight;
    // A single count may be off by one from rounding, but these sums must be exact, so whatever
    // rounding adds to a dit or dah has to come off the gap.
    EXPECT_EQ(t.ditCount + t.gapCount, 2 * t.unit);
    EXPECT_EQ(t.dahCount + t.gapCount, 4 * t.unit);
  }
  // The default factor makes one unit 1.2 / speed seconds on the line.
  int speed = 25, weight = 50;
  float cal = 100;
  EXPECT_NEAR(countSeconds(SetupKeyerTiming(speed, weight, cal).unit), 1.2 / 25, 1e-9);
}

TEST(KeyerTiming, ClampsAndRepairsItsInputs) {
  struct Case {
    int speed, weight;
    float cal;
    int speedAfter, weightAfter;
    float calAfter;
  };
  // A factor that is too small, or NaN, is replaced by 100 rather than raised to a minimum: 0.5
  // becomes 100, while 2000 is kept.
  for (const Case& c : {Case{1, 10, 0, 5, 30, 100}, Case{150, 200, -3, 99, 80, 100},
                        Case{28, 50, 0.5f, 28, 50, 100}, Case{28, 50, 2000, 28, 50, 2000},
                        Case{28, 50, std::nanf(""), 28, 50, 100}}) {
    int speed = c.speed, weight = c.weight;
    float cal = c.cal;
    KeyerTiming t = SetupKeyerTiming(speed, weight, cal);
    EXPECT_EQ(speed, c.speedAfter);
    EXPECT_EQ(weight, c.weightAfter);
    EXPECT_EQ(cal, c.calAfter);
    EXPECT_GE(t.unit, 0);
  }
  // At 5 WPM with the default factor the unit count is 3 100 000; an absurd
  // factor gives zero-length elements rather than an overflow.
  int speed = 5, weight = 50;
  float cal = 100;
  EXPECT_EQ(SetupKeyerTiming(speed, weight, cal).unit, 3'100'000);
  cal = 3e38f;
  EXPECT_EQ(SetupKeyerTiming(speed, weight, cal).unit, 0);
}

TEST(MorseTable, PatternsAndCharactersWithout) {
  EXPECT_EQ(MorsePattern('A'), ".-");
  EXPECT_EQ(MorsePattern('Z'), "--..");
  EXPECT_EQ(MorsePattern('0'), "-----");
  EXPECT_EQ(MorsePattern('9'), "----.");
  EXPECT_EQ(MorsePattern('?'), "..--..");
  EXPECT_EQ(MorsePattern('*'), "..--..");
  EXPECT_EQ(MorsePattern(';'), ".-.-.");
  EXPECT_EQ(MorsePattern(']'), "-.--.");
  EXPECT_EQ(MorsePattern('`'), ".----.");
  // Lower case has no pattern, so text must be upper case before the lookup.
  for (char c : {'a', '!', '#', '\r', ' ', '\''}) EXPECT_TRUE(MorsePattern(c).empty()) << c;
}

}  // namespace
}  // namespace qz
