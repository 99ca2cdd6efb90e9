/*
 * Keeps the text screen as a grid of cells with a cursor and current colours, and writes into it
 * with clipping and wrapping. When put, blank and message write, they end in print and so leave
 * the cursor and colours changed; setCell touches neither. Changes to cells, cursor or palette
 * raise generation_, while color alone does not, since it only affects later prints.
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
  // A cleared screen holds no rest of a message, so no row needs blanking past column 70 any more.
  messagePastField_.fill(false);
  // Bit 4 of fg_ is the blink flag and is masked off: with fg_ 23 the blanks get foreground 7 and
  // do not blink.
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
      cells_[row_ - 1][col_ - 1] =
          Cell{static_cast<unsigned char>(c), static_cast<unsigned char>(fg_ & 15),
               static_cast<unsigned char>(bg_), fg_ >= 16};
    }
    // Writing (25, 80) moves the cursor to row 26, which ends the loop; it is then parked back on
    // (25, 80), so a later print starts by overwriting that cell.
    if (++col_ > kCols) {
      col_ = 1;
      ++row_;
    }
  }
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

void Screen::message(int row, int col, std::string_view text, int fg, int bg) {
  if (!onScreen(row, col)) return;
  constexpr int kFieldEnd = 70;
  bool& past = messagePastField_[static_cast<size_t>(row - 1)];
  const bool reaches = col + static_cast<int>(text.size()) - 1 > kFieldEnd;
  // From column 1, 75 characters reach past 70, so the row is blanked to 80 and past is set; a
  // 10-character message after it still blanks to 80 and resets past, and a third stops at 70.
  const int end = reaches || past ? kCols : kFieldEnd;
  past = reaches;
  blank(row, col, end - col + 1, fg, bg);
  put(row, col, text.substr(0, static_cast<size_t>(std::max(0, end - col + 1))), fg, bg);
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

std::string Screen::text(int row, int col, int count) const {
  std::string out;
  for (int i = 0; i < count && onScreen(row, col + i); ++i)
    out += static_cast<char>(cell(row, col + i).ch);
  return out;
}

void Screen::setCell(int row, int col, const Cell& cell) {
  if (!onScreen(row, col)) return;
  Cell c = cell;
  c.fg &= 15;
  c.bg &= 7;
  cells_[row - 1][col - 1] = c;
  ++generation_;
}

void CoveredCells::add(int top, int left, int height, int width) {
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c)
      if (r >= 1 && r <= kRows && c >= 1 && c <= kCols) kept_.push_back({r, c, screen_.cell(r, c)});
}

void CoveredCells::restore() {
  // Backwards, so that a cell kept twice comes back as it was first kept.
  for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) screen_.setCell(k->row, k->col, k->cell);
}

}  // namespace qz
