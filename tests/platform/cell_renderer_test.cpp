/*
 * Renders a Screen through a Terminal into a pseudo-terminal window and checks the bytes that
 * arrive there. The renderer remembers what it has sent, so several tests paint once, change one
 * thing and look at what the next render adds. Reading the window's output also empties it, so the
 * first paint has to be read before the second can be judged alone.
 */
#include <signal.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cell_renderer.h"
#include "platform/terminal.h"
#include "pty_window.h"

namespace qz {
namespace {

TEST(CellRenderer, SendsBoxCharactersAsUnicodeAndOnlyChangedCells) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(optionsFor(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(1, 1, "\xC9\xCD\xBB", 14, 1);
  screen.put(2, 1, "\xBA\xFA\xBA", 14, 1);
  renderer.render(screen);
  // Only six cells were written, but the first render has nothing to compare with and sends the
  // whole grid.
  EXPECT_EQ(renderer.cellsSent(), kRows * kCols);
  std::string first = window.output();
  // The three characters must follow one another directly, so no colour or cursor code may go
  // between neighbours of the same colours.
  EXPECT_NE(first.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"), std::string::npos);  // top of the box
  EXPECT_NE(first.find("\xC2\xB7"), std::string::npos);                              // middle dot

  renderer.render(screen);  // nothing changed: nothing sent
  EXPECT_EQ(renderer.cellsSent(), 0);
  EXPECT_EQ(window.output(), "");

  screen.put(10, 40, "Q", 15, 0);
  renderer.render(screen);
  EXPECT_EQ(renderer.cellsSent(), 1);
  std::string change = window.output();
  EXPECT_NE(change.find('Q'), std::string::npos);
  EXPECT_LT(change.size(), 64u);  // a full repaint is thousands
}

TEST(CellRenderer, PaletteZeroRecoloursBackgroundZero) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(optionsFor(window));
  CellRenderer renderer(terminal);
  Screen screen;
  renderer.render(screen);
  // Takes the first paint out of the window, so the blue below can only come from the second.
  window.output();
  screen.setPalette0(1);  // blue
  renderer.render(screen);
  EXPECT_EQ(renderer.cellsSent(), kRows * kCols);
  // PC blue is 1 but terminal blue is 4, and backgrounds start at 40, hence 44.
  EXPECT_NE(window.output().find("\x1b[44m"), std::string::npos);
}

TEST(CellRenderer, PaletteEntriesRecolourText) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(optionsFor(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(3, 3, "Y", 14, 0);  // yellow
  renderer.render(screen);
  EXPECT_NE(window.output().find("\x1b[93m"), std::string::npos);
  // No cell is written again, so the renderer has to notice the palette change by itself: 93,
  // bright yellow, gives way to 97.
  screen.setPaletteEntry(14, 63);  // yellow now shows as bright white
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[93m"), std::string::npos);
}

TEST(CellRenderer, CursorFollowsTheScreen) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(optionsFor(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.locate(5, 10);
  renderer.render(screen);
  // Row and column count from 1 on both sides, so locate(5, 10) goes out unchanged.
  EXPECT_NE(window.output().find("\x1b[5;10H"), std::string::npos);
  screen.showCursor(false);
  renderer.render(screen);
  EXPECT_NE(window.output().find("\x1b[?25l"), std::string::npos);
}

TEST(CellRenderer, SmallTerminalGetsTheRequestInsteadOfTheScreen) {
  FakeTerminalWindow window(60, 20);
  Terminal terminal(optionsFor(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(1, 1, "\xC9\xCD\xBB", 7, 0);
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("Please make this terminal at least 80"), std::string::npos);
  EXPECT_EQ(out.find("\xE2\x95\x94"), std::string::npos);
}

// A window made smaller again while it is too small gets the request
// wrapped anew to its new width, not the old lines cut off.
TEST(CellRenderer, TooSmallRequestFollowsEveryResize) {
  FakeTerminalWindow window(60, 20);
  Terminal::Options o;
  o.inFd = o.outFd = window.slave();
  o.type = "xterm-256color";
  o.handleSignals = true;  // to follow SIGWINCH
  Terminal terminal(o);
  CellRenderer renderer(terminal);
  Screen screen;
  renderer.render(screen);
  // At 60 columns the request up to "25 rows" takes 56 characters and stays on one line.
  EXPECT_NE(window.output().find("at least 80 columns"), std::string::npos);

  winsize ws{};
  // At 30 columns the first line ends after "terminal at", 28 characters, as "least" would make it
  // 34. The next line then holds the 27 characters looked for below.
  ws.ws_col = 30;
  ws.ws_row = 20;
  ASSERT_EQ(ioctl(window.master(), TIOCSWINSZ, &ws), 0);
  // The new size is set before the signal, and raise returns only after the handler has run, so
  // the next render can already know the new width.
  raise(SIGWINCH);
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("least 80 columns by 25 rows"), std::string::npos) << out;
}

}  // namespace
}  // namespace qz
