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

TEST(Terminal, ReadsRawBytesWithoutEchoOrLineBuffering) {
  FakeTerminalWindow window(80, 25);
  Terminal terminal(optionsFor(window));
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
    Terminal terminal(optionsFor(window));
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
      Terminal terminal(optionsFor(window));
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
