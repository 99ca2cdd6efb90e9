#include "core/operating_time.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(OperatingTime, DayOfYearHasNoLeapDay) {
  struct Case {
    int day, month, expected;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 1},
                                         {31, 1, 31},
                                         {1, 2, 32},
                                         {29, 2, 60},
                                         {1, 3, 60},
                                         {26, 7, 207},
                                         {31, 12, 365}}) {
    EXPECT_EQ(dayOfYear(c.day, c.month), c.expected) << c.day << "/" << c.month;
  }
  EXPECT_EQ(nowSeconds({26, 7, 2026}, 12 * 3600 + 0.999), 207L * 86400 + 43200);
}

// A contest over two runs: the first ended on 25 July at 14:00:00 after 2 hours
// of operating (B = 7200) with 50 QSOs; the second starts on 26 July.
TEST(OperatingTime, WorkedExampleOverTwoRuns) {
  ContestHeader read;
  read.timeStamp = 206L * 86400 + 14 * 3600;
  read.accA = 1000;
  read.accB = 7200;
  read.qsoCount = 50;
  read.creator = "V1.00";
  OperatingTime t(read);
  EXPECT_EQ(t.headerQsoCount(), 50);

  // First QSO of the run at 12:00:00 next day: A grows by the 22-hour gap.
  const Date day{26, 7, 2026};
  t.startPeriod(day, 12 * 3600);
  EXPECT_EQ(t.runGap(), 22 * 3600);
  EXPECT_EQ(t.accA(), 1000 + 22 * 3600);
  EXPECT_EQ(t.periodStart(), 207L * 86400 + 12 * 3600);

  // Its header rewrite at 12:00:10, then one more QSO at 12:30:00.
  ContestHeader h = t.rewriteHeader(day, 12 * 3600 + 10.6, 52);
  EXPECT_EQ(h.type, 16);
  EXPECT_EQ(h.timeStamp, 207L * 86400 + 12 * 3600 + 10);
  EXPECT_EQ(h.accA, 1000 + 22 * 3600);
  EXPECT_EQ(h.accB, 7200 + 10);
  EXPECT_EQ(h.qsoCount, 51);
  EXPECT_EQ(h.creator, "V1.00");

  h = t.rewriteHeader(day, 12 * 3600 + 1800, 53);
  EXPECT_EQ(h.accB, 7200 + 1800);
  EXPECT_EQ(h.accA, 1000 + 22 * 3600);  // no second start in the same run
  EXPECT_EQ(h.qsoCount, 52);
  EXPECT_EQ(t.timeStamp(), h.timeStamp);
  EXPECT_EQ(t.operatingSeconds(207L * 86400 + 13 * 3600), 7200 + 3600);
}

TEST(OperatingTime, EndWithoutAQsoKeepsTheAccumulatorsOnDisk) {
  ContestHeader read;
  read.timeStamp = 100L * 86400;
  read.accA = 500;
  read.accB = 3000;
  read.qsoCount = 7;
  OperatingTime t(read);
  ContestHeader h = t.rewriteHeader({11, 4, 2026}, 3600, 8);  // day 101
  EXPECT_EQ(h.timeStamp, 101L * 86400 + 3600);
  EXPECT_EQ(h.accA, 500);   // the file keeps A as it was
  EXPECT_EQ(h.accB, 3000);  // and gains no operating time
  EXPECT_EQ(h.qsoCount, 7);
  EXPECT_TRUE(t.periodStarted());
  EXPECT_EQ(t.accA(), 500 + 86400 + 3600);  // in memory only
}

TEST(OperatingTime, AFreshFileGetsItsFirstTimeStamp) {
  OperatingTime t(ContestHeader{});
  const Date day{29, 7, 2026};
  t.startPeriod(day, 3600);
  ContestHeader h = t.rewriteHeader(day, 3660, 2);
  EXPECT_EQ(h.timeStamp, 210L * 86400 + 3660);
  EXPECT_EQ(h.accB, 60);
  EXPECT_EQ(h.qsoCount, 1);
  EXPECT_EQ(formatHeader(h).size(), 54u);
}

}  // namespace
}  // namespace qz
