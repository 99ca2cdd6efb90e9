#include "checker/cabrillo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "checker/report_text.h"

namespace qz::check {

namespace {

std::string reference(std::string_view field) {
  std::string ref = trimRight(field);
  size_t first = ref.find_first_not_of(' ');
  return first == std::string::npos ? kNoReference : ref.substr(first);
}

std::string orBlankMark(std::string text) { return text.empty() ? kNoReference : text; }
std::string_view orBlankMark(std::string_view text) {
  return text.empty() ? std::string_view(kNoReference) : text;
}

std::string_view trimmedRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// A text cut or blank-padded to exactly width characters, as padRight gives it.
void appendPadded(TextTail& out, std::string_view text, size_t width) {
  const size_t start = out.size();
  out.add(text);
  out.padFrom(start, width);
}

// A call without its blanks (the blank mark for none), cut or padded to width.
void appendCall(TextTail& out, std::string_view call, size_t width) {
  const size_t start = out.size();
  for (char c : call)
    if (c != ' ') out.add(c);
  if (out.size() == start) out.add(kNoReference);
  out.padFrom(start, width);
}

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
void appendSerialSent(TextTail& out, std::string_view record, int qso) {
  const std::string_view field = fieldOf(record, rec::QsoNumber);
  char digits[12];
  if (qso >= 10000) {
    std::array<char, 4> last4{};
    for (int n = qso % 10000, k = 3; k >= 0; --k, n /= 10)
      last4[static_cast<size_t>(k)] = static_cast<char>('0' + n % 10);
    if (field == std::string_view(last4.data(), last4.size())) {
      const char* end = std::to_chars(digits, digits + sizeof digits, qso).ptr;
      out.add(std::string_view(digits, static_cast<size_t>(end - digits)));
      return;
    }
  }
  out.add(field);
}

// A QSO's reference as reference() gives it, straight into the line.
void appendReference(TextTail& out, std::string_view field) {
  const std::string_view ref = trimmedRight(field);
  const size_t first = ref.find_first_not_of(' ');
  if (first == std::string_view::npos)
    out.add(kNoReference);
  else
    out.add(ref.substr(first));
}

}  // namespace

std::string cabrilloText(const CabrilloInput& in) {
  const CheckStation& st = in.log.station;
  const EntryCategories& cat = in.categories;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + kCrLf; };
  const std::string& category = st.modeCategory;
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
  // The QSO lines are built into one text, without a string per field, and
  // put in order by their times.
  struct QsoLine {
    std::array<char, 14> when;  // YYYYMMDDHHMMSS, the order of the lines
    size_t offset, length;      // the line in texts
  };
  std::string texts;
  texts.reserve(in.log.qsos.size() * 96);
  std::vector<QsoLine> qsos;
  qsos.reserve(in.log.qsos.size());
  for (size_t i = 0; i < in.log.qsos.size(); ++i) {
    const std::string& r = in.log.qsos[i];
    int band = bandIndex(r);
    std::string_view m = fieldOf(r, rec::Mode);
    std::string_view date = fieldOf(r, rec::Date);
    std::string_view time = fieldOf(r, rec::Time);
    const char* century = valueOf(date.substr(4, 2)) >= 90 ? "19" : "20";
    const size_t start = texts.size();
    {
      TextTail line(texts, 128);
      line.add("QSO: ");
      line.add(band > 0 ? kHz[band - 1] : "     ");
      line.add(m == "0" ? " CW " : m == "1" ? " PH " : m == "2" ? " FM " : m == "3" ? " RY " : " -- ");
      line.add(century);
      line.add(date.substr(4, 2));
      line.add('-');
      line.add(date.substr(2, 2));
      line.add('-');
      line.add(date.substr(0, 2));
      line.add(' ');
      line.add(time.substr(0, 4));
      line.add(' ');
      line.add(ownCall);
      line.add(' ');
      appendPadded(line, orBlankMark(trimmedRight(fieldOf(r, rec::RstSent))), 3);
      line.add(' ');
      appendSerialSent(line, r, static_cast<int>(i) + 1);
      line.add(' ');
      line.add(ownRef);
      line.add(' ');
      appendCall(line, fieldOf(r, rec::Call), 13);
      line.add(' ');
      appendPadded(line, orBlankMark(trimmedRight(fieldOf(r, rec::RstRcvd))), 3);
      line.add(' ');
      line.add(fieldOf(r, rec::Serial));
      line.add(' ');
      appendReference(line, fieldOf(r, rec::Iota));
      line.cutTrailingBlanks(start);
    }
    QsoLine q{{}, start, texts.size() - start};
    auto at = std::copy_n(century, 2, q.when.begin());
    at = std::copy_n(date.substr(4, 2).data(), 2, at);
    at = std::copy_n(date.substr(2, 2).data(), 2, at);
    at = std::copy_n(date.substr(0, 2).data(), 2, at);
    std::copy_n(time.data(), 6, at);
    qsos.push_back(q);
  }
  // Time order for the sponsor's checker; QSOs of the same second keep file
  // order. Compared as bytes, as strings compare.
  std::stable_sort(qsos.begin(), qsos.end(), [](const QsoLine& a, const QsoLine& b) {
    return std::memcmp(a.when.data(), b.when.data(), a.when.size()) < 0;
  });
  out.reserve(out.size() + texts.size() + 2 * qsos.size() + 16);
  for (const QsoLine& q : qsos) {
    out.append(texts, q.offset, q.length);
    out += kCrLf;
  }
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
