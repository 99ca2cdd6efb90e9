#pragma once
// The operating-time bookkeeping carried in the contest file header. Times are
// whole seconds on a year without leap days (Now = day of year x 86400 +
// seconds since midnight), the same arithmetic stored files already carry.
// The clock values always come from the caller; nothing here reads a clock.
#include "core/contest_file.h"
#include "platform/host.h"

namespace qz {

// Day of the month plus the days of the months before it, no leap day.
int dayOfYear(int day, int month);
// Now for a date and a time of day (fractions of a second dropped).
long nowSeconds(const Date& date, double timeOfDay);

class OperatingTime {
 public:
  // The values as read from the header at start-up.
  explicit OperatingTime(const ContestHeader& header);

  // Starts this run's operating period (on its first committed QSO): the
  // time since the last header rewrite goes into accumulator A.
  void startPeriod(const Date& date, double timeOfDay);
  bool periodStarted() const { return periodStarted_; }

  // The header to write after a committed QSO or at END, and the state
  // advanced as that rewrite does it (a period is started if none was).
  ContestHeader rewriteHeader(const Date& date, double timeOfDay, long nextQsoNumber);

  long timeStamp() const { return timeStamp_; }  // as read or last written
  long accA() const { return accA_; }
  long accBAtStart() const { return accBAtStart_; }
  long periodStart() const { return periodStart_; }
  // What the start of this run's period added to A (0 before it started).
  long runGap() const { return runGap_; }
  // The QSO count the header held at start-up.
  long headerQsoCount() const { return headerQsoCount_; }
  // Operating time up to now: this run's period plus the earlier runs'.
  long operatingSeconds(long now) const { return now + accBAtStart_ - periodStart_; }

 private:
  long timeStamp_;
  long accA_;
  long accBAtStart_;
  long headerQsoCount_;
  std::string creator_;
  bool periodStarted_ = false;
  long periodStart_ = 0;
  long runGap_ = 0;
};

}  // namespace qz
