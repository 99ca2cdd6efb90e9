#pragma once
// QSOs as the tests of the scoring and logging code type them: a plain entry,
// and the commit the logging loop makes of it. Header only: included by the
// test programs that link the scoring library.
#include <string>

#include "scoring/dupe_engine.h"

namespace qz::test {

// A QSO with a G station on band 1 to 5 and mode 1 (CW) or 2 (SSB): its
// report 599 or 59 both ways, serial 0001, at 12:15 on 22 July 2026.
inline QsoEntry entryOf(const std::string& call, int band, int mode) {
  QsoEntry e;
  e.call = call;
  e.band = band;
  e.mode = mode;
  e.date = "220726";
  e.time = "121500";
  e.rstSent = e.rstRcvd = mode == 1 ? "599" : "59";
  e.serial = "0001";
  e.countryKey = "EU:G";
  return e;
}

// Commits the entry as the logging loop does: dupe check, the new-multiplier
// test (never for a dupe), then the commit bookkeeping.
inline LoggedQso commitAsLogged(ContestLog& log, QsoEntry e, const OwnStation& own) {
  e.dupe = DupeCheck(log, e.call, e.band, e.mode, true).dupe;
  e.newMult = !e.dupe && NewMult(log, e.iota, e.band, e.mode);
  return LogQso(log, e, own);
}

}  // namespace qz::test
