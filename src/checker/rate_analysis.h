#pragma once
// QSO rate analysis: runs of consecutive QSOs in the same clock hour.
#include <string>
#include <vector>

#include "checker/check_log.h"

namespace qz::check {

struct HourGroup {
  std::string hour;  // the first two characters of the time
  int qsos = 0;
};

// The log is not sorted: a later return to an hour starts a new group.
std::vector<HourGroup> hourGroups(const CheckLog& log);
// "14:00 - 14:59   " followed by the count in the usual numeric print format.
std::string hourGroupLine(const HourGroup& group);

}  // namespace qz::check
