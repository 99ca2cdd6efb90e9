#pragma once
// The colour roles of the logging screen's windows, built from the configured
// colours: normal, emphasis, highlight, header, screen text and the log lines.
#include "core/configuration.h"

namespace qz {

struct WindowColours {
  int text = 7;        // T: the window text colour
  int window = 1;      // W: QZ_WINCLR
  int background = 0;  // B: cells keep background 0; palette entry 0 gives it its tint
  int log = 11;        // QZ_LOGCLR
  int titles = 4;      // QZ_TTLCLR
  bool monochrome = false;

  int normalFg() const { return text; }
  int emphasisFg() const { return text + 8; }
  int highlightFg() const { return 11; }
  int headerFg() const { return titles; }
  int headerBg() const { return text; }
  // The log lines: the log colour, plain text on a monochrome screen.
  int logFg() const { return monochrome ? text : log; }
};

// The roles for the working colours of a run.
WindowColours windowColoursOf(const Colours& working, bool monochrome);

}  // namespace qz
