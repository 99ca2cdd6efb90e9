#pragma once
// What a recorded key line sent: the marks and spaces between the DTR changes
// the keyer made, and the Morse read back from them.
#include <string>
#include <vector>

#include "station/morse_timing.h"
#include "support/test_host.h"

namespace qz::test {

struct KeyedSpan {
  bool mark;  // DTR up
  double seconds;
};

// The spans between the DTR changes of a line, from the first key-down on.
inline std::vector<KeyedSpan> keyedSpans(const FakeSerial& line) {
  std::vector<KeyedSpan> spans;
  bool up = false, started = false;
  double since = 0;
  for (size_t i = 0; i < line.lineChanges.size() && i < line.lineTimes.size(); ++i) {
    const std::string& change = line.lineChanges[i];
    if (change != "DTR+" && change != "DTR-") continue;
    const bool on = change == "DTR+";
    if (on == up) continue;  // the line is already that way
    if (started) spans.push_back({up, line.lineTimes[i] - since});
    started = true;
    since = line.lineTimes[i];
    up = on;
  }
  return spans;
}

// Morse read back from the spans, for a keyer whose unit lasts unit seconds:
// a mark under two units is a dit, a space under two units the gap inside a
// letter, under four and a half the gap between letters, beyond that a word space.
inline std::string decodeMorse(const std::vector<KeyedSpan>& spans, double unit) {
  static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?=/,.";
  std::string text, pattern;
  auto flush = [&] {
    if (pattern.empty()) return;
    char found = '~';
    for (char c : kChars)
      if (MorsePattern(c) == pattern) found = c;
    text += found;
    pattern.clear();
  };
  for (const KeyedSpan& s : spans) {
    if (s.mark) {
      pattern += s.seconds < 2 * unit ? '.' : '-';
    } else if (s.seconds >= 4.5 * unit) {
      flush();
      text += ' ';
    } else if (s.seconds >= 2 * unit) {
      flush();
    }
  }
  flush();
  return text;
}

}  // namespace qz::test
