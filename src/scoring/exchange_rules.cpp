/*
 * Judges typed text and returns verdicts that the entry line acts on, keeping no state between
 * calls. Reports and times are compared as text rather than numbers, which works only because
 * length and digit tests go with each comparison. For island references the order matters:
 * IotaCheck accepts a short "EU5" as it is, so a caller that needs the five-character form runs
 * IotaPad first.
 */
#include "scoring/exchange_rules.h"

#include <array>
#include <cctype>

namespace qz {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text, so the callers make sure of the length themselves.
bool allDigits(std::string_view text) {
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::array<std::string_view, 7> kContinents{"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

bool knownContinent(std::string_view letters) {
  for (std::string_view c : kContinents)
    if (letters == c) return true;
  return false;
}

}  // namespace

bool threeDigitReport(std::string_view mode) { return mode == "CW" || mode == "RTTY"; }

// Wildcards are looked for after the length test but before the digit and letter test: "A?B"
// passes, "A?" is too short and "ABC" fails for want of a digit. Other characters, such as a
// stroke, count as neither.
bool validCallsign(const std::string& call) {
  if (call.size() < 3 || call.find(' ') != std::string::npos) return false;
  if (call.find_first_of("?*") != std::string::npos) return true;
  bool digit = false, letter = false;
  for (char c : call) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c >= 'A' && c <= 'Z')
      letter = true;
  }
  return digit && letter;
}

std::string defaultReport(std::string_view mode) { return threeDigitReport(mode) ? "599" : "59"; }

bool RstCheck(std::string_view report, std::string_view mode) {
  if (threeDigitReport(mode)) {
    // Compared as text, so 59A (a tone report with a chirp) still passes; the
    // digits-only test keeps punctuation that sorts between them out.
    if (report.size() != 3 || report < "111" || report > "59A") return false;
    if (!isDigit(report[0]) || !isDigit(report[1])) return false;
    // In ASCII the colon and a few other signs sort between 9 and A, so "59:" is inside the range
    // above and is stopped here.
    if (!isDigit(report[2]) && report[2] != 'A') return false;
    return report[1] != '0' && report[2] != '0';
  }
  report = trimRight(report);
  // The range alone refuses "09" and "60", but "50" lies within it and needs the zero test below.
  if (report.size() != 2 || report < "11" || report > "59") return false;
  return allDigits(report) && report[1] != '0';
}

std::string keyerReport(std::string_view report) {
  return report == "599" ? "5NN" : std::string(report);
}

// The cursor of a refusal counts from 1 and points at the place to mend: "E" gives 2, an unknown
// continent 1, "EUX05" 3 and "EU0X5" 4. A number out of range, such as "EU000", gives 3, its first
// digit.
IotaCheckResult IotaCheck(std::string_view reference, bool fromEdit) {
  IotaCheckResult result;
  if (reference.empty()) {
    result.good = result.empty = true;
    return result;
  }
  if (reference.size() == 2 && !fromEdit) {  // a bare continent means no reference
    result.good = result.empty = true;
    return result;
  }
  if (reference.size() < 3) {
    result.cursor = static_cast<int>(reference.size()) + 1;
    return result;
  }
  if (!knownContinent(reference.substr(0, 2))) return result;  // cursor 1
  std::string_view number = reference.substr(2);
  for (size_t i = 0; i < number.size(); ++i) {
    if (!isDigit(number[i])) {
      result.cursor = static_cast<int>(i) + 3;
      return result;
    }
  }
  int value = 0;
  for (char c : number) value = value * 10 + (c - '0');
  if (value < 1 || value > kMaxIslandNumber) {
    result.cursor = 3;
    return result;
  }
  result.good = true;
  return result;
}

std::string IotaPad(std::string_view reference) {
  if ((reference.size() == 3 || reference.size() == 4) && knownContinent(reference.substr(0, 2)) &&
      allDigits(reference.substr(2))) {
    std::string padded(reference.substr(0, 2));
    // Fills up to five characters: "EU5" has three and gets two zeros, "OC12" has four and gets
    // one.
    padded.append(5 - reference.size(), '0');
    padded.append(reference.substr(2));
    return padded;
  }
  return std::string(reference);
}

