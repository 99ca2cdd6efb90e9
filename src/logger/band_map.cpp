/*
 * Turns the spots of one band into marked lines and lets the operator choose one in a window over
 * the logging screen. BandMapLines asks the scoring engine about each spot, DrawBandMap paints a
 * given state without changing it, and ShowBandMap owns the selection and the scroll position and
 * loops between drawing and keys. The view's callbacks supply lines, version and time, so the list
 * is built again only when the version number moves. Selected and first must stay consistent with
 * the list after every rebuild and key.
 */
#include "logger/band_map.h"

#include <algorithm>
#include <cstdlib>

#include "logger/run_state.h"
#include "platform/keys.h"
#include "scoring/dupe_engine.h"
#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kUp = scan::Up, kDown = scan::Down, kPgUp = scan::PgUp, kPgDn = scan::PgDn;
constexpr int kFirstRow = kBandMapTop + 3;  // below the column header
constexpr int kInner = kBandMapWidth - 2;

// Where CW ends on each band (kHz), 10 m to 80 m.
constexpr long kCwEnd[] = {28300, 21150, 14100, 7040, 3600};

std::string rightAligned(const std::string& t, size_t width) {
  return t.size() >= width ? t.substr(0, width) : std::string(width - t.size(), ' ') + t;
}
std::string leftAligned(const std::string& t, size_t width) {
  std::string out = t.substr(0, std::min(t.size(), width));
  out.resize(width, ' ');
  return out;
}

