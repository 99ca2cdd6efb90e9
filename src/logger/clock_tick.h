#pragma once
// The date line and the once-a-second clock of the logging screen: the clock
// beside the date, the time on the entry line, the rate refresh every ten
// seconds, the multiplier window after a QSO, the rig poll and the sked
// reminders.
#include <string>

namespace qz {

struct LoggingContext;

struct ClockState {
  int clockCol = 0;          // just after the date on row 12
  int multRefreshedAt = -1;  // the QSO count when the multiplier window was last drawn
  // The field editor waits in a field of the logging screen (the callsign or
  // an exchange field): only then the clock writes to the screen.
  bool inLoggingField = false;
  bool inCallField = false;  // the callsign field in particular (the rate refresh)
};

// The month names of the date displays, 1 to 12.
const std::string& MonthName(int month);

// Row 12 from column 7: the date of the clock in real-time logging, else the
// typed log date, with "-" after it in real-time logging.
void DateLine(LoggingContext& ctx);

// The one-second event of real-time logging.
void ClockTick(LoggingContext& ctx);

}  // namespace qz
