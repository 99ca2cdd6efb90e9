/*
 * Computes the claimed score and lays out the summary form as text with CRLF line ends. The mode
 * category decides which score formula applies and which table rows appear. Small local helpers
 * append to one output string in order, so the sequence of calls is the layout of the page. Blanks
 * to fill in by hand are fixed text, while the score, table, callsign, name and address come from
 * the arguments.
 */
#include "checker/summary_sheet.h"

#include <functional>

#include "checker/report_text.h"

namespace qz::check {

// In the mode arrays index 0 is CW and index 1 is SSB. With 900 points and 100 multipliers a
// single-mode entry claims 90000.
std::optional<long long> claimedScore(const CheckStation& station, const CheckTotals& totals) {
  const std::string& category = station.modeCategory;
  // The cast stands before the multiplication so that the product itself is formed in long long.
  if (category == "SSB") return static_cast<long long>(totals.byMode[1].mults) * totals.byMode[1].points;
  if (category == "CW") return static_cast<long long>(totals.byMode[0].mults) * totals.byMode[0].points;
  if (category != "MIX") return std::nullopt;
  // A non-zero number in line11 changes the mixed formula from a product to a sum. With 500 points
  // and 20 multipliers, a factor of 10 gives 500 + 10 * 20 = 700; without a number there, valueOf
  // gives 0 and the score is 20 * 500 = 10000.
  long long factor = valueOf(station.line11);
  if (factor != 0) return totals.overall.points + factor * totals.overall.mults;
  return static_cast<long long>(totals.overall.mults) * totals.overall.points;
}

std::string summarySheetText(const CheckStation& station, const CheckTotals& totals) {
  const std::string& category = station.modeCategory;
  const bool ssb = category == "SSB", cw = category == "CW", mix = category == "MIX";
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += kCrLf;
  };

  // A table row: the label, the figure of bands 80 m down to 10 m, then the total.
  auto row = [&line](const std::string& label, const std::function<long long(size_t band)>& figure) {
    std::string text = label;
    long long total = 0;
    // The test comes before the decrement, so b runs from kBands - 1 down to 0 and the unsigned
    // index is never used after wrapping.
    for (size_t b = kBands; b-- > 0;) {
      // Labels are 21 characters long, so the first figure ends in column 25 under "80m", and each
      // further one 8 columns on, as in the heading. figure is called twice per band and must give
      // the same answer both times.
      text += picture(figure(b), 4) + "    ";
      total += figure(b);
    }
    line(text + picture(total, 6));
  };
  // Duplicates are counted within qsos and have to be taken off; m is 0 for CW and 1 for SSB.
  auto valid = [&totals](size_t b, size_t m) {
    return static_cast<long long>(totals.byBandMode[b][m].qsos - totals.byBandMode[b][m].dupes);
  };

  std::optional<long long> score = claimedScore(station, totals);
  line("IOTA - Contest Summary Sheet - Year: ________  IOTA Ref: __________");
  line("");
  // Without a score, eight blanks hold the place of the number.
  line("Callsign:  " + padRight(station.call, 27) + "Total Claimed Score  " +
       (score ? picture(*score, 8) : std::string(8, ' ')));
  line("");
  line("");
  line("       Select 1.  Single Op          Single Op           Multi");
  line("                   24 hour: ____      12 hour: ____        Op: ____");
  line("");
  // Each label is ten characters, padded on the left, so all of them end in column 67, where the
  // table's totals end. For another category the line is left out altogether.
  if (ssb || cw || mix) line(std::string(57, ' ') + (ssb ? "  SSB only" : cw ? "   CW only" : "Mixed-Mode"));
  line("Note:  Multi-Op entries must be 24 hour mixed mode.");
  line("");
  line("       Contest DXpedition Station?      Yes: ____          No: ____");
  line("Note:  A DXpedition station is one where the antennas and equipment");
  line("       were installed specifically for this contest.");
  line("");
  line("     Zenquill for IOTA: " + station.creator);
  line("");
  line("     BAND             80m     40m     20m     15m     10m     Total");
  line("");
  // A single-mode entry gets only its own row; a mixed one gets both and their sum.
  if (ssb || mix) row("     Valid QSOs SSB  ", [&](size_t b) { return valid(b, 1); });
  if (cw || mix) row("     Valid QSOs CW   ", [&](size_t b) { return valid(b, 0); });
  if (mix) row("     Total QSOs      ", [&](size_t b) { return valid(b, 0) + valid(b, 1); });
  line("");
  // Anything other than CW or SSB falls through to the band's overall points, so this row is
  // printed for every category.
  row("     QSO Points      ", [&](size_t b) -> long long {
    if (cw) return totals.byBandMode[b][0].points;
    if (ssb) return totals.byBandMode[b][1].points;
    return totals.byBand[b].points;
  });
  line("");
  if (ssb || mix) row("     Multipliers SSB ", [&](size_t b) { return totals.byBandMode[b][1].mults; });
  if (cw || mix) row("     Multipliers CW  ", [&](size_t b) { return totals.byBandMode[b][0].mults; });
  // The total is the band's own multiplier count, not a sum of the two rows above.
  if (mix) row("     Total Mults     ", [&](size_t b) { return totals.byBand[b].mults; });
  line("");
  line("");
  line("Island name and/or station location: ______________________________");
  line("Give exact coordinates if island is not listed by name in Directory");
  line("");
  line("");
  line("TX/RX      _________________________________________________");
  line("");
  line("Power o/p  ________________");
  line("");
  line("Antennas   _________________________________________________");
  line("");
  line("Operators  _________________________________________________");
  line("");
  line("Comments   _________________________________________________");
  line("");
  line("           _________________________________________________");
  line("");
  line("           _________________________________________________");
  line("");
  line("I declare that this station was operated strictly in accordance with");
  line("the rules and spirit of the contest and within the conditions of my");
  line("licence.  My report is correct and true to the best of my knowledge.");
  line("I agree that the decision of the contest organisers shall be final");
  line("in all cases of dispute.  I agree to the data from this entry being");
  line("analysed and cross-checked by computer.");
  line("");
  line("");
  line("Signed    ________________________________   Date  _______________");
  line("");
  line("Name      " + station.name + "                        Callsign  " + station.call);
  line("Address   " + station.address[0]);
  // Ten blanks match the width of the "Address" label, which only the first line carries.
  for (size_t i = 1; i < station.address.size(); ++i) line(std::string(10, ' ') + station.address[i]);
  return out;
}

}  // namespace qz::check
