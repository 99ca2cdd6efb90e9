#pragma once
// Mirrors the 80x25 cell screen to the terminal. It keeps a copy of what the
// terminal shows and sends only the cells that differ; a terminal smaller than
// the screen gets a plain request to be made larger instead.
#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace qz {

inline constexpr const char* kTooSmallMessage =
    "Please make this terminal at least 80 columns by 25 rows";

class CellRenderer {
 public:
  explicit CellRenderer(Terminal& terminal) : terminal_(terminal) {}

  // Brings the terminal up to date with the screen.
  void render(const Screen& screen);
  // The next render repaints every cell (after the shell or a resize).
  void invalidate() { valid_ = false; }
  // True while the terminal shows the request to be made larger instead of the screen.
  bool showsTooSmall() const { return tooSmall_; }
  // Cells sent by the last render, for tests and benchmarks.
  int cellsSent() const { return cellsSent_; }

 private:
  void renderTooSmall();
  short pairFor(int fg, int bg);
  void putCell(int row, int col, const Cell& cell);
  void mapPalette(const Screen& screen);

  Terminal& terminal_;
  std::array<std::array<Cell, kCols>, kRows> shown_{};
  bool valid_ = false;
  bool tooSmall_ = false;
  std::uint64_t generation_ = 0;
  std::array<int, 16> shownColour_{};  // terminal colour of each text colour
  std::array<bool, 16> remapped_{};     // its palette entry differs from the adapter's
  std::map<std::pair<int, int>, short> pairs_;
  int cursorVisibility_ = -1;
  int cellsSent_ = 0;
};

}  // namespace qz
