#include "checker/dupe_sheets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "checker/report_text.h"

namespace qz::check {

namespace {

// The sortable entry: callsign (12), QSO number (4), mode (3), dupe mark, band (4),
// held in place rather than as a string of its own: a sheet sorts 11,000 of them.
struct Entry {
  std::array<char, 24> bytes{};  // zeros past the text
  size_t size = 0;
  // The bytes as three big-endian numbers, so that comparing them compares
  // the texts byte by byte, as strings compare (the zeros after a shorter
  // text sort it first; the size settles texts that end in zeros).
  std::array<std::uint64_t, 3> key{};

  std::string_view text() const { return {bytes.data(), size}; }
  void add(std::string_view part) {
    part = part.substr(0, bytes.size() - size);
    std::char_traits<char>::copy(bytes.data() + size, part.data(), part.size());
    size += part.size();
  }
  void makeKey() {
    for (size_t k = 0; k < key.size(); ++k) {
      std::uint64_t word = 0;
      for (size_t i = 0; i < 8; ++i) word = word << 8 | static_cast<unsigned char>(bytes[k * 8 + i]);
      key[k] = word;
    }
  }
  bool operator<(const Entry& other) const {
    if (key != other.key) return key < other.key;
    return size < other.size;
  }
};

Entry entryOf(const std::string& r, bool withBand) {
  Entry e;
  e.add(fieldOf(r, rec::Call));
  e.add(fieldOf(r, rec::QsoNumber));
  e.add(isSsb(r) ? "SSB" : "CW ");
  std::string_view flag = fieldOf(r, rec::Dupe);
  const char mark = flag == "D" ? '*' : flag[0];
  e.add(std::string_view(&mark, 1));
  if (withBand) {
    e.add(" ");
    e.add(bandMetres(bandIndex(r)));
    e.add("m");
  }
  e.makeKey();
  return e;
}

// One cell of a sheet: the number with a blank for its leading zero, the band
// on the all-bands sheet, the mode and dupe mark, the callsign.
void appendCell(std::string& out, const Entry& entry, bool withBand) {
  const std::string_view e = entry.text();
  const size_t number = out.size();
  out += e.substr(12, 4);
  if (out.size() > number && out[number] == '0') out[number] = ' ';
  out += ' ';
  if (withBand) {
    out += e.substr(20, 4);
    out += ' ';
  }
  out += e.substr(16, 4);
  out += e.substr(0, 12);
  out += withBand ? "  " : " ";
}

void writePage(std::string& out, const std::vector<Entry>& entries, size_t first, size_t n,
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
    for (size_t c = 0; c < 3; ++c) {
      if (row < size[c])
        appendCell(out, entries[first + start[c] + row], withBand);
      else
        out.append(15, ' ');
    }
    out += kCrLf;
  }
  for (size_t i = rows; i < static_cast<size_t>(kDupePageLines - 4); ++i) out += kCrLf;
}

}  // namespace

DupeSheets dupeSheetsText(const CheckLog& log, bool byBand) {
  DupeSheets sheets;
  const bool withBand = !byBand;
  for (int band = byBand ? 1 : 0; band <= (byBand ? kBands : 0); ++band) {
    std::vector<Entry> entries;
    entries.reserve(log.qsos.size());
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
    out += ownCall;
    out += "   -   IOTA Multipliers for ";
    out += bandMetres(band);
    out += "m Metres";
    out += kCrLf;
    out += kCrLf;
    for (size_t i = 0; i < list.size(); ++i) {
      out += list[i];
      out += "  ";
      if ((i + 1) % 7 == 0) out += kCrLf;
    }
    if (list.size() % 7 != 0) out += kCrLf;
    out += kCrLf;
    out += kCrLf;
  }
  return out;
}

}  // namespace qz::check