// Rounds to the nearest 100 Hz in integers: 14025350 becomes 140254 tenths and reads "14025.4".
std::string khzText(long hertz) {
  const long tenths = (hertz + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string ageText(double seconds) {
  // Whole minutes, rounded down, so 119 seconds give "1m". A time ahead of now counts as 0, and
  // the cap of 999 keeps the text within its four columns.
  const long minutes = std::max(0L, static_cast<long>(seconds / 60));
  return std::to_string(std::min(minutes, 999L)) + "m";
}

// The line nearest the radio's frequency.
int nearest(const std::vector<BandMapLine>& lines, long hertz) {
  // Index 0 also stands for an empty list, so callers check the list before they use it. On equal
  // distance the earlier line is kept.
  if (hertz <= 0 || lines.empty()) return 0;
  int best = 0;
  for (int i = 1; i < static_cast<int>(lines.size()); ++i)
    if (std::labs(lines[i].spot.hertz - hertz) <
        std::labs(lines[static_cast<size_t>(best)].spot.hertz - hertz))
      best = i;
  return best;
}

// The top line that keeps the selected one in view, centred where it can be.
int firstFor(int selected, int count) {
  int first = selected - kBandMapRows / 2;
  first = std::min(first, count - kBandMapRows);
  return std::max(first, 0);
}

}  // namespace

int SpotMode(long hertz, int contestMode, bool mixed) {
  if (!mixed) return contestMode;
  for (int band = 1; band <= 5; ++band) {
    // The CW end itself no longer counts as CW: 14099 kHz gives 1, 14100 gives 2. A frequency that
    // falls in none of the ranges is taken as SSB.
    const long end = kCwEnd[band - 1];
    // The band's lower edge is well within 1000 kHz below its CW end.
    if (hertz / 1000 < end && hertz / 1000 > end - 1000) return 1;
  }
  return 2;
}

std::vector<BandMapLine> BandMapLines(const ContestLog& log, const SpotStore& store, int band,
                                      int contestMode, bool mixed, double now) {
  std::vector<BandMapLine> out;
  for (Spot& spot : store.onBand(band, now)) {
    BandMapLine l;
    const int mode = SpotMode(spot.hertz, contestMode, mixed);
    const DupeResult d = DupeCheck(log, spot.call, band, mode, true);
    // The island named in the spot wins over the one DupeCheck reports. A dupe is marked as such
    // even if its island would count, and without an island NewMult is not asked.
    l.island = !spot.island.empty() ? spot.island : d.iota;
    if (d.dupe)
      l.mark = BandMapLine::Dupe;
    else if (!l.island.empty() && NewMult(log, l.island, band, mode))
      l.mark = BandMapLine::Needed;
    // Moved last, because the call, island and frequency are still read from spot above.
    l.spot = std::move(spot);
    out.push_back(std::move(l));
  }
  return out;
}

void DrawBandMap(Screen& s, const BandMapView& view, const std::vector<BandMapLine>& lines,
                 int selected, int first, double now) {
  const WindowColours& c = view.colours;
  const int w = c.window;
  std::string title = " Band Map " + metresOfBand(view.band) + "m ";
  if (view.radioHertz > 0) title += " " + khzText(view.radioHertz) + " ";
  XXBOX(s, title, kBandMapTop, kBandMapLeft, kBandMapHeight, kBandMapWidth, c.headerFg(),
        c.headerBg(), c.emphasisFg(), w, c.normalFg());
  const int left = kBandMapLeft + 1;
  s.put(kBandMapTop + 1, left, leftAligned("      kHz  Call          IOTA    Age", kInner),
        c.headerFg(), c.headerBg());
  // The chosen spot's spotter, time and comment ("up 1", "QRT soon").
  std::string about;
  // With no lines, selected is 0 and fails this test, so the row is drawn empty.
  if (selected >= 0 && selected < static_cast<int>(lines.size())) {
    const Spot& chosen = lines[static_cast<size_t>(selected)].spot;
    about = " " + chosen.spotter + (chosen.time.empty() ? "" : " " + chosen.time + "Z") + " " +
            chosen.comment;
  }
  s.put(kBandMapTop + 2, left, leftAligned(about, kInner), c.normalFg(), w);
  for (int row = 0; row < kBandMapRows; ++row) {
    const int i = first + row;
    const int screenRow = kFirstRow + row;
    // Rows past the end are blanked, or a list that has become shorter would leave old spots
    // standing.
    if (i >= static_cast<int>(lines.size())) {
      s.blank(screenRow, left, kInner, c.normalFg(), w);
      continue;
    }
    const BandMapLine& l = lines[static_cast<size_t>(i)];
    const char mark = l.mark == BandMapLine::Dupe ? 'D' : l.mark == BandMapLine::Needed ? 'M' : ' ';
    // The columns add up to 38, exactly the inner width, with the mark in the last one. A change
    // to one width must be made up in another and in the header text.
    std::string text = " " + rightAligned(khzText(l.spot.hertz), 8) + "  " +
                       leftAligned(l.spot.call, 12) + "  " + leftAligned(l.island, 5) + "  " +
                       rightAligned(ageText(now - l.spot.heardAt), 4) + " " + mark;
    // Dupes dim, islands still needed here bright, new stations plain; the
    // chosen line reversed.
    int fg = l.mark == BandMapLine::Dupe     ? 8
             : l.mark == BandMapLine::Needed ? c.emphasisFg()
                                             : c.normalFg();
    int bg = w;
    if (i == selected) {
      // The text colour becomes the background, reduced to 0 to 7: 14 gives 6.
      bg = c.text & 7;
      fg = l.mark == BandMapLine::Needed ? 15 : w;
      // The reduction can hit the window colour: text 9 on window 1 gives 1 on 1, so the text
      // turns black.
      if (fg == bg) fg = 0;
    }
    s.put(screenRow, left, leftAligned(text, kInner), fg, bg);
  }
  const std::string help =
      lines.empty() ? " No spots on this band    Esc" : " Up Down  Enter: work it  Esc";
  s.put(kFirstRow + kBandMapRows, left, leftAligned(help, kInner), c.normalFg(), w);
  const int cursorRow = lines.empty() ? kFirstRow : kFirstRow + selected - first;
  s.locate(cursorRow, left);
}

BandMapChoice ShowBandMap(Host& host, const BandMapView& view) {
  Screen& s = host.screen();
  const Screen saved = s;
  s.showCursor(false);

  std::vector<BandMapLine> lines = view.lines();
  std::uint64_t version = view.version();
  int selected = nearest(lines, view.radioHertz);
  int first = firstFor(selected, static_cast<int>(lines.size()));
  BandMapChoice choice;
  for (;;) {
    DrawBandMap(s, view, lines, selected, first, view.now());
    // New spots, ageing and the marks are followed while the map is open.
    if (!host.waitForKey(1.0)) {
      // Nothing new, but the loop still goes back to the drawing, which moves the ages on.
      if (view.version() == version) continue;
      // The selection follows the callsign, since its index may shift when spots come or go. The
      // call is copied before the list is replaced; if it is gone, the first line is selected.
      const std::string call =
          lines.empty() ? std::string() : lines[static_cast<size_t>(selected)].spot.call;
      lines = view.lines();
      version = view.version();
      selected = 0;
      for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].spot.call == call) selected = i;
      // The scroll position is kept where possible so the map does not jump; it is centred anew
      // only when the selection has left the window.
      first = std::clamp(first, 0, std::max(0, static_cast<int>(lines.size()) - 1));
      if (selected < first || selected >= first + kBandMapRows)
        first = firstFor(selected, static_cast<int>(lines.size()));
      continue;
    }
    const Key k = host.readKey();
    const int count = static_cast<int>(lines.size());
    if (k.isExtended() && (k.scan == kUp || k.scan == kPgUp)) {
      selected = std::max(0, selected - (k.scan == kUp ? 1 : kBandMapRows));
    } else if (k.isExtended() && (k.scan == kDown || k.scan == kPgDn)) {
      // In an empty list count - 1 is -1, and the outer max brings the selection back to 0.
      selected = std::max(0, std::min(count - 1, selected + (k.scan == kDown ? 1 : kBandMapRows)));
    } else if (!k.isExtended() && k.ch == chr::Enter && count > 0) {
      choice.picked = true;
      choice.line = lines[static_cast<size_t>(selected)];
      break;
    } else if ((!k.isExtended() && k.ch == chr::Esc) || (k.isExtended() && k.scan == scan::F12)) {
      break;
    }
    if (selected < first) first = selected;
    if (selected >= first + kBandMapRows) first = selected - kBandMapRows + 1;
  }
  s.restore(saved);
  return choice;
}

}  // namespace qz
