/*
 * Draws six consecutive QSOs of the log on rows 16 to 21, each column taken from a field of the
 * stored record. The scroll position lives in after_, which a key code moves and LogWin then
 * clamps and keeps for the next call. LogWinToEnd sets that position from the log and redraws
 * through LogWin, so the limits are applied in one place.
 */
#include "logger/logging_screen_windows.h"

#include <algorithm>

#include "core/qso_record.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// A four-digit number field with a leading "0" shown as a blank.
std::string leadingZeroBlank(std::string field) {
  if (!field.empty() && field[0] == '0') field[0] = ' ';
  return field;
}

}  // namespace

void LogLines::LogWin(int keyCode) {
  switch (keyCode) {
    case 71: after_ -= 50; break;  // Home
    case 79: after_ += 50; break;  // End
    case 73: after_ -= 6; break;   // PgUp
    case 81: after_ += 6; break;   // PgDn
    default: break;
  }
  // The lower bound of 7 wins when nextQso is smaller, so a short log starts with QSO 1 on row 16.
  // With after_ at 20 the rows show QSOs 14 to 19.
  after_ = std::max(7, std::min(after_, log_.nextQso));
  Screen& s = host_.screen();
  const int rstRcvdCol = reportsFixed ? 31 : 35;
  const int serialCol = reportsFixed ? 35 : 39;
  const int iotaCol = reportsFixed ? 40 : 44;
  for (int i = 0; i < 6; ++i) {
    const int row = 16 + i;
    const int qso = after_ - 6 + i;
    // Blanked before the range check, so a row without a QSO loses what an earlier draw left
    // there.
    s.blank(row, 1, iotaCol + 12, fg, bg);
    if (qso < 1 || qso > log_.count()) continue;
    const std::string& r = log_.record(qso);
    std::string band(fieldOf(r, rec::Band));
    static const char* kBands[] = {" 10m  ", " 15m  ", " 20m  ", " 40m  ", " 80m  "};
    if (band.size() == 1 && band[0] >= '1' && band[0] <= '5') {
      s.put(row, 1, kBands[band[0] - '1'], fg, bg);
    } else {
      ErrorBeep(host_, true);
      s.put(25, 2, "Band not 1 to 5", fg, bg);
    }
    std::string time(fieldOf(r, rec::Time));
    time.resize(4, ' ');
    s.put(row, 6, time.substr(0, 2) + ":" + time.substr(2, 2) + " ", fg, bg);
    s.put(row, 12, leadingZeroBlank(std::string(fieldOf(r, rec::QsoNumber))) + "  ", fg, bg);
    s.put(row, 18, std::string(fieldOf(r, rec::Call)) + " ", fg, bg);
    if (!reportsFixed) s.put(row, 31, std::string(fieldOf(r, rec::RstSent)), fg, bg);
    s.put(row, rstRcvdCol, std::string(fieldOf(r, rec::RstRcvd)) + " ", fg, bg);
    std::string serial(fieldOf(r, rec::Serial));
    bool digits = !serial.empty() && serial.find_first_not_of("0123456789") == std::string::npos;
    // Only the first zero goes: "0012" becomes " 012", while "0000" turns into four blanks. A
    // serial with anything but digits is shown as stored.
    if (digits) serial = serial == "0000" ? "    " : leadingZeroBlank(serial);
    s.put(row, serialCol, serial + " ", fg, bg);
    s.put(row, iotaCol, std::string(fieldOf(r, rec::Iota)) + "  ", fg, bg);
    const char* flag = fieldOf(r, rec::Dupe) == "D"   ? "Dupe "
                       : fieldOf(r, rec::Mult) == "M" ? "Mult "
                                                      : "     ";
    s.put(row, iotaCol + 7, flag, fg, bg);
  }
}

void LogLines::LogWinToEnd() {
  after_ = log_.nextQso;
  // 55 matches no scrolling case, so the position is only clamped and drawn.
  LogWin(55);
}

}  // namespace qz
