#pragma once
// The score window (top left) with the band summary, and the multiplier
// window by continent (top right), both following the multiplier view.
#include "platform/screen.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"

namespace qz {

// Multiplier view: 0 both modes, 1 CW, 2 SSB.
enum MultView { kBothModes = 0, kCwView = 1, kSsbView = 2 };
// F3: the next view, after SSB back to both modes.
int NextMultView(int view);

inline constexpr const char* kScoreTitle = " QZIOTA - IOTA Contest Logger ";

// The score window at row 1, column 1, or column 17 as the closing display
// after END or QUIT. band is the current band 1 to 5. Takes the log as Score
// does: a negative points total is reset to 0.
void ScoreWin(Screen& screen, ContestLog& log, const WindowColours& colours, int band, int view,
              bool closing = false);

// Multipliers of one mode (1 CW, 2 SSB) on a band, summed over the continents.
int bandMults(const ContestLog& log, int band, int mode);

// The multiplier window at row 1, column 46.
void MultWin(Screen& screen, const ContestLog& log, const WindowColours& colours, int view);

}  // namespace qz
