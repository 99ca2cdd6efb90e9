#include "logger/startup_screens.h"

#include <fstream>

#include "toolkit/window_box.h"

namespace qz {

void DrawBanner(Screen& screen, const RunColours& c) {
  screen.color(7, 0);
  screen.clear();
  // Rows 23 to 25 stay free for the field editor's status line and the message line.
  XXBOX(screen, " QZIOTA ", 1, 1, 22, kCols, c.valueFg(), c.window, c.normalFg(), c.window,
        c.normalFg());
  screen.put(3, 24, std::string("IOTA Contest Logger  ") + kVersionMark, c.emphasisFg(), c.window);
}

bool ShowMessageFile(Host& host, const RunColours& c, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Screen& s = host.screen();
  int window = c.monochrome ? 0 : c.window;
  XXBOX(s, "", 1, 1, kRows, kCols, c.emphasisFg(), window, c.normalFg(), window, c.normalFg());
  for (int row = 2; row <= 24; ++row) s.blank(row, 3, 76, 7, 0);
  std::string line;
  for (int n = 1; n <= 22 && std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 77) continue;  // too wide for the frame: its row stays blank
    s.put(n + 1, 4, line, n == 1 ? c.text + 8 : c.text, 0);
  }
  s.put(24, 25, "Press any key to continue ", c.text, 0);
  return true;
}

}  // namespace qz
