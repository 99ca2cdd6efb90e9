#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal.h"
#include "pty_window.h"

namespace qz {
namespace {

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
    Terminal::Options o;
    o.inFd = o.outFd = window.slave();
    o.type = "xterm-256color";
    o.handleSignals = false;
    {
      Terminal terminal(o);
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
