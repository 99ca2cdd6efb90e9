/*
 * Copies three configured colours and the monochrome flag, leaving text and background at their
 * defaults.
 */
#include "scoring/window_colours.h"

namespace qz {

WindowColours windowColoursOf(const Colours& working, bool monochrome) {
  WindowColours c;
  c.window = working.window;
  c.log = working.log;
  c.titles = working.titles;
  c.monochrome = monochrome;
  return c;
}

}  // namespace qz
