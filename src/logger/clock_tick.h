#pragma once
// The date line and the once-a-second clock of the logging screen: the clock
// beside the date, the time on the entry line, the rate refresh every ten
// seconds, the multiplier window after a QSO, the rig poll and the sked
// reminders.
#include <string>

namespace qz {

struct LoggingContext;

// The forms of the logging screen the clock goes on beside, writing only
// what each leaves uncovered.
enum class ClockForm { None, Edit, Help, Sked };

struct ClockState {
  int clockCol = 0;          // just after the date on row 12
  int multRefreshedAt = -1;  // the QSO count when the multiplier window was last drawn
  // The field editor waits in a field of the logging screen (the callsign or
  // an exchange field), or one of the forms is open: only then the clock
  // writes to the screen.
  bool inLoggingField = false;
  bool inCallField = false;  // the callsign field in particular (the rate refresh)
  ClockForm form = ClockForm::None;
};

// Marks a form open for its own life, however it ends.
class ClockFormOpen {
 public:
  ClockFormOpen(ClockState& clock, ClockForm form) : clock_(clock), was_(clock.form) {
    clock_.form = form;
  }
  ~ClockFormOpen() { clock_.form = was_; }
  ClockFormOpen(const ClockFormOpen&) = delete;
  ClockFormOpen& operator=(const ClockFormOpen&) = delete;

 private:
  ClockState& clock_;
  ClockForm was_;
};

// The month names of the date displays, 1 to 12.
const std::string& MonthName(int month);

// Row 12 from column 7: the date of the clock in real-time logging, else the
// typed log date, with "-" after it in real-time logging.
void DateLine(LoggingContext& ctx);

// The one-second event of real-time logging. Beside a form it keeps the
// clock, the time on the entry line, the reminders and (but over the help)
// the multiplier window going; the radio, whose frequency shows on row 25
// where every form has its messages, is asked again once the form is closed.
void ClockTick(LoggingContext& ctx);

}  // namespace qz
