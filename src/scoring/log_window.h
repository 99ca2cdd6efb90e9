#pragma once
// The log window: six consecutive QSOs on rows 16 to 21, the newest at the
// bottom, in the entry line's columns; scrolled by key codes.
#include <vector>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"

namespace qz {

inline constexpr int kLogTop = 16, kLogLines = 6;

// Scroll codes besides Home, End, PgUp and PgDn (scan codes 71, 79, 73, 81).
namespace logkey {
inline constexpr int Home = 71, PgUp = 73, End = 79, PgDn = 81;
inline constexpr int Redraw = 55;       // no change
inline constexpr int EditDown = 66;     // + 6 when the edited QSO is below the window
inline constexpr int EditUp = 67;       // - 6 when the edited QSO is above the window
inline constexpr int EditCentre = 222;  // the edited QSO fourth from the top
}  // namespace logkey

struct LogWinState {
  // The QSO after the last line shown; it starts past the end so that the
  // first drawing shows the newest QSOs.
  int last = kQsoLimit + 1;
  int edited = 0;   // the QSO being edited, 0 when none
  int editRow = 0;  // the row that shows the edited QSO, 0 when it is not shown
  // With a shared log: the letter of the station that logged each QSO (blank
  // for this station's own), shown before the callsign; null when not shared.
  const std::vector<char>* stations = nullptr;
  // With a shared log: each QSO's number at the station that logged it, which
  // is what the window shows (a number of five digits included); null when
  // the place in the log is the number.
  const std::vector<int>* numbers = nullptr;
  // The QSO shown at the bottom line (0 when that line is blank).
  int bottom() const { return last - 1; }
};

// Adjusts the window by the key code, clamps it between QSO 7 and the next
// QSO number, and draws the six lines. reportsFixed: every report is 59(9),
// so no report-sent column. After a commit End (79) makes it end with the new QSO.
void LogWin(Host& host, const ContestLog& log, const WindowColours& colours, bool reportsFixed,
            LogWinState& state, int keyCode, bool soundOn);

// The text of a log line for one record from column 1, up to and with its flag.
// bandOk is cleared when the record's band digit is not 1 to 5. qso is the
// record's number in the log, whole from 10000 on (0: the field as stored).
std::string logLine(std::string_view record, bool reportsFixed, bool& bandOk, int qso = 0);

}  // namespace qz
