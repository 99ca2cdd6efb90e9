/*
 * Lays out the log, or one band of it, as numbered printer pages in a single pass. The page count
 * is worked out beforehand because each header states it. Page totals restart with every header
 * while run totals carry on to a closing footer. Counting and printing choose records by the same
 * band test, which must stay identical for the page numbers to agree with the stated count.
 */
#include "checker/print_file.h"

#include "checker/report_text.h"

namespace qz::check {

namespace {

// One QSO line, written straight into the print file.
void appendQsoLine(std::string& out, const std::string& r) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* mhz[] = {" 28", " 21", " 14", "  7", "3.5"};
  std::string_view date = fieldOf(r, rec::Date);
  long long month = valueOf(date.substr(2, 2));
  bool dupe = dupeFlagSet(r);
  ColumnLine line(out, kPrintLineWidth);
  line.put(1, date.substr(0, 2), "-", month >= 1 && month <= 12 ? months[month - 1] : "???", "-",
           date.substr(4, 2));
  line.put(12, fieldOf(r, rec::Time).substr(0, 4));
  int band = bandIndex(r);
  if (band > 0) line.put(18, mhz[band - 1]);
  line.put(22, isSsb(r) ? "SSB" : " CW");
  line.put(27, fieldOf(r, rec::Call));
  line.put(40, fieldOf(r, rec::RstSent));
  line.putBlankingZero(43, fieldOf(r, rec::QsoNumber));
  line.put(49, fieldOf(r, rec::RstRcvd));
  std::string_view serial = fieldOf(r, rec::Serial);
  // A serial of zero leaves the column blank instead of printing zeros.
  if (valueOf(serial) == 0)
    line.put(52, "    ");
  else
    line.putBlankingZero(52, serial);
  line.put(57, fieldOf(r, rec::Iota));
  // The reference appears a second time, under Mults, only when the QSO counts as a multiplier.
  if (multFlagSet(r)) line.put(64, fieldOf(r, rec::Iota));
  if (dupe)
    line.put(73, " 0");
  else
    line.putBlankingZero(73, fieldOf(r, rec::Points));
  if (dupe) line.put(76, "Dupe");
}

void appendFooter(std::string& out, long mults, long points) {
  out += kCrLf;
  ColumnLine(out, kPrintLineWidth).putEndingAt(66, std::to_string(mults)).putEndingAt(74, std::to_string(points));
  out += kCrLf;
}

}  // namespace

std::string printFileName(const std::string& contest, int band) {
  return contest + "." + (band == 0 ? std::string("PRT") : std::string(bandMetres(band)));
}

int printPages(const CheckLog& log, int band) {
  long n = 0;
  // The comparison adds 1 for each matching record and 0 for the others.
  for (const std::string& r : log.qsos) n += band == 0 || bandIndex(r) == band;
  // Rounds up to whole pages: 81 QSOs give (81 + 39) / 40 = 3, and none give 0.
  return static_cast<int>((n + kPrintPageQsos - 1) / kPrintPageQsos);
}

std::string printFileText(const CheckLog& log, int band) {
  const int pages = printPages(log, band);
  const std::string bandText = band == 0 ? "All Bands" : std::string(bandMetres(band)) + " Metres";
  std::string out;
  // Only an estimate to limit reallocation: two bytes per line end, one more for the blank lines
  // between groups, and six extra lines per page.
  out.reserve(log.qsos.size() * (kPrintLineWidth + 3) + static_cast<size_t>(pages) * 6 * (kPrintLineWidth + 2));
  int page = 0, onPage = 0;
  long pageMults = 0, pagePoints = 0, runMults = 0, runPoints = 0;
  for (const std::string& r : log.qsos) {
    if (band != 0 && bandIndex(r) != band) continue;
    // page is still 0 at the first matching record, which forces the first header; later headers
    // wait until 40 QSOs are on the page, so no empty page is begun.
    if (page == 0 || onPage == kPrintPageQsos) {
      if (page > 0 && pagePoints > 0) appendFooter(out, pageMults, pagePoints);
      if (page > 0) {
        out += '\f';
        out += kCrLf;
      }
      ++page;
      onPage = 0;
      pageMults = pagePoints = 0;
      ColumnLine header(out, kPrintLineWidth);
      header.put(1, "Call :").put(8, std::string_view(log.station.call).substr(0, 12)).put(22, "IOTA Contest");
      header.put(36, bandText).put(62, "Page").put(67, std::to_string(page)).put(70, "of");
      header.put(73, std::to_string(pages));
      out += kCrLf;
      out += kCrLf;
      out += kCrLf;
      ColumnLine titles(out, kPrintLineWidth);
      titles.put(3, "Date").put(12, "GMT").put(18, "MHz").put(27, "Station").put(40, "Sent");
      titles.put(49, "Rcvd").put(64, "Mults").put(72, "Pts");
      out += kCrLf;
      out += kCrLf;
    }
    appendQsoLine(out, r);
    out += kCrLf;
    if (++onPage % 10 == 0) out += kCrLf;
    // A dupe's record may still hold points, so they are left out here to agree with the 0 printed
    // on its line.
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
  if (page > 0 && onPage < kPrintPageQsos) appendFooter(out, pageMults, pagePoints);
  // Run totals are written even when no record matched, so an empty band gives just this footer
  // with two zeros.
  appendFooter(out, runMults, runPoints);
  return out;
}

}  // namespace qz::check
