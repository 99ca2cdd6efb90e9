/*
 * Folds the log into hourly runs in one pass, comparing each QSO only with the last group: hours
 * 14, 14, 15, 14 give counts 2, 1, 1.
 */
#include "checker/rate_analysis.h"

#include "checker/report_text.h"

namespace qz::check {

std::vector<HourGroup> hourGroups(const CheckLog& log) {
  std::vector<HourGroup> groups;
  for (const std::string& r : log.qsos) {
    std::string hour(fieldOf(r, rec::Time).substr(0, 2));
    if (groups.empty() || groups.back().hour != hour) groups.push_back({hour, 0});
    ++groups.back().qsos;
  }
  return groups;
}

std::string hourGroupLine(const HourGroup& g) {
  return g.hour + ":00 - " + g.hour + ":59   " + usualNumber(g.qsos);
}

}  // namespace qz::check
