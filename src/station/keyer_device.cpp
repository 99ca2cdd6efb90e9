#include "station/keyer_device.h"

#include "station/morse_timing.h"

namespace qz {

double MorseSeconds(const std::string& text, int wpm) {
  if (wpm < 1) wpm = 1;
  double units = 0;
  for (char c : text) {
    if (c == ' ') {
      units += 4;  // with the letter gap before it, seven units
    } else if (c == '\'') {
      units += 7.0 / 5;
    } else {
      const std::string_view pattern = MorsePattern(c);
      if (pattern.empty()) continue;
      for (char e : pattern) units += e == '-' ? 4 : 2;
      units += 2;  // the letter gap, with the element gap before it three units
    }
  }
  return units * 1.2 / wpm;
}

}  // namespace qz
