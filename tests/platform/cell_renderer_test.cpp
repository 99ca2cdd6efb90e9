#include <signal.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cell_renderer.h"
#include "platform/terminal.h"
#include "pty_window.h"

namespace qz {
namespace {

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
  EXPECT_NE(window.output().find("at least 80 columns"), std::string::npos);

  winsize ws{};
  ws.ws_col = 30;
  ws.ws_row = 20;
  ASSERT_EQ(ioctl(window.master(), TIOCSWINSZ, &ws), 0);
  raise(SIGWINCH);
  renderer.render(screen);
  std::string out = window.output();
  EXPECT_NE(out.find("least 80 columns by 25 rows"), std::string::npos) << out;
}

}  // namespace
}  // namespace qz
