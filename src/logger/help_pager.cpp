/*
 * Reads a help file into screen-ready lines and pages through them in a boxed window, redrawing
 * only when the page changes. The cells under the box and the prompt are saved before the drawing
 * and put back at the end, whether or not the file was found. A failed read is remembered in the
 * caller's state, so later calls don't try the file again.
 */
#include "logger/help_pager.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr int kTop = 1, kLeft = 46, kHeight = 25, kWidth = 35;
constexpr int kTextRow = 3, kTextCol = 48, kTextWidth = 31;
// A help text longer than this is shown up to here: the pager never holds
// more of an outside file than an operator could page through.
constexpr size_t kMaxLines = 20000;

// Among extended keys only Alt-X leaves; the character codes are compared for plain keys alone.
bool leaves(const Key& k) {
  if (k.isExtended()) return k.scan == scan::altLetter('X');
  return k.ch == chr::Esc || k.ch == ' ' || k.ch == chr::Enter;
}

}  // namespace

bool ReadHelpLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  lines.clear();
  std::string line;
  bool any = false;
  // Lines past the limit are dropped, but the buffer is still emptied for the next one.
  auto finish = [&] {
    if (lines.size() < kMaxLines) lines.push_back(line);
    line.clear();
  };
  // get() gives bytes as 0 to 255, so bytes above 127 are not taken for control characters. What
  // exceeds the width is skipped up to the line end, not wrapped.
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') {
      finish();
      any = false;
      continue;
    }
    if (c == '\r') continue;
    if (line.size() < static_cast<size_t>(kTextWidth))
      line += static_cast<char>(c < 32 || c == 127 ? ' ' : c);
  }
  if (any) finish();  // a last line without its line end
  return true;
}

void HelpPager(Host& host, HelpPagerState& state, const std::string& path,
               const WindowColours& colours, int messageFg, int messageBg) {
  Screen& s = host.screen();
  // The window and the prompt before it on row 25.
  CoveredCells covered(s, kTop, kLeft, kHeight, kWidth);
  covered.add(25, 1, 1, kLeft - 1);
  XXBOX(s, "  Help  ", kTop, kLeft, kHeight, kWidth, colours.headerFg(), colours.headerBg(),
        colours.emphasisFg(), colours.window, colours.normalFg());
  const int textFg = colours.text + 7, bg = colours.window;
  std::vector<std::string> lines;
  if (!state.fileMissing && !ReadHelpLines(path, lines)) state.fileMissing = true;

  bool left = false;
  if (state.fileMissing) {
    s.put(3, 50, "QZHELP.TXT File not found.", textFg, bg);
  } else {
    // Rounds up: 45 lines give (45 + 21) / 22 = 3 pages, 44 give 2. An empty file gives 0, raised
    // to 1 so that one blank page is shown.
    const int pages =
        std::max<int>(1, (static_cast<int>(lines.size()) + kHelpPageLines - 1) / kHelpPageLines);
    int page = 1;
    bool draw = true;
    while (!left) {
      if (draw) {
        for (int r = 0; r < kHelpPageLines; ++r) {
          s.blank(kTextRow + r, kTextCol, kTextWidth, textFg, bg);
          const size_t n = static_cast<size_t>((page - 1) * kHelpPageLines + r);
          if (n < lines.size()) s.put(kTextRow + r, kTextCol, lines[n], textFg, bg);
        }
        s.put(25, 1, " Page Up, Page Down or Esc to exit ", messageFg, messageBg);
        draw = false;
      }
      const Key k = host.readKey();
      if (leaves(k)) {
        left = true;
      } else if (k.isExtended() && (k.scan == scan::PgDn || k.scan == scan::Down)) {
        if (page < pages) ++page, draw = true;  // ignored at the end of the file
      } else if (k.isExtended() && (k.scan == scan::PgUp || k.scan == scan::Up)) {
        if (page > 1) --page, draw = true;  // ignored on page 1
      }
    }
  }
  // Still false only when the file was missing, as the loop above ends only through a leaving key.
  if (!left) {
    s.put(25, 1, " Press any key to continue         ", messageFg, messageBg);
    host.readKey();
  }
  covered.restore();
}

}  // namespace qz
