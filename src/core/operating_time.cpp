#include "core/operating_time.h"

#include <array>
#include <cmath>

namespace qz {

int dayOfYear(int day, int month) {
  static constexpr std::array<int, 12> before = {0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};
  int m = month < 1 ? 1 : (month > 12 ? 12 : month);
  return day + before[static_cast<size_t>(m - 1)];
}

long nowSeconds(const Date& date, double timeOfDay) {
  double seconds = std::isfinite(timeOfDay) ? std::floor(timeOfDay) : 0;
  return static_cast<long>(dayOfYear(date.day, date.month)) * 86400 + static_cast<long>(seconds);
}

OperatingTime::OperatingTime(const ContestHeader& header)
    : timeStamp_(header.timeStamp),
      accA_(header.accA),
      accBAtStart_(header.accB),
      headerQsoCount_(header.qsoCount),
      creator_(header.creator) {}

void OperatingTime::startPeriod(const Date& date, double timeOfDay) {
  long now = nowSeconds(date, timeOfDay);
  runGap_ = now - timeStamp_;
  accA_ += runGap_;
  periodStart_ = now;
  periodStarted_ = true;
}

ContestHeader OperatingTime::rewriteHeader(const Date& date, double timeOfDay, long nextQsoNumber) {
  long now = nowSeconds(date, timeOfDay);
  ContestHeader header;
  header.type = kContestType;
  header.timeStamp = now;
  header.accA = accA_;  // taken before a period started here changes it
  // A rewrite with no QSO in this run (END at once) still starts a period,
  // against the time stamp read, so field 4 gains nothing.
  if (!periodStarted_) startPeriod(date, timeOfDay);
  header.accB = operatingSeconds(now);
  header.qsoCount = nextQsoNumber - 1;
  header.creator = creator_;
  timeStamp_ = now;
  return header;
}

}  // namespace qz
