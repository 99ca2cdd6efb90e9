/*
 * Works out QSO rates from record times and shows them with points per QSO and multiplier worth.
 * ShowRate decides whether to draw, calls ComputeRate for the figures and then writes the rows.
 * The recent rates come from rateSince and QsoTime, the overall rate from the operating-time
 * figures. The multiplier worth lives in the caller's variable, so it must be the same one from
 * call to call.
 */
#include "services/rate.h"

#include <cstdint>

#include "toolkit/number_format.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

// Here at counts from 0, so the date in column 15 is read at 14.
int twoDigits(const std::string& record, size_t at) {
  if (record.size() < at + 2) return 0;
  int value = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = record[i];
    if (c < '0' || c > '9') return 0;  // a damaged field counts as 0, never as garbage
    value = value * 10 + (c - '0');
  }
  return value;
}

int dayOfYear(int day, int month) {
  static constexpr int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Clamping keeps the table index between 0 and 11, as a damaged month arrives as 0. For 1 March
  // the result is 1 + 59 = 60.
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  return day + before[month - 1];
}

float capped(float rate) {
  if (rate < 0.1f) return 0;
  if (rate > 999.9f) return 999.9f;
  return rate;
}

// The rate since QSO k over n QSOs (the window's size once full).
float rateSince(const RateInputs& in, int k, int full, float perHourFull) {
  const long d = in.now - QsoTime(in, k);
  // Prevents division by zero or a negative rate; a missing record also ends here, because QsoTime
  // then returns now.
  if (d < 1) return 0;
  // A full window spans exactly 100 or 10 intervals, hence 100 x 3600 = 360000. Before that, 5
  // QSOs in 600 seconds are 4 intervals: 4 x 3600 / 600 = 24 per hour.
  if (in.qsos > full) return perHourFull / static_cast<float>(d);
  return static_cast<float>(in.qsos - 1) * 3600.0f / static_cast<float>(d);
}

}  // namespace

long QsoTime(const RateInputs& in, int k) {
  if (!in.records || k < 1 || k >= static_cast<int>(in.records->size())) return in.now;
  const std::string& r = (*in.records)[static_cast<size_t>(k)];
  // Date DDMMYY from column 15, time HHMMSS from column 21.
  long t = static_cast<long>(dayOfYear(twoDigits(r, 14), twoDigits(r, 16))) * 86400 +
           twoDigits(r, 20) * 3600L + twoDigits(r, 22) * 60L + twoDigits(r, 24);
  // QSOs up to the count the header held are those of earlier runs.
  if (k <= in.headerQsos) t += in.runGap;
  return t;
}

RateFigures ComputeRate(const RateInputs& in, float& multWorth) {
  RateFigures f;
  const int c = in.qsos;
  // With 3600 seconds accumulated and 1800 since the period start, t is 5400, and 31 QSOs give 30
  // x 3600 / 5400 = 20.
  const std::int32_t t = static_cast<std::int32_t>(in.now + in.accB - in.periodStart);
  f.overall = t < 1 ? 0 : static_cast<float>(c - 1) * 3600.0f / static_cast<float>(t);
  f.last100 = rateSince(in, c >= 101 ? c - 100 : 1, 100, 360000.0f);
  f.last10 = rateSince(in, c >= 11 ? c - 10 : 1, 10, 36000.0f);
  f.overall = capped(f.overall);
  f.last100 = capped(f.last100);
  f.last10 = capped(f.last10);
  // From 12 to 100 QSOs the overall rate, already capped, stands in for the last 100.
  if (c > 11 && c < 101) f.last100 = f.overall;

  // A log of dupes only has no QSO to share the points: the cap shows it.
  const long counted = in.qsoCount - in.dupes;
  float ppq = counted > 0 ? static_cast<float>(in.points) / static_cast<float>(counted) : 99.9f;
  if (ppq > 99.9f) ppq = 99.9f;
  // The lower limit also keeps the divisor below above zero.
  if (ppq < 1) ppq = 1;
  f.pointsPerQso = ppq;

  if (in.mults > 0) {
    const float m = static_cast<float>(in.mults);
    // With 20 multipliers, 900 points and 3 points per QSO: (21 x 15 + 900) / (20 x 3) = 20.25.
    float worth = ((m + 1) * 15 + static_cast<float>(in.points)) / (m * ppq);
    multWorth = worth > 999.9f ? 999.9f : worth;
  }
  f.multWorth = multWorth;
  return f;
}

bool ShowRate(Screen& screen, const RateWindow& window, const RateInputs& in, float& multWorth,
              bool full, bool switchedOff, int hotKey) {
  if (switchedOff || in.qsos < 2 || hotKey != 0) return false;
  RateFigures f = ComputeRate(in, multWorth);
  // Done after ComputeRate, so only the rates become 0; the other two figures still show.
  if (!in.loggedThisRun || !in.realTime) f.last10 = f.last100 = f.overall = 0;

  const int top = RateWindow::kTop, left = window.left();
  const int fg = window.colours.text, bg = window.colours.window;
  if (full) {
    XXBOX(screen, " QSOs per hour ", top, left, RateWindow::kHeight, RateWindow::kWidth,
          window.colours.titleFg, window.colours.titleBg, fg, bg, fg);
    std::string divider(1, static_cast<char>(204));
    // The 21 characters and the two ends make up the window's width of 23.
    divider.append(21, static_cast<char>(205));
    divider += static_cast<char>(185);
    screen.put(top + 4, left, divider, fg, bg);
  }
  auto at = [&](int row, int col, const std::string& text) {
    screen.put(top + row - 1, left + col - 1, text, fg, bg);
  };
  const int c = in.qsos;
  at(2, 3,
     (c < 10 ? "Last " + basicNumber(c) + " -" : std::string("Last 10  -")) +
         picture(f.last10, " ###.#"));
  if (c >= 12)
    at(3, 3,
       (c < 100 ? "Last" + basicNumber(c) + " -" : std::string("Last 100 -")) +
           picture(f.last100, " ###.#"));
  // Below 12 QSOs the last-10 figure already covers the whole log, so it serves as the overall
  // rate.
  at(4, 3, "Overall  -" + picture(c < 12 ? f.last10 : f.overall, " ###.#"));
  at(6, 3, "Mult worth");
  at(6, 14, picture(f.multWorth, "###.#") + " Q");
  at(7, 3, "Points/QSO");
  at(7, 15, picture(f.pointsPerQso, "##.#"));
  return true;
}

void ClearRateWindow(Screen& screen, const RateWindow& window, int fg, int bg) {
  for (int r = 0; r < RateWindow::kHeight; ++r)
    screen.blank(RateWindow::kTop + r, window.left(), RateWindow::kWidth, fg, bg);
}

}  // namespace qz
