#pragma once
// The 80x25 text screen as the programs see it: cells holding a code-page-437
// character, a foreground colour 0-15, a background colour 0-7 and a blink bit.
// The real host mirrors changed cells to the terminal; tests read the cells.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  unsigned char ch = ' ';
  unsigned char fg = 7;
  unsigned char bg = 0;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Fills the whole screen with blanks in the current colours; cursor to 1,1.
  void clear();
  // Rows and columns count from 1, as everywhere in the programs.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }
  void showCursor(bool visible) {
    cursorVisible_ = visible;
    ++generation_;
  }
  bool cursorVisible() const { return cursorVisible_; }
  // Cursor shape as start and end scan line (0-7 of a cell).
  void cursorShape(int start, int end);
  int cursorStart() const { return cursorStart_; }
  int cursorEnd() const { return cursorEnd_; }

  // Colours for the following prints: foreground 0-15, 16-31 blinking; background 0-7.
  void color(int fg, int bg);
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  // Writes text at the cursor in the current colours and moves the cursor on.
  // Text that would run past column 80 wraps to the next row; past row 25 it is dropped.
  void print(std::string_view text);
  // Positions, sets colours and prints in one call.
  void put(int row, int col, std::string_view text, int fg, int bg);
  // Blanks count cells from (row, col) in the given colours.
  void blank(int row, int col, int count, int fg, int bg);
  // A message written over its whole field: the text, then blanks up to the
  // end of the message field (column 70, where the message line is cleared),
  // or to the end of the row for a text that reaches past it or after a
  // message that did, so that nothing of a longer message shown there before
  // is left beside it.
  void message(int row, int col, std::string_view text, int fg, int bg);

  // The 16 palette entries: entry n holds the 6-bit colour value (rgbRGB) that
  // text colour n is shown in. They start as the adapter's own colours.
  void setPaletteEntry(int entry, int value);
  int paletteEntry(int entry) const { return palette_[static_cast<size_t>(entry & 15)]; }
  // Entry 0 colours background 0: the configured screen background.
  void setPalette0(int value) { setPaletteEntry(0, value); }
  int palette0() const { return palette_[0]; }
  // The adapter's own value for colour n (brown is 20, bright colours 56-63).
  static int defaultPaletteValue(int colour);

  const Cell& cell(int row, int col) const;
  // The characters of count cells from (row, col), for tests and for reading back.
  std::string text(int row, int col, int count) const;
  std::string rowText(int row) const { return text(row, 1, kCols); }
  // Puts back a copy of the screen taken earlier (a window closing): cells,
  // cursor and colours, counted as one more change for the renderer.
  void restore(const Screen& saved) {
    const std::uint64_t g = generation_;
    *this = saved;
    generation_ = std::max(g, saved.generation_) + 1;
  }
  // Raised on every change, so a renderer knows whether to look at the cells.
  std::uint64_t generation() const { return generation_; }
  // Writes one cell as it is given, blink included.
  void setCell(int row, int col, const Cell& cell);

 private:
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursorVisible_ = true;
  int cursorStart_ = 6, cursorEnd_ = 7;
  std::array<int, 16> palette_{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::uint64_t generation_ = 1;
  std::array<bool, kRows> messagePastField_{};  // the row's last message reached past column 70
};

// The cells a window, form or prompt is about to cover, kept from the moment
// it opens and given back, exactly, when it closes: what it covered comes
// back as it was, whatever stood there (another window, a message, a label),
// and nothing outside it is touched.
class CoveredCells {
 public:
  explicit CoveredCells(Screen& screen) : screen_(screen) {}
  CoveredCells(Screen& screen, int top, int left, int height, int width) : screen_(screen) {
    add(top, left, height, width);
  }
  // Keeps the cells of another part, as they are now.
  void add(int top, int left, int height, int width);
  // Puts every kept cell back; the cursor and the colours stay as they are.
  void restore();

 private:
  struct Kept {
    int row, col;
    Cell cell;
  };
  Screen& screen_;
  std::vector<Kept> kept_;
};

// Covered cells given back when the scope that covers them ends, whichever
// way it is left.
class ScopedCover : public CoveredCells {
 public:
  using CoveredCells::CoveredCells;
  ~ScopedCover() { restore(); }
  ScopedCover(const ScopedCover&) = delete;
  ScopedCover& operator=(const ScopedCover&) = delete;
};

}  // namespace qz