void IotaName(Host& host, const std::string& reference, const IslandNameFn& islandName, int fg,
              int bg) {
  // Any other length leaves the name area as it was.
  if (reference.size() != 5) return;
  std::string_view letters = std::string_view(reference).substr(0, 2);
  std::string_view digits = std::string_view(reference).substr(2, 3);
  std::string error;
  int value = 0;
  if (!knownContinent(letters)) {
    error = "Invalid Continent - " + std::string(letters);
  } else if (!allDigits(digits)) {
    error = "Invalid Number " + std::string(digits);
  } else {
    for (char c : digits) value = value * 10 + (c - '0');
    if (value < 1)
      error = "IOTA Ref too low ";
    else if (value > kMaxIslandNumber)
      error = "IOTA Ref too high - max. " + std::to_string(kMaxIslandNumber) + " ";
  }
  // The name area runs to column 70, before the contest name at the right.
  constexpr int width = 36;
  std::string text = error.empty() ? (islandName ? islandName(reference) : std::string()) : error;
  // Cuts or pads to the exact width, so a long name stays inside columns 35 to 70 and a short one
  // wipes what stood there.
  text.resize(width, ' ');
  host.screen().put(25, 35, text, fg, bg);
  if (!error.empty()) host.pause(0.5);
}

std::string UnlistedIslandMessage(const std::string& reference) {
  return reference + " is not in IOTA.REF - Enter again to take it";
}

// Draws again until a digit is in range, which keeps the choice even: 3 to 5 for the first, 3 to 9
// for the second. In CW, 5 and 7 give "579" and "57N", while 5 and 9 give "599" and "5NN".
RandomReport RandomRst(std::string_view mode, const std::function<int()>& digit) {
  int first = digit();
  while (first < 3 || first > 5) first = digit();
  int second = digit();
  while (second < 3 || second > 9) second = digit();
  RandomReport out;
  out.report = {static_cast<char>('0' + first), static_cast<char>('0' + second)};
  if (threeDigitReport(mode)) out.report += '9';
  out.keyer = out.report.substr(0, 2) + "N";
  if (out.keyer[1] == '9') out.keyer[1] = 'N';
  return out;
}

// Command words are tried first, since "ON" or "BAND" has the length of a typed time. The answer
// starts as Refused, so an early return refuses the input, with a message only where one was set.
TimeAnswer judgeTime(const std::string& typed, int lastHour, int lastMinute) {
  static constexpr std::array<std::string_view, 18> kWords{
      "BAND", "B",    "END", "E",   "QUIT", "Q",   "HELP", "H",   "ONLINE",
      "ON",   "ARRL", "A",   "B10", "B15",  "B20", "B40",  "B80", "B160"};
  TimeAnswer answer;
  for (std::string_view word : kWords) {
    if (typed == word) {
      answer.kind = TimeAnswer::Command;
      answer.command = typed;
      return answer;
    }
  }
  auto two = [](int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  std::string hour, minute;
  if (typed.empty()) {
    if (lastHour < 0 || lastMinute < 0) return answer;  // refused without a message
    hour = two(lastHour);
    minute = two(lastMinute);
  } else if (typed.size() == 2) {
    // Minutes alone may not run backwards. After 14:30, "45" means 14:45, but "20" is refused
    // because the hour may have changed.
    if (lastHour < 0 || (allDigits(typed) && lastMinute >= 0 && typed < two(lastMinute))) {
      answer.message = "Hour Needed - HHMM ";
      return answer;
    }
    hour = two(lastHour);
    minute = typed;
  } else if (typed.size() == 4) {
    hour = typed.substr(0, 2);
    minute = typed.substr(2, 2);
  } else {
    answer.message = "Enter as MM or HHMM";
    return answer;
  }
  // Both parts are two characters long here, so once they are digits the text order equals the
  // number order.
  if (!allDigits(hour) || !allDigits(minute) || hour > "23" || minute > "59") return answer;
  // Only the hour is compared: after 23:50, "0005" is a day change, while after 14:45 a fully
  // typed "1430" is accepted.
  if (lastHour >= 0 && std::stoi(hour) < lastHour) {
    answer.kind = TimeAnswer::DayChange;
    return answer;
  }
  answer.kind = TimeAnswer::Accepted;
  answer.hour = hour;
  answer.minute = minute;
  return answer;
}

}  // namespace qz
