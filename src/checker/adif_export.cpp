#include "checker/adif_export.h"

#include "checker/report_text.h"

namespace qz::check {

namespace {

std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A reference written with a hyphen after its continent: EU005 -> EU-005.
std::string hyphenated(std::string_view reference) {
  std::string ref = trimRight(reference);
  if (ref.size() <= 2) return ref;
  return ref.substr(0, 2) + "-" + ref.substr(2);
}

// SRX and STX: a leading zero drops the first character and pads with one more blank.
std::string serialItem(const std::string& name, std::string_view field) {
  std::string f(field);
  if (!f.empty() && f[0] == '0') return "<" + name + ":3>" + f.substr(1) + "  ";
  return "<" + name + ":4>" + f + " ";
}

std::string reportItem(const std::string& name, std::string_view field) {
  std::string item = tag(name, trimRight(field)) + " ";
  if (item.size() == 15) item += " ";
  return item;
}

}  // namespace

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
  int position = 0;
  for (const std::string& r : log.qsos) {
    ++position;
    char m = fieldOf(r, rec::Mode)[0], b = fieldOf(r, rec::Band)[0];
    if (m < '0' || m > '3') {
      result.skipped.push_back({position, "Invalid Mode - QSO" + usualNumber(position)});
      continue;
    }
    if (b < '1' || b > '6') {
      result.skipped.push_back({position, "Invalid Band - QSO" + usualNumber(position)});
      continue;
    }
    line(padRight(tag("Call", trimRight(fieldOf(r, rec::Call))), 21) +
         padRight(tag("Mode", modes[m - '0']), 13) + padRight(tag("Band", bands[b - '1']), 13) +
         reportItem("RST_Sent", fieldOf(r, rec::RstSent)) + reportItem("RST_Rcvd", fieldOf(r, rec::RstRcvd)));

    std::string_view date = fieldOf(r, rec::Date);
    std::string century = valueOf(date.substr(4, 2)) >= 90 ? "19" : "20";
    std::string second = "<QSO_Date:8>" + century + std::string(date.substr(4, 2)) +
                         std::string(date.substr(2, 2)) + std::string(date.substr(0, 2)) + " " +
                         "<Time_On:6>" + std::string(fieldOf(r, rec::Time)) + " " +
                         serialItem("SRX", fieldOf(r, rec::Serial)) +
                         serialItem("STX", fieldOf(r, rec::QsoNumber));
    std::string_view iota = fieldOf(r, rec::Iota);
    if (iota.substr(0, 2) != "  ")
      second += "<IOTA:6>" + std::string(iota.substr(0, 2)) + "-" + std::string(iota.substr(2, 3)) + " ";
    line(second);

    bool dupe = fieldOf(r, rec::Dupe) == "D";
    std::string points = std::to_string(valueOf(fieldOf(r, rec::Points)));
    if (dupe) points = "0";
    std::string third = "<QSO_Pts:" + std::to_string(points.size()) + ":N>" + points + "  ";
    std::string mult = hyphenated(iota);
    if (fieldOf(r, rec::Mult) == "M" && !mult.empty())
      third += "<QSO_Mult1:" + std::to_string(mult.size()) + ":C>" + mult + "  ";
    if (dupe) third += "<Dupe:1:C>Y  ";
    line(third + "<EOR>");
    line("");
  }
  return result;
}

}  // namespace qz::check
