/*
 * Draws the score window and the multiplier window from the log's running totals and its
 * multiplier counts by continent, band and mode. Both take the same view value, which NextMultView
 * steps through. For both modes the score window shows the stored totals of each band, while for a
 * single mode it shows the sums bandMults makes over the continents. Texts are placed at fixed
 * offsets from the corner of a box, so each window draws its box first.
 */
#include "scoring/score_window.h"

#include <string>

#include "scoring/dupe_engine.h"
#include "scoring/window_text.h"
#include "toolkit/number_format.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kScoreHeight = 10, kScoreWidth = 44;

// "QSOs ", "Dupes" ... followed by five band counts, a sixth column, and the total.
void countRow(Screen& screen, int row, int c, const WindowColours& colours, const char* label,
              const int (&perBand)[6], const std::string& sixth, int sixthFg, long total,
              int emphasisBand, bool emphasiseTotal) {
  int normal = colours.normalFg(), bg = colours.window;
  screen.put(row, c + 2, label, normal, bg);
  // Count b starts at c + 2 + 5b, so band 1 stands at c + 7 and band 5 at c + 27, just before the
  // sixth column. An emphasisBand of 0 matches no band and leaves the counts plain.
  for (int b = 1; b <= 5; ++b) {
    int fg = b == emphasisBand ? colours.emphasisFg() : normal;
    screen.put(row, c + 2 + 5 * b, countText(perBand[b], 5), fg, bg);
  }
  screen.put(row, c + 32, sixth, sixthFg, bg);
  screen.put(row, c + 37, countText(total, 5), emphasiseTotal ? colours.emphasisFg() : normal, bg);
}

}  // namespace

int NextMultView(int view) { return view + 1 > kSsbView ? kBothModes : view + 1; }

int bandMults(const ContestLog& log, int band, int mode) {
  int sum = 0;
  for (int k = 1; k <= kContinents; ++k) sum += log.ContMults(k, band, mode);
  return sum;
}

void ScoreWin(Screen& screen, ContestLog& log, const WindowColours& colours, int band, int view,
              bool closing) {
  const int r = 1, c = closing ? 17 : 1;
  const int normal = colours.normalFg(), bg = colours.window;
  XXBOX(screen, kScoreTitle, r, c, kScoreHeight, kScoreWidth, colours.headerFg(),
        colours.headerBg(), colours.emphasisFg(), bg, normal);

  screen.put(r + 2, c + 1, std::string(" Band    10   15   20   40   80      ") + " All ",
             colours.headerFg(), colours.headerBg());
  // The label starts one column before the band's name in the heading: for band 3 at c + 19, where
  // "20" stands at c + 20. Any other band number marks none.
  if (band >= 1 && band <= 5)
    screen.put(r + 2, c + 9 + 5 * (band - 1), bandLabel(band), colours.emphasisFg(), colours.text);

  const ScoreTotals& t = log.totals;
  // Six elements let the band number 1 to 5 serve as index; element 0 is not shown.
  int qsos[6] = {}, dupes[6] = {}, mults[6] = {}, cw[6] = {}, ssb[6] = {};
  long cwTotal = 0, ssbTotal = 0;
  for (int b = 1; b <= 5; ++b) {
    qsos[b] = t.band[b].qsos;
    dupes[b] = t.band[b].dupes;
    mults[b] = t.band[b].mults;
    cw[b] = bandMults(log, b, 1);
    ssb[b] = bandMults(log, b, 2);
    cwTotal += cw[b];
    ssbTotal += ssb[b];
  }
  const std::string five(5, ' ');
  countRow(screen, r + 4, c, colours, "QSOs ", qsos, five, normal, t.qsos, band, true);
  if (view == kBothModes) {
    countRow(screen, r + 5, c, colours, "Dupes", dupes, five, normal, t.dupes, 0, false);
    countRow(screen, r + 6, c, colours, "Mults", mults, five, normal, t.mults, 0, false);
  } else {
    // Both modes are shown in either single-mode view, in place of the dupes; view only decides
    // which of the two is highlighted.
    int cwFg = view == kCwView ? colours.highlightFg() : normal;
    int ssbFg = view == kSsbView ? colours.highlightFg() : normal;
    countRow(screen, r + 5, c, colours, "Mults", cw, "   CW", cwFg, cwTotal, 0, false);
    countRow(screen, r + 6, c, colours, "     ", ssb, "  SSB", ssbFg, ssbTotal, 0, false);
  }

  screen.put(r + 8, c + 2, "RSGB", colours.emphasisFg(), bg);
  screen.put(r + 8, c + 6, " IOTA Contest", normal, bg);
  screen.put(r + 8, c + 27, " Score:", normal, bg);
  screen.put(r + 8, c + 34, picture(Score(log), "########"), colours.emphasisFg(), bg);

  // Whatever stood beside and below the window (a wider window before) goes.
  for (int row = closing ? r + 1 : r; row < r + kScoreHeight; ++row)
    screen.blank(row, c + kScoreWidth, 1, colours.text, colours.background);
  // Runs from c + 1 to c + 44, so it also covers the cell below the column just blanked.
  screen.blank(r + kScoreHeight, c + 1, kScoreWidth, colours.text, colours.background);
}

void MultWin(Screen& screen, const ContestLog& log, const WindowColours& colours, int view) {
  const int r = kSideTop, c = kSideLeft;
  std::string title = " Multipliers ";
  if (view == kCwView) title = " CW" + title;
  if (view == kSsbView) title = " SSB" + title;
  drawSideBox(screen, title, colours);
  screen.put(r + 2, c + 1, "      AF  AN  AS  EU  NA  OC  SA ", colours.headerFg(),
             colours.headerBg());
  drawBandLabels(screen, r, c, colours);
  for (int b = 1; b <= 5; ++b) {
    for (int k = 1; k <= kContinents; ++k) {
      // A single-mode view is passed on as the mode, which works because kCwView and kSsbView
      // equal the mode numbers 1 and 2.
      int n = view == kBothModes ? log.ContMults(k, b, 1) + log.ContMults(k, b, 2)
                                 : log.ContMults(k, b, view);
      // Each field is four wide and ends under its heading: continent 1 fills c + 5 to c + 8, and
      // "AF" ends at c + 8.
      screen.put(r + 3 + b, c + 1 + 4 * k, countText(n, 4), colours.normalFg(), colours.window);
    }
  }
}

}  // namespace qz
