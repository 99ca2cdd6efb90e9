#pragma once
// Dupe sheets NAME.DUP (an alphabetical checklist, three columns to a page of
// 66 lines) and the multiplier summary NAME.MUL.
#include <string>
#include <vector>

#include "checker/check_log.h"

namespace qz::check {

inline constexpr int kDupePageLines = 66;
inline constexpr int kDupePageEntries = 150;

struct DupeSheets {
  std::string text;
  // Band (1 to 5, or 0 for the all-bands pass) and page number of every page
  // written, in order: the screen shows them as the pages are made.
  std::vector<std::pair<int, int>> pages;
};

DupeSheets dupeSheetsText(const CheckLog& log, bool byBand);
std::string multSummaryText(const CheckTotals& totals, const std::string& ownCall);

}  // namespace qz::check
