/*
 * Fills the screen with pages of worked island references and turns them by key until some other
 * key is pressed. For a page, each reference's flag string is fetched from the log, tested by band
 * and mode, turned into a symbol and placed in a grid that runs down the columns. The paging loop
 * knows nothing of the contents: it hands a page number to the drawing function it was given and
 * redraws the whole page after each turn. The log is only read.
 */
#include "scoring/island_lists.h"

#include <cstdio>

#include "scoring/dupe_engine.h"
#include "scoring/window_text.h"

namespace qz {

namespace {

constexpr const char* kCodes[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
constexpr const char* kContinentNames[] = {"Africa   ",       "Antarctica   ",    "Asia   ",
                                           "Europe   ",       "North America   ", "Oceania   ",
                                           "South America   "};
constexpr int kEntryRows = 19, kFirstRow = 4, kFirstCol = 4;

// The continent counts from 1. The modulo keeps the number to three digits, so the text and its
// closing null take 6 of the 8 bytes.
std::string reference(int continent, int number) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%s%03d", kCodes[continent - 1], number % 1000);
  return buf;
}

// Returns a reference into the log, not a copy. An index outside the table gives twelve zeros, so
// the pages pass over it as unworked; that string is static because the reference must outlive the
// call.
const std::string& workedOf(const ContestLog& log, int continent, int number) {
  static const std::string none(12, '0');
  int index = IotaIndex(reference(continent, number)).index;
  if (index < 1 || index >= static_cast<int>(log.IotaWorked.size())) return none;
  return log.IotaWorked[static_cast<size_t>(index)];
}

// Positions count from 1. One beyond the end of the string reads as not worked.
bool flagSet(const std::string& worked, int band, int mode) {
  size_t at = static_cast<size_t>(workedPosition(band, mode) - 1);
  return at < worked.size() && worked[at] == '1';
}

void drawLegend(Screen& screen, const WindowColours& colours, const std::string& modeCategory) {
  const int fg = colours.emphasisFg(), bg = colours.window;
  const std::string dot(1, static_cast<char>(kNotWorked)), face(1, static_cast<char>(kWorkedFace));
  // Has to agree with workedSymbol: "C" and "S" are given for "MIX" alone.
  if (modeCategory == "MIX") {
    screen.put(
        2, 6,
        dot + " = Not Worked    C = Worked CW" + "    S = Worked SSB    " + face + " = Worked both",
        fg, bg);
  } else {
    screen.put(2, 27, dot + " = Not Worked   " + face + " = Worked", fg, bg);
  }
}

void drawPrompt(Screen& screen, const WindowColours& colours) {
  screen.put(23, 15, "  Page Up, Page Down, or any other key to continue  ", colours.normalFg(),
             colours.window);
}

// Entry n (from 0) of a list whose columns stand step apart, count of them.
void placeEntry(Screen& screen, const WindowColours& colours, int n, int step, int columns,
                const std::string& head, const std::string& symbols) {
  // Entries run down 19 rows before moving right. With a step of 16, n = 20 lands on row 5, column
  // 20.
  int row = kFirstRow + n % kEntryRows;
  int col = kFirstCol + step * ((n / kEntryRows) % columns);
  screen.put(row, col, head, colours.emphasisFg(), colours.window);
  screen.put(row, col + static_cast<int>(head.size()), symbols, colours.normalFg(), colours.window);
}

}  // namespace

char workedSymbol(const std::string& worked, int band, const std::string& modeCategory) {
  bool cw = flagSet(worked, band, 1), ssb = flagSet(worked, band, 2);
  if (modeCategory == "MIX") {
    // Tested before the single modes, or a reference worked in both would show as "C".
    if (cw && ssb) return static_cast<char>(kWorkedFace);
    if (cw) return 'C';
    if (ssb) return 'S';
    return static_cast<char>(kNotWorked);
  }
  return static_cast<char>(cw || ssb ? kWorkedFace : kNotWorked);
}

void drawIotaPage(Screen& screen, const ContestLog& log, const WindowColours& colours,
                  const std::string& modeCategory, int continent) {
  drawFullBox(screen,
              std::string("   IOTA Multipliers, 10m to 80m  - ") + kContinentNames[continent - 1],
              colours);
  drawLegend(screen, colours, modeCategory);
  int n = 0;
  for (int number = 1; number <= kIslandsPerContinent; ++number) {
    const std::string& worked = workedOf(log, continent, number);
    // Skipped before n moves on, so unworked references leave no gaps in the grid.
    if (worked.find('1') == std::string::npos) continue;
    std::string symbols;
    // Symbols run from 10m to 80m. Seven characters of heading and five symbols take 12 of the 16
    // columns to the next entry.
    for (int b = 1; b <= 5; ++b) symbols += workedSymbol(worked, b, modeCategory);
    // After the fifth column the listing starts over at the first.
    placeEntry(screen, colours, n++, 16, 5, reference(continent, number) + "  ", symbols);
  }
  drawPrompt(screen, colours);
}

void drawBandPage(Screen& screen, const ContestLog& log, const WindowColours& colours,
                  const std::string& modeCategory, int band) {
  // Order follows the band numbers, 1 to 5.
  static constexpr const char* kMetres[] = {"10m ", "15m ", "20m ", "40m ", "80m "};
  drawFullBox(screen, std::string(" IOTA Multipliers worked on ") + kMetres[band - 1], colours);
  drawLegend(screen, colours, modeCategory);
  int n = 0;
  for (int k = 1; k <= kContinents; ++k) {
    for (int number = 1; number <= kIslandsPerContinent; ++number) {
      const std::string& worked = workedOf(log, k, number);
      // Both modes are tested whatever the category, in step with workedSymbol, which shows the
      // face for either one in a single-mode entry.
      if (!flagSet(worked, band, 1) && !flagSet(worked, band, 2)) continue;
      placeEntry(screen, colours, n++, 10, 8, reference(k, number) + " ",
                 std::string(1, workedSymbol(worked, band, modeCategory)));
    }
  }
  drawPrompt(screen, colours);
}

namespace {

// Page 0 becomes the last and last + 1 becomes 1. The same rule brings a starting page that is out
// of range back into it.
int wrapped(int page, int last) { return page < 1 ? last : page > last ? 1 : page; }

template <typename Draw>
Key pageThrough(Host& host, int& page, int last, int ownKey, Draw draw) {
  // page belongs to the caller, so it still holds the page last shown when the loop ends.
  page = wrapped(page, last);
  for (;;) {
    draw(page);
    Key key = host.readKey();
    if (key.isExtended() && (key.scan == ownKey || key.scan == scan::PgDn)) {
      page = wrapped(page + 1, last);
    } else if (key.isExtended() && key.scan == scan::PgUp) {
      page = wrapped(page - 1, last);
    } else {
      return key;
    }
  }
}

}  // namespace

Key IotaList(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& modeCategory, int& continentPage) {
  // Function keys have consecutive scan codes, so F1 + 3 is F4.
  return pageThrough(host, continentPage, kContinents, scan::F1 + 3, [&](int page) {
    drawIotaPage(host.screen(), log, colours, modeCategory, page);
  });
}

Key BandList(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& modeCategory, int band) {
  // Paging moves this local copy, so each call opens at the band passed in.
  int page = band;
  return pageThrough(host, page, 5, scan::F1 + 4,
                     [&](int p) { drawBandPage(host.screen(), log, colours, modeCategory, p); });
}

}  // namespace qz
