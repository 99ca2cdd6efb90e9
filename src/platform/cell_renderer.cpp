#include "platform/cell_renderer.h"

#include <string>

#include "platform/colour_map.h"
#include "platform/cp437.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace qz {

short CellRenderer::pairFor(int fg, int bg) {
  auto key = std::make_pair(fg, bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  if (static_cast<int>(pairs_.size()) + 1 >= COLOR_PAIRS) {
    // Out of pairs (palette changes): start again and repaint everything.
    pairs_.clear();
    valid_ = false;
  }
  short pair = static_cast<short>(pairs_.size() + 1);
  init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
  pairs_[key] = pair;
  return pair;
}

void CellRenderer::putCell(int row, int col, const Cell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(cp437Glyph(cell.ch)), L'\0'};
  attr_t attrs = cell.blink ? A_BLINK : A_NORMAL;
  short pair = 0;
  int colours = terminal_.colours();
  if (colours > 0) {
    int fg = shownColour_[cell.fg & 15];
    if (colours < 16 && cell.fg >= 8 && !remapped_[cell.fg & 15]) attrs |= A_BOLD;
    int bg = shownColour_[cell.bg & 7];
    pair = pairFor(fg, bg);
  } else {
    // Monochrome: coloured backgrounds become reverse video, bright text bold.
    if (cell.bg != 0) attrs |= A_REVERSE;
    if (cell.fg >= 8) attrs |= A_BOLD;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);  // the last cell cannot wrap: that is fine
}

// The terminal colour each text colour is shown in: its own while its palette
// entry holds the adapter's value, else the nearest to the value set.
void CellRenderer::mapPalette(const Screen& screen) {
  int colours = terminal_.colours();
  for (int n = 0; n < 16; ++n) {
    int value = screen.paletteEntry(n);
    bool remapped = value != Screen::defaultPaletteValue(n);
    int shown = colours <= 0 ? 0 : remapped ? paletteColour(value, colours) : terminalColour(n, colours);
    if (shown != shownColour_[n] || remapped != remapped_[n]) valid_ = false;
    shownColour_[n] = shown;
    remapped_[n] = remapped;
  }
}

void CellRenderer::renderTooSmall() {
  if (!tooSmall_) {
    clearok(curscr, TRUE);  // after a resize the window may hold anything
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    std::string text = kTooSmallMessage;
    int width = std::max(1, terminal_.cols());
    int row = 0;
    // Wrapped at blanks to the width there is.
    while (!text.empty() && row < terminal_.rows()) {
      size_t take = text.size() <= static_cast<size_t>(width) ? text.size() : text.rfind(' ', width);
      if (take == std::string::npos || take == 0) take = static_cast<size_t>(width);
      mvwaddnstr(stdscr, row++, 0, text.c_str(), static_cast<int>(take));
      text.erase(0, take);
      while (!text.empty() && text[0] == ' ') text.erase(0, 1);
    }
    curs_set(0);
    cursorVisibility_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
  }
  tooSmall_ = true;
  valid_ = false;
}

void CellRenderer::render(const Screen& screen) {
  cellsSent_ = 0;
  if (terminal_.suspended()) return;
  if (terminal_.takeResize()) {
    valid_ = false;
    if (tooSmall_) {
      werase(stdscr);  // a request still needed is wrapped anew to the new width
      tooSmall_ = false;
    }
  }
  if (terminal_.rows() < kRows || terminal_.cols() < kCols) {
    renderTooSmall();
    return;
  }
  if (valid_ && screen.generation() == generation_) return;
  if (tooSmall_) {
    werase(stdscr);
    tooSmall_ = false;
  }
  mapPalette(screen);
  if (!valid_) {
    clearok(curscr, TRUE);
    cursorVisibility_ = -1;
  }
  bool full = !valid_;
  valid_ = true;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.cell(r, c);
      Cell& shown = shown_[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
      if (!full && cell == shown) continue;
      putCell(r, c, cell);
      shown = cell;
      ++cellsSent_;
    }
  }
  if (!valid_) {
    // pairs ran out half-way: the cells sent so far may show old colours
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) putCell(r, c, screen.cell(r, c));
    valid_ = true;
  }
  generation_ = screen.generation();

  int visibility = screen.cursorVisible() ? (screen.cursorEnd() - screen.cursorStart() >= 3 ? 2 : 1) : 0;
  if (visibility != cursorVisibility_) {
    // Not every terminal knows each visibility; the block falls back to the normal cursor.
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
  }
  wmove(stdscr, screen.row() - 1, screen.col() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (visibility != 0) terminal_.cursorStyle(visibility == 2);
}

}  // namespace qz
