#include "checker/dupe_sheets.h"

#include <algorithm>

#include "checker/report_text.h"

namespace qz::check {

namespace {

// The sortable entry: callsign (12), QSO number (4), mode (3), dupe mark, band (4).
std::string entryOf(const std::string& r, bool withBand) {
  std::string e(fieldOf(r, rec::Call));
  e += fieldOf(r, rec::QsoNumber);
  e += isSsb(r) ? "SSB" : "CW ";
  std::string_view flag = fieldOf(r, rec::Dupe);
  e += flag == "D" ? '*' : flag[0];
  if (withBand) e += " " + std::string(bandMetres(bandIndex(r))) + "m";
  return e;
}

std::string cellOf(const std::string& e, bool withBand) {
  std::string number = blankLeadingZero(e.substr(12, 4));
  std::string modeAndMark = e.substr(16, 4);
  std::string call = e.substr(0, 12);
  if (withBand) return number + " " + e.substr(20, 4) + " " + modeAndMark + call + "  ";
  return number + " " + modeAndMark + call + " ";
}

void writePage(std::string& out, const std::vector<std::string>& entries, size_t first, size_t n,
               bool withBand, const std::string& title) {
  out += title;
  out += kCrLf;
  for (int i = 0; i < 3; ++i) out += kCrLf;
  size_t rows = (n + 2) / 3, r = n % 3;
  std::array<size_t, 3> size{}, start{};
  for (size_t c = 0; c < 3; ++c) {
    size[c] = (r == 0 || c < r) ? rows : rows - 1;
    start[c] = c == 0 ? 0 : start[c - 1] + size[c - 1];
  }
  for (size_t row = 0; row < rows; ++row) {
    for (size_t c = 0; c < 3; ++c)
      out += row < size[c] ? cellOf(entries[first + start[c] + row], withBand) : std::string(15, ' ');
    out += kCrLf;
  }
  for (size_t i = rows; i < static_cast<size_t>(kDupePageLines - 4); ++i) out += kCrLf;
}

}  // namespace

DupeSheets dupeSheetsText(const CheckLog& log, bool byBand) {
  DupeSheets sheets;
  const bool withBand = !byBand;
  for (int band = byBand ? 1 : 0; band <= (byBand ? kBands : 0); ++band) {
    std::vector<std::string> entries;
    for (const std::string& r : log.qsos)
      if (band == 0 || bandIndex(r) == band) entries.push_back(entryOf(r, withBand));
    std::sort(entries.begin(), entries.end());
    int page = 0;
    for (size_t first = 0; first < entries.size(); first += kDupePageEntries) {
      size_t n = std::min<size_t>(kDupePageEntries, entries.size() - first);
      ++page;
      std::string title = log.station.call + "  Sorted Checklist ";
      if (band > 0) title += "for  " + std::string(bandMetres(band)) + " Metres";
      title += "    * = Dupe    Page" + usualNumber(page);
      writePage(sheets.text, entries, first, n, withBand, title);
      sheets.pages.emplace_back(band, page);
    }
  }
  return sheets;
}

std::string multSummaryText(const CheckTotals& totals, const std::string& ownCall) {
  std::string out;
  for (int band = 1; band <= kBands; ++band) {
    std::vector<std::string> list = totals.multLists[static_cast<size_t>(band - 1)];
    if (list.empty()) continue;
    std::sort(list.begin(), list.end());
    out += kCrLf;
    out += ownCall + "   -   IOTA Multipliers for " + std::string(bandMetres(band)) + "m Metres";
    out += kCrLf;
    out += kCrLf;
    for (size_t i = 0; i < list.size(); ++i) {
      out += list[i] + "  ";
      if ((i + 1) % 7 == 0) out += kCrLf;
    }
    if (list.size() % 7 != 0) out += kCrLf;
    out += kCrLf;
    out += kCrLf;
  }
  return out;
}

}  // namespace qz::check
