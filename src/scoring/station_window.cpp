/*
 * Draws a side box titled with one callsign and fills each band's row with the latest QSO held
 * with that station. StationWin trims and normalises the call once, takes candidate QSO numbers
 * from StationQsos and checks each record's own call again before drawing it. Later QSOs overwrite
 * earlier ones on the same row, so every part of the line needs a fixed width.
 */
#include "scoring/station_window.h"

#include "core/qso_record.h"
#include "scoring/dupe_engine.h"
#include "scoring/log_record.h"
#include "scoring/window_text.h"
#include "toolkit/callsign.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

std::string trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Time, QSO number, report and serial received, reference and flag.
std::string stationLine(std::string_view record, int qso) {
  // A dupe mark wins over a multiplier mark; the blank clears a flag left by an earlier QSO.
  std::string flag = fieldOf(record, rec::Dupe) == "D"   ? "D"
                     : fieldOf(record, rec::Mult) == "M" ? "M"
                                                         : " ";
  std::string iota(fieldOf(record, rec::Iota));
  iota.resize(5, ' ');
  std::string rst(fieldOf(record, rec::RstRcvd));
  rst.resize(3, ' ');
  // A five-digit number takes the first of the two blanks before the report.
  const std::string number = leadingZeroBlank(QsoNumberShown(record, qso));
  return timeOfRecord(record) + " " + number + (number.size() > 4 ? " " : "  ") + rst + leadingZeroBlank(fieldOf(record, rec::Serial)) + " " + iota + " " + flag;
}

}  // namespace

bool StationWin(Host& host, const ContestLog& log, const WindowColours& colours,
                const std::string& callsign, bool soundOn) {
  const std::string call = trimRight(callsign);
  if (call.size() < 3) {
    ErrorBeep(host, soundOn);
    return false;
  }
  std::string title;
  // A call of n letters gives 2n + 1 characters, so 17 letters just fill the 35 columns.
  for (char ch : call) (title += ' ') += ch;
  title += ' ';
  if (title.size() > static_cast<size_t>(kSideWidth)) title.resize(kSideWidth);

  Screen& screen = host.screen();
  const int r = kSideTop, c = kSideLeft;
  drawSideBox(screen, title, colours);
  screen.put(r + 2, c + 1, " Band Time  QSO  RST Srl IOTA    ", colours.headerFg(),
             colours.headerBg());
  drawBandLabels(screen, r, c, colours);

  const std::string norm = CallNorm(call);
  // QSO-number order, so each band's line ends with its last QSO.
  for (int q : StationQsos(log, call, norm)) {
    const std::string& record = log.record(q);
    std::string_view band = fieldOf(record, rec::Band);
    // Other band values are skipped, which keeps the rows between r + 4 and r + 8, level with the
    // labels.
    if (CallNorm(trimRight(fieldOf(record, rec::Call))) == norm && band.size() == 1 &&
        band[0] >= '1' && band[0] <= '5') {
      screen.put(r + 3 + (band[0] - '0'), c + 6, stationLine(record, q), colours.normalFg(),
                 colours.window);
    }
  }
  return true;
}

}  // namespace qz
