#pragma once
// The machine's monotonic clock and waits to absolute points on it: the keyer
// times every mark and space against these, so that nothing a wait or a
// screen update costs adds up along a message.
namespace qz {

// Seconds on the monotonic clock (an arbitrary origin; never jumps).
double monotonicNow();

// Returns once the monotonic clock has reached deadline (at once when it has
// already). Sleeps most of the way and polls the clock only for the last two
// milliseconds, so a wait is exact to some microseconds and still leaves the
// processor nearly free.
void sleepUntilMonotonic(double deadline);

}  // namespace qz
