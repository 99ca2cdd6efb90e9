#pragma once
// The QSO rate window: QSOs per hour over the last 10 and the last 100 QSOs
// and over the whole contest, points per QSO and what a new multiplier is
// worth in QSOs. Times come from the records and the operating-time figures
// of the contest file header, so the gaps between runs do not count.
#include <string>
#include <vector>

#include "platform/screen.h"

namespace qz {

// What the rate is computed from, all owned elsewhere.
struct RateInputs {
  int qsos = 0;                                         // C: the QSOs logged so far
  const std::vector<std::string>* records{};            // element n = QSO n's record
  long now = 0;                                         // day of year x 86400 + seconds
  long accB = 0;                                        // accumulator B as read at start-up
  long periodStart = 0;                                 // start of this run's operating period
  long runGap = 0;                                      // what that start added to accumulator A
  long headerQsos = 0;                                  // the QSO count the header held at start-up
  long points = 0, qsoCount = 0, dupes = 0, mults = 0;  // the totals
  bool loggedThisRun = false;
  bool realTime = true;
};

struct RateFigures {
  float last10 = 0, last100 = 0, overall = 0, pointsPerQso = 0, multWorth = 0;
};

// The figures; multWorth keeps its last value while there is no multiplier.
RateFigures ComputeRate(const RateInputs& in, float& multWorth);

// The time of QSO k (day of year x 86400 + seconds) from its record, QSOs of
// earlier runs moved on by the run gap.
long QsoTime(const RateInputs& in, int k);

struct RateWindowColours {
  int text = 7;    // grey text
  int window = 1;  // on the window colour
  int titleFg = 4, titleBg = 7;
};

struct RateWindow {
  bool reportsFixed = true;  // the window stands at column 52, else 55
  RateWindowColours colours;
  int left() const { return reportsFixed ? 52 : 55; }
  static constexpr int kTop = 14, kWidth = 23, kHeight = 9;
};

// ShowRate: full draws the frame as well. Nothing is shown when the window is
// switched off, for fewer than 2 QSOs or while a hot key is pending; false then.
bool ShowRate(Screen& screen, const RateWindow& window, const RateInputs& in, float& multWorth,
              bool full, bool switchedOff, int hotKey);

// Blanks the window's cells (after RATE switched it off).
void ClearRateWindow(Screen& screen, const RateWindow& window, int fg, int bg);

}  // namespace qz
