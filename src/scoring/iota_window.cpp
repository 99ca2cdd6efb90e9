/*
 * Draws the box that tells, for one island reference, which of the five bands still need it in one
 * or both modes. The reference is padded and checked before anything is drawn, so a refusal leaves
 * the window area as it was. The answers come from the log's IotaWorked flags, which are read and
 * not changed.
 */
#include "scoring/iota_window.h"

#include "scoring/dupe_engine.h"
#include "scoring/exchange_rules.h"
#include "scoring/window_text.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

constexpr int kInner = kSideWidth - 2;

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The name centred in the inner width; an exact half goes to the even side.
std::string centredName(const std::string& name) {
  int len = static_cast<int>(name.size());
  if (len > kInner) return name.substr(0, kInner);
  int room = kInner - len;
  // p is the right-hand margin. A room of 5 splits into 3 left and 2 right; a room of 7 gives p =
  // 3, raised to 4, leaving 3 on the left.
  int p = room / 2;
  if (room % 2 != 0 && p % 2 != 0) ++p;
  return std::string(static_cast<size_t>(room - p), ' ') + name +
         std::string(static_cast<size_t>(p), ' ');
}

}  // namespace

bool IotaWin(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& reference, int band, const EntryCategories& categories,
             const IslandNameOf& islandName, bool soundOn) {
  std::string ref = IotaPad(reference);
  // A length other than five ends here without a beep; five blanks do too.
  if (ref.size() != 5 || ref.find_first_not_of(' ') == std::string::npos) return false;
  IotaIdx idx = IotaIndex(ref);
  if (!IotaCheck(ref, false).good || idx.index == 0) {
    ErrorBeep(host, soundOn);
    return false;
  }

  Screen& screen = host.screen();
  const int r = kSideTop, c = kSideLeft, bg = colours.window;
  drawSideBox(screen, "    " + ref + "    ", colours);
  std::string name = islandName ? trimRight(islandName(ref)) : std::string();
  screen.put(r + 2, c + 1, centredName(name), colours.headerFg(), colours.headerBg());
  for (int row = r + 3; row <= r + 8; ++row)
    screen.blank(row, c + 1, kInner, colours.normalFg(), bg);

  const bool both = categories.bothModes();
  screen.put(r + 3, c + 10, both ? std::string("CW          SSB") : categories.mode,
             colours.emphasisFg(), bg);
  drawBandLabels(screen, r, c, colours);

  const std::string& worked = log.IotaWorked.at(static_cast<size_t>(idx.index));
  // Mode 1 is CW and mode 2 SSB, the numbering workedPosition takes.
  const int firstMode = both || categories.mode != "SSB" ? 1 : 2;
  const int lastMode = both ? 2 : firstMode;
  for (int b = 1; b <= 5; ++b) {
    bool current = b == band && !colours.monochrome;
    int fg = current ? colours.highlightFg() : colours.normalFg();
    if (current) {
      screen.put(r + 3 + b, c + 1, bandLabel(b) + "m", fg, bg);
    }
    for (int mode = firstMode; mode <= lastMode; ++mode) {
      // Counted from firstMode, so an SSB-only entry fills the first column instead of leaving it
      // empty.
      int column = mode - firstMode + 1;
      // workedPosition counts from 1, hence the - 1. A string shorter than twelve flags reads as
      // needed.
      bool ok =
          worked.size() >= 12 && worked[static_cast<size_t>(workedPosition(b, mode) - 1)] == '1';
      screen.put(r + 3 + b, c + 9 + 12 * (column - 1), ok ? " OK" : "Needed", fg, bg);
    }
  }
  return true;
}

}  // namespace qz
