#include "checker/cabrillo.h"

#include "checker/report_text.h"

namespace qz::check {

namespace {

std::string reference(std::string_view field) {
  std::string ref = trimRight(field);
  size_t first = ref.find_first_not_of(' ');
  return first == std::string::npos ? kNoReference : ref.substr(first);
}

std::string orBlankMark(std::string text) { return text.empty() ? kNoReference : text; }

}  // namespace

std::string cabrilloText(const CabrilloInput& in) {
  const CheckStation& st = in.log.station;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + kCrLf; };
  const std::string& category = st.modeCategory;
  line("START-OF-LOG: 3.0");
  line("CONTEST: RSGB-IOTA");
  line("CALLSIGN: " + st.call);
  line(std::string("CATEGORY-OPERATOR: ") + (st.multiOperator() ? "MULTI-OP" : "SINGLE-OP"));
  line("CATEGORY-MODE: " + (category == "CW" ? std::string("CW") : category == "SSB" ? "SSB" : "MIXED"));
  line("CATEGORY-ASSISTED: NON-ASSISTED");
  line("CATEGORY-DXPEDITION: NON-DXPEDITION");
  if (in.claimedScore) line("CLAIMED-SCORE: " + std::to_string(*in.claimedScore));
  if (st.multiOperator() && !in.operators.empty()) {
    std::string ops;
    for (const std::string& op : in.operators) ops += (ops.empty() ? "" : " ") + op;
    line("OPERATORS: " + ops);
  }
  if (!st.name.empty()) line("NAME: " + st.name);
  for (const std::string& a : st.address)
    if (!a.empty()) line("ADDRESS: " + a);
  line("CREATED-BY: " + in.createdBy);

  static const char* kHz[] = {"28000", "21000", "14000", " 7000", " 3500"};
  const std::string ownCall = padRight(orBlankMark(st.call), 13);
  const std::string ownRef = padRight(reference(st.ownIota), 5);
  for (const std::string& r : in.log.qsos) {
    int band = bandIndex(r);
    std::string_view m = fieldOf(r, rec::Mode);
    std::string_view date = fieldOf(r, rec::Date);
    std::string century = valueOf(date.substr(4, 2)) >= 90 ? "19" : "20";
    std::string text = "QSO: ";
    text += (band > 0 ? kHz[band - 1] : "     ");
    text += m == "0" ? " CW " : m == "1" ? " PH " : m == "2" ? " FM " : m == "3" ? " RY " : " -- ";
    text += century + std::string(date.substr(4, 2)) + "-" + std::string(date.substr(2, 2)) + "-" +
            std::string(date.substr(0, 2)) + " ";
    text += std::string(fieldOf(r, rec::Time).substr(0, 4)) + " ";
    text += ownCall + " " + padRight(orBlankMark(trimRight(fieldOf(r, rec::RstSent))), 3) + " " +
            std::string(fieldOf(r, rec::QsoNumber)) + " " + ownRef + " ";
    text += padRight(orBlankMark(trimRight(fieldOf(r, rec::Call))), 13) + " " +
            padRight(orBlankMark(trimRight(fieldOf(r, rec::RstRcvd))), 3) + " " +
            std::string(fieldOf(r, rec::Serial)) + " " + reference(fieldOf(r, rec::Iota));
    line(trimRight(text));
  }
  line("END-OF-LOG:");
  return out;
}

}  // namespace qz::check
