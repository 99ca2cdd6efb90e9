#include "checker/print_file.h"

#include "checker/report_text.h"

namespace qz::check {

namespace {

std::string qsoLine(const std::string& r) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* mhz[] = {" 28", " 21", " 14", "  7", "3.5"};
  std::string_view date = fieldOf(r, rec::Date);
  long long month = valueOf(date.substr(2, 2));
  bool dupe = dupeFlagSet(r);
  ColumnLine line(kPrintLineWidth);
  line.put(1, std::string(date.substr(0, 2)) + "-" + (month >= 1 && month <= 12 ? months[month - 1] : "???") +
                  "-" + std::string(date.substr(4, 2)));
  line.put(12, fieldOf(r, rec::Time).substr(0, 4));
  int band = bandIndex(r);
  if (band > 0) line.put(18, mhz[band - 1]);
  line.put(22, isSsb(r) ? "SSB" : " CW");
  line.put(27, fieldOf(r, rec::Call));
  line.put(40, fieldOf(r, rec::RstSent));
  line.put(43, blankLeadingZero(fieldOf(r, rec::QsoNumber)));
  line.put(49, fieldOf(r, rec::RstRcvd));
  std::string_view serial = fieldOf(r, rec::Serial);
  line.put(52, valueOf(serial) == 0 ? std::string(4, ' ') : blankLeadingZero(serial));
  line.put(57, fieldOf(r, rec::Iota));
  if (multFlagSet(r)) line.put(64, fieldOf(r, rec::Iota));
  line.put(73, dupe ? std::string(" 0") : blankLeadingZero(fieldOf(r, rec::Points)));
  if (dupe) line.put(76, "Dupe");
  return line.str();
}

std::string footer(long mults, long points) {
  ColumnLine line(kPrintLineWidth);
  line.putEndingAt(66, std::to_string(mults));
  line.putEndingAt(74, std::to_string(points));
  return std::string(kCrLf) + line.str() + kCrLf;
}

}  // namespace

std::string printFileName(const std::string& contest, int band) {
  return contest + "." + (band == 0 ? std::string("PRT") : std::string(bandMetres(band)));
}

int printPages(const CheckLog& log, int band) {
  long n = 0;
  for (const std::string& r : log.qsos) n += band == 0 || bandIndex(r) == band;
  return static_cast<int>((n + kPrintPageQsos - 1) / kPrintPageQsos);
}

std::string printFileText(const CheckLog& log, int band) {
  const int pages = printPages(log, band);
  const std::string bandText = band == 0 ? "All Bands" : std::string(bandMetres(band)) + " Metres";
  std::string out;
  int page = 0, onPage = 0;
  long pageMults = 0, pagePoints = 0, runMults = 0, runPoints = 0;
  for (const std::string& r : log.qsos) {
    if (band != 0 && bandIndex(r) != band) continue;
    if (page == 0 || onPage == kPrintPageQsos) {
      if (page > 0 && pagePoints > 0) out += footer(pageMults, pagePoints);
      if (page > 0) out += "\f" + std::string(kCrLf);
      ++page;
      onPage = 0;
      pageMults = pagePoints = 0;
      ColumnLine header(kPrintLineWidth);
      header.put(1, "Call :").put(8, log.station.call.substr(0, 12)).put(22, "IOTA Contest").put(36, bandText);
      header.put(62, "Page").put(67, std::to_string(page)).put(70, "of").put(73, std::to_string(pages));
      ColumnLine titles(kPrintLineWidth);
      titles.put(3, "Date").put(12, "GMT").put(18, "MHz").put(27, "Station").put(40, "Sent");
      titles.put(49, "Rcvd").put(64, "Mults").put(72, "Pts");
      out += header.str() + kCrLf + kCrLf + kCrLf + titles.str() + kCrLf + kCrLf;
    }
    out += qsoLine(r) + kCrLf;
    if (++onPage % 10 == 0) out += kCrLf;
    if (!dupeFlagSet(r)) {
      long points = static_cast<long>(valueOf(fieldOf(r, rec::Points)));
      pagePoints += points;
      runPoints += points;
    }
    if (multFlagSet(r)) {
      ++pageMults;
      ++runMults;
    }
  }
  if (page > 0 && onPage < kPrintPageQsos) out += footer(pageMults, pagePoints);
  out += footer(runMults, runPoints);
  return out;
}

}  // namespace qz::check
