#include "services/rate.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qz {
namespace {

// 22 July is day 203 of the year.
constexpr long kDay = 203L * 86400;

// A record stamped 22 July at the given seconds after midnight.
std::string recordAt(long secondsOfDay) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "220726%02ld%02ld%02ld", secondsOfDay / 3600,
                secondsOfDay / 60 % 60, secondsOfDay % 60);
  std::string r(54, ' ');
  r.replace(14, 12, stamp);
  return r;
}

// A log of QSOs at the given times of day; now and the operating period as given.
struct RateLog {
  std::vector<std::string> records{std::string()};
  RateInputs in;
  explicit RateLog(const std::vector<long>& times, long now, long periodStart) {
    for (long t : times) records.push_back(recordAt(t));
    in.qsos = static_cast<int>(times.size());
    in.records = &records;
    in.now = kDay + now;
    in.periodStart = kDay + periodStart;
    in.points = 15L * in.qsos;
    in.qsoCount = in.qsos;
    in.mults = 1;
    in.loggedThisRun = true;
  }
};

// n QSOs evenly from first to last (seconds of the day).
std::vector<long> spread(int n, long first, long last) {
  std::vector<long> t;
  for (int i = 0; i < n; ++i) t.push_back(n == 1 ? first : first + (last - first) * i / (n - 1));
  return t;
}

constexpr long kNoon = 12 * 3600;

TEST(Rate, FiguresFromTheRecordsTheClockAndTheHeader) {
  struct Case {
    const char* what;
    RateLog log;
    float last10, last100, overall;
  };
  const Case cases[] = {
      // 4 x 3600 / 1800 over the first QSO half an hour ago.
      {"C = 5 after 30 minutes", RateLog(spread(5, kNoon, kNoon + 600), kNoon + 1800, kNoon), 8.0f,
       8.0f, 8.0f},
      // QSO 40 at 12:39:47, 20 minutes 13 seconds ago; between 12 and 100 QSOs
      // the last-100 rate is the overall one, 49 QSOs in two hours.
      {"C = 50", RateLog(spread(50, kNoon, kNoon + 3000), kNoon + 3600, kNoon - 3600),
       36000.0f / 1213, 24.5f, 24.5f},
      // Ten QSOs in 30 seconds are 1200 an hour: capped.
      {"1200 an hour", RateLog(spread(12, kNoon, kNoon + 33), kNoon + 33, kNoon - 36000), 999.9f,
       11.0f * 3600 / 36033, 11.0f * 3600 / 36033},
      // One QSO in 20 hours is 0.05 an hour: shown as nothing.
      {"0.05 an hour", RateLog({3600, 75600}, 75600, 3600), 0, 0, 0},
  };
  for (const Case& c : cases) {
    float worth = 0;
    RateFigures f = ComputeRate(c.log.in, worth);
    EXPECT_NEAR(f.last10, c.last10, 0.01) << c.what;
    EXPECT_NEAR(f.last100, c.last100, 0.01) << c.what;
    EXPECT_NEAR(f.overall, c.overall, 0.01) << c.what;
  }
}

TEST(Rate, LastHundredOfALongLogUsesTheHundredthQsoBack) {
  RateLog log(spread(150, kNoon - 36000, kNoon), kNoon + 60, kNoon - 36000);
  float worth = 0;
  RateFigures f = ComputeRate(log.in, worth);
  const long t50 = QsoTime(log.in, 50), t140 = QsoTime(log.in, 140);
  EXPECT_NEAR(f.last100, 360000.0f / static_cast<float>(log.in.now - t50), 0.01);
  EXPECT_NEAR(f.last10, 36000.0f / static_cast<float>(log.in.now - t140), 0.01);
}

TEST(Rate, QsosOfEarlierRunsAreMovedOnByTheRunGap) {
  // Ten QSOs in the morning run, a pause of five hours, ten more now: the
  // pause counts neither against the last-10 nor the last-100 rate.
  std::vector<long> times = spread(10, 6 * 3600, 6 * 3600 + 540);
  for (long t : spread(10, 11 * 3600 + 600, 11 * 3600 + 1140)) times.push_back(t);
  RateLog log(times, 11 * 3600 + 1200, 11 * 3600 + 540);
  log.in.headerQsos = 10;
  log.in.runGap = 5 * 3600;
  log.in.accB = 600;  // the morning's operating time
  float worth = 0;
  RateFigures f = ComputeRate(log.in, worth);
  // QSO 10, the last of the morning, counts as 5 hours later: 11:09.
  EXPECT_EQ(QsoTime(log.in, 10), kDay + 6 * 3600 + 540 + 5 * 3600);
  EXPECT_EQ(QsoTime(log.in, 11), kDay + 11 * 3600 + 600);
  EXPECT_NEAR(f.last10, 36000.0f / (1200 - 540), 0.01);
  EXPECT_NEAR(f.overall, 19.0f * 3600 / (660 + 600), 0.01);
  // Without the gap the morning QSO would make it a rate of about 1.9 an hour.
  log.in.runGap = 0;
  EXPECT_LT(ComputeRate(log.in, worth).last10, 2.0f);
}

