/*
 * Turns each logged QSO into one fixed-column line and works out who was operating at the time.
 * The operator file is reduced to calls with start numbers, then to a table giving the QSO number
 * where the next operator takes over. The entry text walks the log and that table together.
 * Multiplier counts per band and the current operator carry over from line to line, so the result
 * depends on log order.
 */
#include "checker/entry_file.h"

#include <algorithm>

#include "checker/report_text.h"

namespace qz::check {

namespace {

struct OperatorLine {
  std::string call;
  long start;
};

// The start number is read from column 7 onward; a line of six characters or fewer gets 0. Once
// kOperatorEntries are held, each further line overwrites the last entry.
std::vector<OperatorLine> operatorLines(std::string_view oprBytes) {
  std::vector<OperatorLine> entries;
  for (const std::string& line : splitLines(oprBytes)) {
    OperatorLine entry{padRight(line, 6), line.size() > 6 ? static_cast<long>(valueOf(line.substr(6))) : 0};
    if (!entries.empty() && entries.back().start == entry.start)
      entries.back() = entry;  // a change at the same QSO replaces the one before
    else if (entries.size() < kOperatorEntries)
      entries.push_back(entry);
    else
      entries.back() = entry;
  }
  return entries;
}

std::string_view bandMhz(int band) {
  static constexpr std::string_view texts[] = {"  28", "  21", "  14", "   7", " 3.5"};
  return band >= 1 && band <= kBands ? texts[band - 1] : std::string_view("    ");
}

}  // namespace

std::vector<OperatorEntry> operatorTable(std::string_view oprBytes) {
  std::vector<OperatorLine> lines = operatorLines(oprBytes);
  std::vector<OperatorEntry> table;
  // An entry ends where the next begins: starts 1, 50 and 120 give nextChange 50, 120 and 9999.
  for (size_t i = 0; i < lines.size(); ++i)
    table.push_back({lines[i].call, i + 1 < lines.size() ? lines[i + 1].start : 9999});
  return table;
}

std::vector<std::string> operatorCalls(std::string_view oprBytes) {
  std::vector<std::string> calls;
  for (const OperatorLine& line : operatorLines(oprBytes)) {
    std::string call = trimRight(line.call);
    if (!call.empty() && std::find(calls.begin(), calls.end(), call) == calls.end()) calls.push_back(call);
  }
  return calls;
}

std::string entryFileText(const CheckLog& log, const std::vector<OperatorEntry>& operators) {
  const bool multi = log.station.multiOperator();
  std::array<int, kBands> multCount{};
  long nextChange = 1;
  size_t taken = 0;
  std::string current(6, ' ');
  std::string out;
  out.reserve(log.qsos.size() * (kEntryLineWidth + 2));
  for (const std::string& r : log.qsos) {
    std::string_view date = fieldOf(r, rec::Date);
    int band = bandIndex(r);
    bool dupe = fieldOf(r, rec::Dupe) == "D";
    bool mult = multFlagSet(r);
    ColumnLine line(out, kEntryLineWidth);
    // The stored day, month, year order is reversed: 250724 is written as 240725.
    line.put(1, date.substr(4, 2), date.substr(2, 2), date.substr(0, 2));
    line.put(8, fieldOf(r, rec::Time).substr(0, 4));
    line.put(13, bandMhz(band));
    std::string_view mode = fieldOf(r, rec::Mode);
    line.put(18, mode == "0" ? "A1A" : mode == "1" ? "J3E" : "   ");
    line.put(22, fieldOf(r, rec::Call));
    line.put(38, fieldOf(r, rec::RstSent));
    line.putBlankingZero(42, fieldOf(r, rec::QsoNumber));
    line.put(47, fieldOf(r, rec::RstRcvd));
    line.putBlankingZero(51, fieldOf(r, rec::Serial));
    // Counting before printing numbers a band's first multiplier 1. Band 0 is kept out because it
    // would index before the array.
    if (mult && band > 0) line.put(56, picture(++multCount[static_cast<size_t>(band - 1)], 3));
    std::string_view points = fieldOf(r, rec::Points);
    if (dupe)
      line.put(63, " 0");
    else if (valueOf(points) < 10)
      line.putBlankingZero(63, points);
    else
      line.put(63, points);
    if (multi) {
      // nextChange begins at 1, so QSO number 1 takes the first operator whatever start that entry
      // had. The table advances only on an exact match; until the first one the column stays
      // blank.
      if (valueOf(fieldOf(r, rec::QsoNumber)) == nextChange && taken < operators.size()) {
        current = padRight(operators[taken].call, 6);
        nextChange = operators[taken].nextChange;
        ++taken;
      }
      line.put(66, current);
    }
    line.put(73, fieldOf(r, rec::Iota));
    if (dupe)
      line.put(79, "Dupe");
    else if (mult)
      line.put(79, mode == "1" ? "SSB Multiplier" : "CW  Multiplier");
    out += kCrLf;
  }
  return out;
}

}  // namespace qz::check
