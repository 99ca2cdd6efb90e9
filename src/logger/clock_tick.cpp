/*
 * Draws the date line and does the work of each second on the logging screen. ClockTick first
 * serves the cluster node and, with no form open, the radio; only then does it decide whether the
 * clock may write to the screen. DateLine leaves in clockCol the column where the clock goes, so
 * it must have run before the time is put. Slower work, such as the rate, multiplier window and
 * reminders, hangs on the seconds value.
 */
#include "logger/clock_tick.h"

#include <array>

#include "logger/commands.h"
#include "logger/logging_screen.h"

namespace qz {

namespace {

constexpr int kDateRow = 12, kDateCol = 7, kReminderRow = 13;

std::string twoDigits(long n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Gives -1 at the first character that is not a digit, a blank included, but 0 for an empty text;
// DateLine shows neither as a day.
int number(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

const std::string& MonthName(int month) {
  static const std::array<std::string, 13> kNames{
      "",     "January", "February",  "March",   "April",    "May",     "June",
      "July", "August",  "September", "October", "November", "December"};
  // Index 0 holds an empty name, so an unreadable month (-1) shows as nothing.
  return kNames[month >= 1 && month <= 12 ? static_cast<size_t>(month) : 0];
}

void DateLine(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  const WindowColours& w = ctx.windows.colours;
  int day = 0, month = 0, year = 0;
  if (ctx.run.realTime) {
    const Date d = ctx.host.date();
    day = d.day, month = d.month, year = d.year;
  } else {
    const std::string& t = ctx.run.logDate;  // dd-mm-yy
    day = number(std::string_view(t).substr(0, 2));
    // The length is tested first because substr throws when its start lies beyond the end of the
    // text.
    month = t.size() >= 5 ? number(std::string_view(t).substr(3, 2)) : -1;
    const int yy = t.size() >= 8 ? number(std::string_view(t).substr(6, 2)) : -1;
    // Two-digit years turn at 90: 90 is 1990, 89 is 2089.
    year = yy < 0 ? 0 : yy >= 90 ? 1900 + yy : 2000 + yy;
  }
  std::string text = " " + (day > 0 ? std::to_string(day) : std::string()) + " " +
                     MonthName(month) + " " + (year > 0 ? std::to_string(year) : std::string()) +
                     " " + (ctx.run.realTime ? "-" : "");
  // A shorter date after midnight leaves nothing of the longer one behind.
  s.blank(kDateRow, kDateCol, 36, ctx.colours.screenFg, ctx.colours.screenBg);
  s.put(kDateRow, kDateCol, text, w.headerFg(), w.headerBg());
  // " 5 May 2024 -" has 13 characters, so the clock starts in column 20; it moves with the length
  // of the date.
  ctx.clock.clockCol = kDateCol + static_cast<int>(text.size());
}

void ClockTick(LoggingContext& ctx) {
  // The node is read whatever stands on the screen; it writes row 25 only
  // beside a logging field.
  ClusterClockWork(ctx);
  ClockState& clock = ctx.clock;
  const bool inForm = clock.form != ClockForm::None;
  if (!inForm) {
    RigClockWork(ctx);
    // A band or mode change of the radio is performed by the loop first.
    if (RigChangePending(ctx)) return;
  }
  if (!ctx.run.realTime || !(clock.inLoggingField || inForm)) return;
  Screen& s = ctx.host.screen();
  const long secs = static_cast<long>(ctx.host.timeOfDay()) % 86400;
  const long hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
  // Holds for the whole first minute of the day, so the new date does not depend on a tick at
  // exactly 00:00:00.
  if (hour == 0 && minute == 0) DateLine(ctx);
  if (clock.clockCol == 0) DateLine(ctx);

  const int row = s.row(), col = s.col(), fg = s.fg(), bg = s.bg();
  const WindowColours& w = ctx.windows.colours;
  s.put(kDateRow, clock.clockCol,
        " " + twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second) + " ",
        w.headerFg(), w.headerBg());

  if (second % 10 == 0) {
    if (clock.inCallField) RateClockWork(ctx);
    // The first pass only notes the count; the window is redrawn once the count differs from it,
    // at second 0 or 30.
    if (clock.multRefreshedAt < 0) clock.multRefreshedAt = ctx.log.count();
    // The help pager stands where the multiplier window is: it waits for the pager.
    if ((second == 0 || second == 30) && clock.multRefreshedAt != ctx.log.count() &&
        clock.form != ClockForm::Help) {
      ctx.windows.MultWin();
      clock.multRefreshedAt = ctx.log.count();
    }
    // The time goes in as hours times 100 plus minutes: 14:05 is 1405.
    const std::optional<std::string> due =
        DueSked(ctx.skeds, static_cast<int>(hour * 100 + minute));
    if (due) {
      // The reminder begins with its time as four digits, here split into "14:05", and its text
      // follows from the fifth character.
      const std::string line =
          " " + due->substr(0, 2) + ":" + due->substr(2, 2) + "  " + due->substr(4) + " ";
      s.put(kReminderRow, 1, line, ctx.colours.emphasisFg, ctx.colours.emphasisBg);
    } else {
      s.blank(kReminderRow, 1, 38, ctx.colours.screenFg, ctx.colours.screenBg);
    }
  }

  s.put(kEntryRow, 6, twoDigits(hour) + ":" + twoDigits(minute), ctx.colours.entryFg,
        ctx.colours.entryBg);
  // The field editor is waiting at this position, so cursor and colours go back after the writes
  // above.
  s.locate(row, col);
  s.color(fg, bg);
}

}  // namespace qz
