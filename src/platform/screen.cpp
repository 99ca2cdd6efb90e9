/*
 * Keeps the text screen in memory as a grid of coloured cells. Printing works from a cursor and
 * current colours that persist between calls, so each print continues where the last left off.
 * Changes to cells, cursor or palette raise a counter that a renderer can compare.
 */
#include "platform/screen.h"

#include <algorithm>

namespace qz {

namespace {
Cell outside{};
bool onScreen(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
}  // namespace

Screen::Screen() { clear(); }

void Screen::clear() {
  // Blanks do not blink: a current foreground of 20 gives cells with foreground 4 and blink off.
  Cell blankCell{' ', static_cast<unsigned char>(fg_ & 15), static_cast<unsigned char>(bg_ & 7),
                 false};
  for (auto& r : cells_) r.fill(blankCell);
  row_ = col_ = 1;
  ++generation_;
}

void Screen::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++generation_;
}

void Screen::cursorShape(int start, int end) {
  cursorStart_ = std::clamp(start, 0, 31);
  cursorEnd_ = std::clamp(end, 0, 31);
  ++generation_;
}

void Screen::color(int fg, int bg) {
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void Screen::print(std::string_view text) {
  for (char c : text) {
    if (row_ > kRows) break;
    if (onScreen(row_, col_)) {
      cells_[row_ - 1][col_ - 1] = Cell{static_cast<unsigned char>(c),
                                        static_cast<unsigned char>(fg_ & 15),
                                        static_cast<unsigned char>(bg_), fg_ >= 16};
    }
    // Five characters from row 3, column 78 fill columns 78 to 80, then row 4, columns 1 and 2;
    // the cursor ends at 4,3.
    if (++col_ > kCols) {
      col_ = 1;
      ++row_;
    }
  }
  // Filling the last cell makes row_ 26, so the cursor is parked on 25,80 and a further print
  // overwrites that cell.
  if (row_ > kRows) {
    row_ = kRows;
    col_ = kCols;
  }
  ++generation_;
}

void Screen::put(int row, int col, std::string_view text, int fg, int bg) {
  locate(row, col);
  color(fg, bg);
  print(text);
}

void Screen::blank(int row, int col, int count, int fg, int bg) {
  if (count > 0) put(row, col, std::string(static_cast<size_t>(count), ' '), fg, bg);
}

void Screen::setPaletteEntry(int entry, int value) {
  palette_[static_cast<size_t>(entry & 15)] = value & 63;
  ++generation_;
}

int Screen::defaultPaletteValue(int colour) {
  static constexpr std::array<int, 16> values{0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};
  return values[static_cast<size_t>(colour & 15)];
}

const Cell& Screen::cell(int row, int col) const {
  if (!onScreen(row, col)) return outside;
  return cells_[row - 1][col - 1];
}

// Stops at the right edge instead of wrapping: five cells from column 78 give three characters.
std::string Screen::text(int row, int col, int count) const {
  std::string out;
  for (int i = 0; i < count && onScreen(row, col + i); ++i) out += static_cast<char>(cell(row, col + i).ch);
  return out;
}

}  // namespace qz
