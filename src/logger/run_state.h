#pragma once
// The settings a run of the logger fixes at start-up and the logging loop
// works with: contest, band, mode, report style, real-time or a typed log date.
#include <array>
#include <string>

namespace qz {

// Band 1 to 5 = 10, 15, 20, 40, 80 m, as the metre text the band question takes; "" outside.
inline std::string metresOfBand(int band) {
  static const std::array<std::string, 5> metres{"10", "15", "20", "40", "80"};
  return band >= 1 && band <= 5 ? metres[static_cast<size_t>(band - 1)] : "";
}
// The band digit of the record ('1' to '5').
inline char digitOfBand(int band) { return static_cast<char>('0' + band); }

// The colour scheme of the start-up screens: T the window text colour, W the window colour.
struct RunColours {
  bool monochrome = false;
  int text = 7;    // T
  int window = 1;  // W, from the configuration (0 in monochrome)
  int normalFg() const { return text; }
  int emphasisFg() const { return text + 8; }  // bright white
  int valueFg() const { return text + 7; }     // yellow
};

struct RunState {
  std::string contest;    // up to 8 upper-case letters and digits
  std::string directory;  // where the contest file was first opened this run
  RunColours colours;

  int band = 0;               // 1 to 5
  int startBand = 0;          // the band chosen at the first band question
  std::string modeText;       // "CW" or "SSB"
  int modeIndex = 0;          // 1 CW, 2 SSB
  char modeDigit = ' ';       // '0' CW, '1' SSB (the record's column 1)
  std::string defaultReport;  // "599" or "59"
  // Line 9 of the contest file, or "MIX" in memory once a multi-operator
  // entry has been seen (so later mode questions are asked).
  std::string modeCategory;
  bool multiOp = false;
  std::string currentOperator;  // multi-operator only, six characters

  char rstAlways = 'Y';  // RS(T) always 59(9)
  bool randomRst = false;
  char savedRstAlways = 'Y';  // what RANDOM found when last switched on
  bool randomWasOn = false;   // RANDOM was switched on during this run

  bool realTime = true;
  std::string logDate;  // dd-mm-yy as typed, when not real-time
  // Hour and minute of the previous QSO typed at the time prompt; -1 forgotten.
  int lastHour = -1;
  int lastMinute = -1;

  bool firstPassDone = false;  // the ports questions and the log load happen once
};

}  // namespace qz
