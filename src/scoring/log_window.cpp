/*
 * Scrolls and draws the six-line log window. LogWin moves state.last by the key code, clamps it to
 * the log, then has logLine build the text of each QSO and puts it on its row. The position lives
 * in the caller's LogWinState between calls, and state.editRow is worked out anew at each drawing.
 */
#include "scoring/log_window.h"

#include <algorithm>

#include "core/qso_record.h"
#include "scoring/log_record.h"
#include "scoring/window_text.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// Columns count from 1. The line grows with blanks as needed, and later text overwrites earlier
// text in the same columns.
void place(std::string& line, int column, std::string_view text) {
  size_t at = static_cast<size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string serialText(std::string_view field) {
  std::string s(field);
  s.resize(4, ' ');
  if (!allDigits(s)) return s;
  if (s == "0000") return "    ";
  return leadingZeroBlank(s);
}

std::string padded(std::string_view s, size_t width) {
  std::string out(s);
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string logLine(std::string_view record, bool reportsFixed, bool& bandOk, int qso) {
  static constexpr const char* kBands[] = {" 10m  ", " 15m  ", " 20m  ", " 40m  ", " 80m  "};
  std::string_view band = fieldOf(record, rec::Band);
  bandOk = band.size() == 1 && band[0] >= '1' && band[0] <= '5';
  const int rcvdCol = reportsFixed ? 31 : 35, serialCol = reportsFixed ? 35 : 39,
            iotaCol = reportsFixed ? 40 : 44;

  std::string line;
  place(line, 1, bandOk ? kBands[band[0] - '1'] : "      ");
  // The order matters: the band text fills columns 1 to 6, and the time then takes over its last
  // blank at column 6.
  place(line, 6, timeOfRecord(record) + " ");
  // A five-digit number takes the first of the two blanks before the callsign.
  place(line, 12, leadingZeroBlank(QsoNumberShown(record, qso)) + " ");
  place(line, 18, padded(fieldOf(record, rec::Call), 12) + " ");
  if (!reportsFixed) place(line, 31, padded(fieldOf(record, rec::RstSent), 3));
  place(line, rcvdCol, padded(fieldOf(record, rec::RstRcvd), 3) + " ");
  place(line, serialCol, serialText(fieldOf(record, rec::Serial)) + " ");
  place(line, iotaCol, padded(fieldOf(record, rec::Iota), 5) + "  ");
  std::string flag = fieldOf(record, rec::Dupe) == "D"   ? "Dupe "
                     : fieldOf(record, rec::Mult) == "M" ? "Mult "
                                                         : "     ";
  place(line, iotaCol + 6, flag);
  return line;
}

void LogWin(Host& host, const ContestLog& log, const WindowColours& colours, bool reportsFixed,
            LogWinState& state, int keyCode, bool soundOn) {
  // This is the QSO after the bottom line, so the window shows L - 6 to L - 1.
  int& L = state.last;
  switch (keyCode) {
    case logkey::Home:
      L -= 50;
      break;
    case logkey::End:
      L += 50;
      break;
    case logkey::PgUp:
      L -= kLogLines;
      break;
    case logkey::PgDn:
      L += kLogLines;
      break;
    case logkey::EditDown:
      // With L at 20 the window shows 14 to 19; an edited QSO 20 moves L to 26, which shows 20 to
      // 25 if the log reaches that far.
      if (state.edited >= L) L += kLogLines;
      break;
    case logkey::EditUp:
      if (state.edited < L - kLogLines) L -= kLogLines;
      break;
    case logkey::EditCentre:
      L = state.edited + 4;
      break;
    default:
      break;
  }
  const int next = log.count() + 1;
  // The upper limit is applied last, so it wins in a short log: with 3 QSOs L becomes 4, the loop
  // runs from -2 to 3, and the first three rows are blank. It also keeps log.record within the
  // store.
  L = std::min(std::max(L, kLogLines + 1), next);

  Screen& screen = host.screen();
  const int fg = colours.logFg(), bg = colours.background;
  state.editRow = 0;
  for (int i = 0; i < kLogLines; ++i) {
    const int q = L - kLogLines + i, row = kLogTop + i;
    if (q < 1) {
      screen.blank(row, 1, 36, fg, bg);
      continue;
    }
    bool bandOk = true;
    // Both shared-log vectors are indexed by the QSO's place in this log; a place beyond the end
    // of numbers shows q itself.
    const int number = state.numbers && q < static_cast<int>(state.numbers->size())
                           ? (*state.numbers)[static_cast<size_t>(q)]
                           : q;
    screen.put(row, 1, logLine(log.record(q), reportsFixed, bandOk, number), fg, bg);
    // Another station's QSO: its letter just before the callsign, in the
    // emphasis colour so that it is never read as part of the call.
    if (state.stations && q < static_cast<int>(state.stations->size()) &&
        (*state.stations)[static_cast<size_t>(q)] != ' ')
      screen.put(row, 17, std::string(1, (*state.stations)[static_cast<size_t>(q)]),
                 colours.emphasisFg(), bg);
    if (!bandOk) {
      ErrorBeep(host, soundOn);
      screen.put(25, 2, "Band not 1 to 5", colours.emphasisFg(), colours.window);
    }
    // Rows with q below 1 were skipped above, so an edited value of 0 matches no row.
    if (q == state.edited) state.editRow = row;
  }
}

}  // namespace qz
