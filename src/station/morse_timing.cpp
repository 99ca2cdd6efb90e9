/*
 * Turns speed, weight and calibration into mark and space lengths, and looks up the dots and
 * dashes of a character. Out-of-range settings are corrected through the references, so the
 * caller's own values change too, and both sets of lengths are computed from the corrected ones.
 */
#include "station/morse_timing.h"

#include <cmath>

namespace qz {

namespace {

// The negated test also sends a value that is no number to 0, and the upper limit keeps the cast
// in range.
std::int32_t roundedCount(double value) {
  if (!(value > 0)) return 0;
  if (value > 2147483647.0) return 2147483647;
  return static_cast<std::int32_t>(std::lround(value));
}

}  // namespace

KeyerTiming SetupKeyerTiming(int& speed, int& weight, float& keyCal) {
  if (speed < 5) speed = 5;
  if (speed > 99) speed = 99;
  if (weight < 30) weight = 30;
  if (weight > 80) weight = 80;
  const float f = static_cast<float>(weight) / 50.0f;
  const float s = static_cast<float>(speed);

  KeyerTiming t;
  t.wordSpace = 66.0f / s;
  t.dit = (22.0f / s) * f;
  // Weight moves time between dit and gap while their sum stays 44 / speed: at speed 20 and weight
  // 50 both are 1.1 ticks.
  t.gap = 44.0f / s - t.dit;
  t.dah = 44.0f / s + t.dit;

  if (!(keyCal >= 1)) keyCal = kDefaultKeyCal;  // also a factor that is no number
  t.unit = roundedCount(1'550'000'000.0 / speed / keyCal);
  t.ditCount = roundedCount(static_cast<double>(f) * t.unit);
  t.gapCount = 2 * t.unit - t.ditCount;
  // The largest case, speed 5, weight 80 and factor 1, gives 1,116,000,000, which still fits 32
  // bits.
  t.dahCount = 2 * t.unit + t.ditCount;
  return t;
}

std::string_view MorsePattern(char ch) {
  static constexpr std::string_view kLetters[26] = {
      ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
      ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
      "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
  static constexpr std::string_view kDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                                   ".....", "-....", "--...", "---..", "----."};
  if (ch >= 'A' && ch <= 'Z') return kLetters[ch - 'A'];
  if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
  switch (ch) {
    case '?':
    case '*':
      return "..--..";
    case '=':
      return "-...-";
    case '/':
      return "-..-.";
    case ',':
      return "--..--";
    case '.':
      return ".-.-.-";
    case ';':
      return ".-.-.";  // end of message
    case ':':
      return "...-.-";  // end of work
    case ']':
      return "-.--.";  // go ahead, named station only
    case '`':
      return ".----.";
    default:
      return {};
  }
}

}  // namespace qz
