/*
 * Turns a loaded log into ADIF text: a few header lines, then a block for each QSO whose mode and
 * band can be named. adifText leads: it builds the header from whole strings, then hands the
 * fixed-column records one by one to appendQso, which writes at the end of the same string. A
 * record with an unknown mode or band digit is left out and noted in the skipped list. A data item
 * states the length of its value, so length and value must be changed together.
 */
#include "checker/adif_export.h"

#include <charconv>

#include "checker/report_text.h"

namespace qz::check {

namespace {

// The length counts the bytes of the value as given, trailing blanks included, so callers trim
// first where blanks don't belong.
std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A reference written with a hyphen after its continent: EU005 -> EU-005.
std::string hyphenated(std::string_view reference) {
  std::string ref = trimRight(reference);
  if (ref.size() <= 2) return ref;
  return ref.substr(0, 2) + "-" + ref.substr(2);
}

// The QSO lines are built straight into the export, without a string per
// field: with 11,000 QSOs they are most of the post-contest program's work.
void appendNumber(TextTail& out, size_t value) {
  // A 64-bit size needs at most 20 digits, so the conversion cannot run out of room and its error
  // code is not read.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.add(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void appendTag(TextTail& out, std::string_view name, std::string_view value) {
  out.add('<');
  out.add(name);
  out.add(':');
  appendNumber(out, value.size());
  out.add('>');
  out.add(value);
}

std::string_view trimmedRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Makes both usual reports 16 wide: with 599 the item takes 15 characters and one blank follows;
// with 59 it takes 14, so the blank brings it to 15 and a second one is added.
void appendReportItem(TextTail& out, std::string_view name, std::string_view field) {
  const size_t start = out.size();
  appendTag(out, name, trimmedRight(field));
  out.add(' ');
  if (out.size() - start == 15) out.add(' ');
}

// SRX and STX: a leading zero drops the first character and pads with one more blank.
void appendSerialItem(TextTail& out, std::string_view name, std::string_view field) {
  // Both forms are 12 wide for a four-character field: 0012 goes out as 012 with length 3 and two
  // blanks, 1234 with length 4 and one. The lengths are literals and hold for that field width
  // only.
  out.add('<');
  out.add(name);
  if (!field.empty() && field[0] == '0') {
    out.add(":3>");
    out.add(field.substr(1));
    out.add("  ");
  } else {
    out.add(":4>");
    out.add(field);
    out.add(' ');
  }
}

// The three lines and the blank line of one QSO (about 200 characters).
void appendQso(std::string& text, std::string_view r, std::string_view mode, std::string_view band) {
  TextTail out(text, 256);
  size_t start = out.size();
  appendTag(out, "Call", trimmedRight(fieldOf(r, rec::Call)));
  out.padFrom(start, 21);
  start = out.size();
  appendTag(out, "Mode", mode);
  // Thirteen columns leave a blank even after the longest mode and band items, RTTY and 160M,
  // which take 12.
  out.padFrom(start, 13);
  start = out.size();
  appendTag(out, "Band", band);
  out.padFrom(start, 13);
  appendReportItem(out, "RST_Sent", fieldOf(r, rec::RstSent));
  appendReportItem(out, "RST_Rcvd", fieldOf(r, rec::RstRcvd));
  out.add(kCrLf);

  // The record holds day, month, year; the export wants the year first. Years from 90 up belong to
  // the 1900s, the rest to the 2000s: 220726 becomes 20260722.
  std::string_view date = fieldOf(r, rec::Date);
  out.add("<QSO_Date:8>");
  out.add(valueOf(date.substr(4, 2)) >= 90 ? "19" : "20");
  out.add(date.substr(4, 2));
  out.add(date.substr(2, 2));
  out.add(date.substr(0, 2));
  out.add(" <Time_On:6>");
  out.add(fieldOf(r, rec::Time));
  out.add(' ');
  appendSerialItem(out, "SRX", fieldOf(r, rec::Serial));
  appendSerialItem(out, "STX", fieldOf(r, rec::QsoNumber));
  std::string_view iota = fieldOf(r, rec::Iota);
  // The fixed length 6 is two characters of continent, the hyphen and three of number: EU005
  // becomes EU-005. A blank reference gets no item.
  if (iota.substr(0, 2) != "  ") {
    out.add("<IOTA:6>");
    out.add(iota.substr(0, 2));
    out.add('-');
    out.add(iota.substr(2, 3));
    out.add(' ');
  }
  out.add(kCrLf);

  // A dupe is exported with 0 points whatever its record holds. The number is turned into text
  // first because its length is written before it.
  const bool dupe = fieldOf(r, rec::Dupe) == "D";
  char points[24];
  char* pointsEnd = dupe ? std::to_chars(points, points + sizeof points, 0).ptr
                         : std::to_chars(points, points + sizeof points,
                                         static_cast<long long>(valueOf(fieldOf(r, rec::Points))))
                               .ptr;
  const std::string_view pointsText(points, static_cast<size_t>(pointsEnd - points));
  out.add("<QSO_Pts:");
  appendNumber(out, pointsText.size());
  out.add(":N>");
  out.add(pointsText);
  out.add("  ");
  // The reference with a hyphen after its continent, as hyphenated() writes it.
  std::string_view ref = trimmedRight(iota);
  if (fieldOf(r, rec::Mult) == "M" && !ref.empty()) {
    out.add("<QSO_Mult1:");
    // The extra one counts the hyphen added below, so EU005 is announced as 6 characters; this
    // test must stay the same as the one that adds the hyphen.
    appendNumber(out, ref.size() <= 2 ? ref.size() : ref.size() + 1);
    out.add(":C>");
    if (ref.size() <= 2) {
      out.add(ref);
    } else {
      out.add(ref.substr(0, 2));
      out.add('-');
      out.add(ref.substr(2));
    }
    out.add("  ");
  }
  if (dupe) out.add("<Dupe:1:C>Y  ");
  out.add("<EOR>");
  out.add(kCrLf);
  out.add(kCrLf);
}

}  // namespace

// Types without a case, such as 4, give an empty name, and adifText then omits the contest line.
std::string adifContestId(long type) {
  switch (type) {
    case 0: case 1: return "ARRL DX";
    case 2: return "CQWW";
    case 3: return "IARU HF Championship";
    case 5: return "CQ 160m";
    case 6: return "CQ WPX";
    case 7: return "CW Field Day";
    case 8: return "SSB Field Day";
    case 12: return "European Sprint";
    case 15: return "RSGB Commonwealth Contest";
    case 16: return "RSGB IOTA Contest";
    case 19: case 20: return "UBA Contest";
    case 21: case 22: return "REF Contest";
    default: return {};
  }
}

AdifExport adifText(const CheckLog& log, int qsoCount) {
  AdifExport result;
  std::string& out = result.text;
  const CheckStation& st = log.station;
  auto line = [&out](const std::string& text) { out += text + kCrLf; };
  line("ADIF Export from QZ (Zenquill) V8.16");
  line("Exported" + usualNumber(qsoCount) + "Records");
  line("");
  if (!st.call.empty()) {
    line(tag("Call", st.call));
    line("");
  }
  long type = static_cast<long>(valueOf(std::string_view(st.headerLine).substr(0, 4)));
  std::string contest = adifContestId(type);
  if (!contest.empty()) {
    line(tag("Contest_ID", contest));
    line("");
  }
  if (type == 16 && st.ownIota.size() > 2) {
    line(tag("IOTA", hyphenated(st.ownIota)));
    line("");
  }
  line("<EOH>");
  line("");

  static const char* modes[] = {"CW", "SSB", "FM", "RTTY"};
  static const char* bands[] = {"10M", "15M", "20M", "40M", "80M", "160M"};
  out.reserve(out.size() + log.qsos.size() * 200);
  int position = 0;
  for (const std::string& r : log.qsos) {
    // Counted before the checks, so skipped QSOs keep their place and the messages give positions
    // in the file.
    ++position;
    char m = fieldOf(r, rec::Mode)[0], b = fieldOf(r, rec::Band)[0];
    // These two range checks guard the table lookups below: mode 1 picks SSB, band 3 picks 20M. A
    // QSO that fails both is listed once, for its mode.
    if (m < '0' || m > '3') {
      result.skipped.push_back({position, "Invalid Mode - QSO" + usualNumber(position)});
      continue;
    }
    if (b < '1' || b > '6') {
      result.skipped.push_back({position, "Invalid Band - QSO" + usualNumber(position)});
      continue;
    }
    appendQso(out, r, modes[m - '0'], bands[b - '1']);
  }
  return result;
}

}  // namespace qz::check
