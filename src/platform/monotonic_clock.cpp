#include "platform/monotonic_clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <cmath>

namespace qz {

namespace {

// The last stretch of a wait is polled rather than slept: a sleeping thread
// wakes late, by tens of microseconds on a quiet machine and by a millisecond
// or more on a busy one; a polled one does not. Two milliseconds per mark or
// space keep a busy machine exact for a few per cent of one core at 40 WPM.
constexpr double kPolledSeconds = 0.002;

timespec timespecOf(double seconds) {
  timespec ts{};
  double whole = std::floor(seconds);
  ts.tv_sec = static_cast<time_t>(whole);
  ts.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
  if (ts.tv_nsec >= 1'000'000'000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1'000'000'000L;
  }
  return ts;
}

void tightenTimerSlack() {
  // The default slack lets the kernel wake a sleeper 50 microseconds late.
  static const bool done = [] {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return true;
  }();
  (void)done;
}

}  // namespace

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void sleepUntilMonotonic(double deadline) {
  if (!std::isfinite(deadline)) return;
  tightenTimerSlack();
  double now = monotonicNow();
  if (deadline - now > kPolledSeconds) {
    timespec until = timespecOf(deadline - kPolledSeconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }
  while (monotonicNow() < deadline) {
  }
}

}  // namespace qz
