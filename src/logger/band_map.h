#pragma once
// The band map: the spots of the current band in frequency order around the
// radio's frequency, each with its island and age and a mark the engine
// decides (a dupe here dim, an island still needed here bright, a new
// station plain). Up and Down select, Enter picks, Esc or F12 close; the
// screen comes back whole.
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"
#include "spots/spot_store.h"

namespace qz {

struct BandMapLine {
  enum Mark { New, Dupe, Needed };
  Spot spot;
  std::string island;  // the comment's, else the one last logged for the station
  Mark mark = New;
};

// The mode a spot is worked in: the contest's own in a single-mode contest,
// else by the frequency (the CW end of each band: 1 CW, 2 SSB).
int SpotMode(long hertz, int contestMode, bool mixed);

// The band's spots with their marks, asked of the engine (DupeCheck, NewMult).
std::vector<BandMapLine> BandMapLines(const ContestLog& log, const SpotStore& store, int band,
                                      int contestMode, bool mixed, double now);

struct BandMapView {
  int band = 3;
  long radioHertz = 0;  // 0 without a radio: the map opens at its lowest spot
  WindowColours colours;
  // The lines as they stand now, and a number that changes with them (new
  // spots, ageing, a QSO): the map is drawn again when it changes.
  std::function<std::vector<BandMapLine>()> lines;
  std::function<std::uint64_t()> version;
  std::function<double()> now;
};

struct BandMapChoice {
  bool picked = false;
  BandMapLine line;
};

// The window, until a spot is picked or the map is closed; the screen as it
// was is put back either way.
BandMapChoice ShowBandMap(Host& host, const BandMapView& view);

// Draws the map with line `selected` chosen and `first` at the top (for the
// redraw after a QSO and its benchmark).
void DrawBandMap(Screen& s, const BandMapView& view, const std::vector<BandMapLine>& lines,
                 int selected, int first, double now);

inline constexpr int kBandMapTop = 1, kBandMapLeft = 41, kBandMapHeight = 22, kBandMapWidth = 40;
inline constexpr int kBandMapRows = 17;  // spot lines shown at once (rows 4 to 20)

}  // namespace qz
