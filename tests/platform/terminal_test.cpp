#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/cell_renderer.h"
#include "platform/terminal.h"
#include "pty_window.h"

namespace qz {
namespace {

Terminal::Options on(const FakeTerminalWindow& w) {
  Terminal::Options o;
  o.inFd = o.outFd = w.slave();
  o.type = "xterm-256color";
  o.handleSignals = false;
  return o;
}

TEST(CellRenderer, SendsBoxCharactersAsUnicodeAndOnlyChangedCells) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(1, 1, "\xC9\xCD\xBB", 14, 1);
  screen.put(2, 1, "\xBA\xFA\xBA", 14, 1);
  renderer.render(screen);
  EXPECT_EQ(renderer.cellsSent(), kRows * kCols);
  std::string first = window.output();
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
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  renderer.render(screen);
  window.output();
  screen.setPalette0(1);  // blue
  renderer.render(screen);
  EXPECT_EQ(renderer.cellsSent(), kRows * kCols);
  EXPECT_NE(window.output().find("\x1b[44m"), std::string::npos);
}

TEST(CellRenderer, PaletteEntriesRecolourText) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(3, 3, "Y", 14, 0);  // yellow
  renderer.render(screen);
  EXPECT_NE(window.output().find("\x1b[93m"), std::string::npos);
  screen.setPaletteEntry(14, 63);  // yellow now shows as bright white
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[93m"), std::string::npos);
}

TEST(CellRenderer, CursorFollowsTheScreen) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.locate(5, 10);
  renderer.render(screen);
  EXPECT_NE(window.output().find("\x1b[5;10H"), std::string::npos);
  screen.showCursor(false);
  renderer.render(screen);
  EXPECT_NE(window.output().find("\x1b[?25l"), std::string::npos);
}

TEST(CellRenderer, SmallTerminalGetsTheRequestInsteadOfTheScreen) {
  FakeTerminalWindow window(60, 20);
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  screen.put(1, 1, "\xC9\xCD\xBB", 7, 0);
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("Please make this terminal at least 80"), std::string::npos);
  EXPECT_EQ(out.find("\xE2\x95\x94"), std::string::npos);
}

TEST(Terminal, ReadsRawBytesWithoutEchoOrLineBuffering) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(on(window));
  CellRenderer renderer(terminal);
  Screen screen;
  renderer.render(screen);
  window.output();
  window.type("a\x03\r");
  std::string got;
  for (int i = 0; i < 20 && got.size() < 3; ++i) got += terminal.read(50);
  EXPECT_EQ(got, "a\x03\r");       // Ctrl-C is a key, Enter stays CR
  EXPECT_EQ(window.output(), "");  // nothing echoed
  EXPECT_EQ(terminal.read(1), "");
}

TEST(Terminal, MetaSendsEscapeWhileTheScreenIsHeld) {
  // Saved and set when the screen is taken, the saved value put back each
  // time it is given back (the command shell, the end).
  const std::string set = "\x1b[?1036s\x1b[?1036h", back = "\x1b[?1036r";
  FakeTerminalWindow window(80, 25);
  std::string out;
  {
    Terminal terminal(on(window));
    out = window.output();
    EXPECT_NE(out.find(set), std::string::npos);
    EXPECT_EQ(out.find(back), std::string::npos);
    terminal.suspend();
    out = window.output();
    EXPECT_NE(out.find(back), std::string::npos);
    terminal.resume();
    EXPECT_NE(window.output().find(set), std::string::npos);
  }
  out = window.output();
  EXPECT_NE(out.find(back), std::string::npos);
  EXPECT_EQ(out.find(set), std::string::npos);
}

void say(const char* text) {
  ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
}

// Libraries (an audio plug-in, say) may write to stderr at any time. While
// the screen is held, stderr on the same terminal goes nowhere; the command
// interpreter and whatever comes after the screen have it back.
TEST(Terminal, StderrCannotWriteOntoTheScreen) {
  FakeTerminalWindow window(80, 25);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(window.slave(), 2);
    {
      Terminal terminal(on(window));
      say("LEAK-ONE");
      terminal.suspend();
      say("SHELL-SEES-IT");
      terminal.resume();
      say("LEAK-TWO");
    }
    say("AFTER-END");
    _exit(0);
  }
  std::string out;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) out += window.output();
  out += window.output();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out.find("LEAK"), std::string::npos);
  EXPECT_NE(out.find("SHELL-SEES-IT"), std::string::npos);
  EXPECT_NE(out.find("AFTER-END"), std::string::npos);
}

}  // namespace
}  // namespace qz
