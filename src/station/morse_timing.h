#pragma once
// The keyer's timing: speed in words per minute, weight in percent and the
// calibration factor give the lengths of marks and spaces, once in ticks of
// the 18.2 Hz timer for the sidetone and once in delay counts for the line.
#include <cstdint>
#include <string_view>

namespace qz {

// One delay count on the line, in seconds. A count stands for a fixed slice of
// time on the monotonic clock, chosen so that the default calibration factor
// (100) makes U counts exactly one Morse unit, 1.2 / speed seconds.
inline constexpr double kSecondsPerCount = 1.2 * 100 / 1'550'000'000.0;

// The calibration factor a factor below 1 is replaced by.
inline constexpr float kDefaultKeyCal = 100;

struct KeyerTiming {
  // Sidetone, in ticks.
  float wordSpace = 0, dit = 0, gap = 0, dah = 0;
  // Line, in delay counts.
  std::int32_t unit = 0, ditCount = 0, gapCount = 0, dahCount = 0;
  // Letter gap in ticks: twice the weighted dit.
  float letterGap() const { return 2 * dit; }
};

// SetupKeyerTiming: clamps speed to 5..99 and weight to 30..80, replaces a
// calibration factor below 1 (or one that is no number) by 100, and computes
// the two sets of lengths.
KeyerTiming SetupKeyerTiming(int& speed, int& weight, float& keyCal);

// Seconds of a number of delay counts.
inline double countSeconds(std::int64_t counts) {
  return static_cast<double>(counts) * kSecondsPerCount;
}
// Seconds of a number of ticks.
inline double tickSeconds(double ticks) { return ticks / 18.2; }

// The dots and dashes of a character ('.' dit, '-' dah); empty for a
// character the keyer does not send. Only upper-case letters are in the table.
std::string_view MorsePattern(char ch);

}  // namespace qz