TEST(Rate, PointsPerQsoAndMultiplierWorth) {
  RateLog log(spread(4, kNoon, kNoon + 60), kNoon + 120, kNoon);
  log.in.points = 30;
  log.in.qsoCount = 4;
  log.in.dupes = 2;
  log.in.mults = 2;
  float worth = 0;
  RateFigures f = ComputeRate(log.in, worth);
  EXPECT_FLOAT_EQ(f.pointsPerQso, 15);
  EXPECT_FLOAT_EQ(f.multWorth, (3 * 15 + 30) / (2 * 15.0f));
  // No multiplier: the last worth stays; a log of dupes only shows 99.9.
  log.in.mults = 0;
  log.in.points = 0;
  log.in.dupes = 4;
  f = ComputeRate(log.in, worth);
  EXPECT_FLOAT_EQ(f.multWorth, 2.5f);
  EXPECT_FLOAT_EQ(f.pointsPerQso, 99.9f);
  log.in.dupes = 0;
  log.in.points = 2;  // 0.5 a QSO shows as 1
  EXPECT_FLOAT_EQ(ComputeRate(log.in, worth).pointsPerQso, 1);
}

struct Window {
  Screen screen;
  RateWindow window;
  float worth = 0;
  std::string row(int r, int width = 23) {
    return screen.text(RateWindow::kTop + r - 1, window.left(), width);
  }
};

TEST(Rate, WindowOfFiveQsos) {
  Window w;
  RateLog log(spread(5, kNoon, kNoon + 600), kNoon + 1800, kNoon);
  ASSERT_TRUE(ShowRate(w.screen, w.window, log.in, w.worth, true, false, 0));
  EXPECT_EQ(w.screen.text(14, 52, 23), "\xC9\xCD\xCD\xCD QSOs per hour \xCD\xCD\xCD\xBB");
  EXPECT_EQ(w.row(2), "\xBA Last  5  -   8.0    \xBA");
  EXPECT_EQ(w.row(3), "\xBA                     \xBA");
  EXPECT_EQ(w.row(4), "\xBA Overall  -   8.0    \xBA");
  EXPECT_EQ(w.row(5), "\xCC" + std::string(21, '\xCD') + "\xB9");
  EXPECT_EQ(w.row(6), "\xBA Mult worth   7.0 Q  \xBA");  // (2 x 15 + 75) / (1 x 15)
  EXPECT_EQ(w.row(7), "\xBA Points/QSO  15.0    \xBA");
  EXPECT_EQ(w.screen.cell(15, 54).bg, w.window.colours.window);
}

TEST(Rate, WindowRowsForLongerLogsAndTheOtherLayout) {
  Window w;
  w.window.reportsFixed = false;  // at column 55
  RateLog fifty(spread(50, kNoon, kNoon + 3000), kNoon + 3600, kNoon - 3600);
  ShowRate(w.screen, w.window, fifty.in, w.worth, true, false, 0);
  EXPECT_EQ(w.screen.text(16, 56, 21), " Last 50  -  24.5    ");
  EXPECT_EQ(w.screen.text(15, 56, 12), " Last 10  - ");
  RateLog many(spread(150, kNoon - 36000, kNoon), kNoon + 60, kNoon - 36000);
  ShowRate(w.screen, w.window, many.in, w.worth, false, false, 0);
  EXPECT_EQ(w.screen.text(16, 56, 12), " Last 100 - ");
}

TEST(Rate, NothingShownOrRatesZeroWhenTheyMeanNothing) {
  RateLog one({kNoon}, kNoon + 60, kNoon);
  RateLog five(spread(5, kNoon, kNoon + 600), kNoon + 1800, kNoon);
  Window w;
  EXPECT_FALSE(ShowRate(w.screen, w.window, one.in, w.worth, true, false, 0));
  EXPECT_FALSE(ShowRate(w.screen, w.window, five.in, w.worth, true, true, 0));    // switched off
  EXPECT_FALSE(ShowRate(w.screen, w.window, five.in, w.worth, true, false, 12));  // hot key
  EXPECT_EQ(w.screen.text(14, 52, 23), std::string(23, ' '));
  // Nothing logged in this run, or a log kept afterwards: the rates show 0.
  for (bool thisRun : {false, true}) {
    five.in.loggedThisRun = thisRun;
    five.in.realTime = thisRun ? false : true;
    ASSERT_TRUE(ShowRate(w.screen, w.window, five.in, w.worth, true, false, 0));
    EXPECT_EQ(w.row(2), "\xBA Last  5  -   0.0    \xBA");
    EXPECT_EQ(w.row(4), "\xBA Overall  -   0.0    \xBA");
  }
}

}  // namespace
}  // namespace qz
