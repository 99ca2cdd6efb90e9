#pragma once
// The ADIF export NAME.ADI: a header and one three-line block per QSO.
#include <string>
#include <vector>

#include "checker/check_log.h"

namespace qz::check {

struct AdifSkip {
  int position;       // the QSO's position in the file (1 = first QSO)
  std::string message;  // "Invalid Mode - QSO" + position, or "Invalid Band - QSO" + position
};

struct AdifExport {
  std::string text;
  std::vector<AdifSkip> skipped;  // QSOs left out
};

// The contest name written as Contest_ID for a contest type, empty when none.
std::string adifContestId(long contestType);

// qsoCount is the figure of the "Exported" line (the count of the totals).
AdifExport adifText(const CheckLog& log, int qsoCount);

}  // namespace qz::check
