#include "checker/cabrillo.h"

#include <algorithm>
#include <cstdio>

#include "checker/report_text.h"

namespace qz::check {

namespace {

std::string reference(std::string_view field) {
  std::string ref = trimRight(field);
  size_t first = ref.find_first_not_of(' ');
  return first == std::string::npos ? kNoReference : ref.substr(first);
}

std::string orBlankMark(std::string text) { return text.empty() ? kNoReference : text; }

constexpr size_t kLineWidth = 75;    // an OPERATORS: line
constexpr size_t kAddressWidth = 45;  // the text of an ADDRESS: line
constexpr int kAddressLines = 6;

// A callsign as one field: a blank inside it would split the QSO: line.
std::string noBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// Words into lines of at most width characters; a longer word is cut.
std::vector<std::string> wrapped(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string current;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = std::min(text.find(' ', start), text.size());
    std::string word(text.substr(start, std::min(end - start, width)));
    at = end;
    if (!current.empty() && current.size() + 1 + word.size() > width) {
      lines.push_back(current);
      current.clear();
    }
    current += (current.empty() ? "" : " ") + word;
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// The serial sent with QSO qso: the record's four digits, or from 10000 on
// the whole number, of which the record holds the last four digits.
std::string serialSent(std::string_view record, int qso) {
  std::string field(fieldOf(record, rec::QsoNumber));
  char last4[8];
  std::snprintf(last4, sizeof last4, "%04d", qso % 10000);
  if (qso >= 10000 && field == last4) return std::to_string(qso);
  return field;
}

}  // namespace

std::string cabrilloText(const CabrilloInput& in) {
  const CheckStation& st = in.log.station;
  const EntryCategories& cat = in.categories;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + kCrLf; };
  std::string category = trimRight(st.modeCategory);  // line 9, read without regard to case
  for (char& c : category)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string ownCallText = orBlankMark(noBlanks(st.call));
  line("START-OF-LOG: 3.0");
  line("CONTEST: RSGB-IOTA");
  line("CALLSIGN: " + ownCallText);
  line("LOCATION: " + (in.location.empty() ? std::string("DX") : in.location));
  line(std::string("CATEGORY-OPERATOR: ") + (st.multiOperator() ? "MULTI-OP" : "SINGLE-OP"));
  if (st.multiOperator()) line("CATEGORY-TRANSMITTER: " + cat.transmitter);
  line("CATEGORY-MODE: " + (category == "CW" ? std::string("CW") : category == "SSB" ? "SSB" : "MIXED"));
  line("CATEGORY-BAND: ALL");
  line("CATEGORY-POWER: " + cat.power);
  line("CATEGORY-TIME: " + cat.time);
  line("CATEGORY-ASSISTED: " + cat.assisted);
  line("CATEGORY-STATION: " + cat.station);
  if (in.claimedScore) line("CLAIMED-SCORE: " + std::to_string(*in.claimedScore));
  if (st.multiOperator() && !in.operators.empty()) {
    std::string ops;
    for (const std::string& op : in.operators) ops += (ops.empty() ? "" : " ") + noBlanks(op);
    for (const std::string& part : wrapped(ops, kLineWidth - 11)) line("OPERATORS: " + part);
  }
  if (!st.name.empty()) line("NAME: " + st.name);
  int addressLines = 0;
  for (const std::string& a : st.address)
    for (const std::string& part : wrapped(a, kAddressWidth))
      if (addressLines++ < kAddressLines) line("ADDRESS: " + part);
  line("CREATED-BY: " + in.createdBy);

  static const char* kHz[] = {"28000", "21000", "14000", " 7000", " 3500"};
  const std::string ownCall = padRight(ownCallText, 13);
  const std::string ownRef = padRight(reference(st.ownIota), 5);
  struct QsoLine {
    std::string when;  // YYYYMMDDHHMMSS, the order of the lines
    std::string text;
  };
  std::vector<QsoLine> qsos;
  for (size_t i = 0; i < in.log.qsos.size(); ++i) {
    const std::string& r = in.log.qsos[i];
    int band = bandIndex(r);
    std::string_view m = fieldOf(r, rec::Mode);
    std::string_view date = fieldOf(r, rec::Date);
    std::string century = valueOf(date.substr(4, 2)) >= 90 ? "19" : "20";
    const std::string year = century + std::string(date.substr(4, 2));
    std::string text = "QSO: ";
    text += (band > 0 ? kHz[band - 1] : "     ");
    text += m == "0" ? " CW " : m == "1" ? " PH " : m == "2" ? " FM " : m == "3" ? " RY " : " -- ";
    text += year + "-" + std::string(date.substr(2, 2)) + "-" + std::string(date.substr(0, 2)) + " ";
    text += std::string(fieldOf(r, rec::Time).substr(0, 4)) + " ";
    text += ownCall + " " + padRight(orBlankMark(trimRight(fieldOf(r, rec::RstSent))), 3) + " " +
            serialSent(r, static_cast<int>(i) + 1) + " " + ownRef + " ";
    text += padRight(orBlankMark(noBlanks(fieldOf(r, rec::Call))), 13) + " " +
            padRight(orBlankMark(trimRight(fieldOf(r, rec::RstRcvd))), 3) + " " +
            std::string(fieldOf(r, rec::Serial)) + " " + reference(fieldOf(r, rec::Iota));
    qsos.push_back({year + std::string(date.substr(2, 2)) + std::string(date.substr(0, 2)) +
                        std::string(fieldOf(r, rec::Time)),
                    trimRight(text)});
  }
  // Time order for the sponsor's checker; QSOs of the same second keep file order.
  std::stable_sort(qsos.begin(), qsos.end(),
                   [](const QsoLine& a, const QsoLine& b) { return a.when < b.when; });
  for (const QsoLine& q : qsos) line(q.text);
  line("END-OF-LOG:");
  return out;
}

std::string cabrilloLocation(std::string_view iotaRef, const std::string& ownIota) {
  const std::string ref = reference(ownIota);
  if (ref == kNoReference) return "DX";
  for (const std::string& l : splitLines(iotaRef)) {
    if (l.size() > ref.size() && l.compare(0, ref.size(), ref) == 0 && l[ref.size()] == ' ') {
      std::string name = trimRight(l.substr(ref.size()));
      size_t first = name.find_first_not_of(' ');
      if (first != std::string::npos) return name.substr(first);
    }
  }
  return ref;
}

}  // namespace qz::check
