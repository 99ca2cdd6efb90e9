#pragma once
// The rules behind the exchange fields of the entry line: signal reports,
// island references, the random report and the typed QSO time. Pure routines,
// shared by the entry line and the edit mode; IotaName also writes row 25.
#include <functional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace qz {

inline constexpr int kMaxIslandNumber = 999;

// A callsign worth logging: three characters or more, no blank, and a digit and
// a letter, unless it holds a "?" or a "*".
bool validCallsign(const std::string& call);

// True for the modes whose report has a tone digit (599): CW and RTTY.
bool threeDigitReport(std::string_view mode);
// The report a mode starts from: "599" for CW and RTTY, "59" otherwise.
std::string defaultReport(std::string_view mode);

// A report is good for its mode: CW and RTTY three characters from 111 to 59A
// with no 0 after the first, SSB and FM two characters from 11 to 59 with no
// 0 in the second place (trailing blanks removed).
bool RstCheck(std::string_view report, std::string_view mode);

// The report as the keyer sends it: 599 is 5NN, anything else as typed.
std::string keyerReport(std::string_view report);

struct IotaCheckResult {
  bool good = false;
  int cursor = 1;      // where to re-edit a refused reference
  bool empty = false;  // accepted as no reference at all
};
// From the entry line an empty or two-letter reference means none; from the
// edit mode an empty one is accepted and two letters are refused.
IotaCheckResult IotaCheck(std::string_view reference, bool fromEdit);

// EU5 -> EU005, OC12 -> OC012; anything else unchanged.
std::string IotaPad(std::string_view reference);

// Shows on row 25 from column 35 the island's name of a five-character
// reference, or what is wrong with it (then pauses half a second).
using IslandNameFn = std::function<std::string(const std::string& reference)>;
void IotaName(Host& host, const std::string& reference, const IslandNameFn& islandName, int fg,
              int bg);

// Whether IOTA.REF lists a five-character reference.
using IslandListedFn = std::function<bool(const std::string& reference)>;
// The warning for a reference IOTA.REF does not list: islands are numbered
// after a data file is made, so it is taken when the field is left again.
std::string UnlistedIslandMessage(const std::string& reference);

// A random report: its text and the keyer's form of it.
struct RandomReport {
  std::string report;  // "579", "45" ...
  std::string keyer;   // "57N", "5NN" ...
};
// digit() gives a uniformly drawn digit 0 to 9.
RandomReport RandomRst(std::string_view mode, const std::function<int()>& digit);

// The time typed at the prompt of a log kept afterwards, judged against the
// last accepted hour and minute (-1 while none has been accepted).
struct TimeAnswer {
  enum Kind { Accepted, Command, DayChange, Refused } kind = Refused;
  std::string hour, minute;  // Accepted
  std::string command;       // Command: the word as typed
  std::string message;       // Refused: the message to show, or empty
};
TimeAnswer judgeTime(const std::string& typed, int lastHour, int lastMinute);

}  // namespace qz
