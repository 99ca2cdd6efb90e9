#pragma once
// A pseudo-terminal standing in for the operator's terminal window.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/terminal.h"

namespace qz {

class FakeTerminalWindow {
 public:
  FakeTerminalWindow(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
  }
  ~FakeTerminalWindow() {
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  int master() const { return master_; }
  // Everything the program has sent to the terminal so far.
  std::string output() {
    std::string out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  void type(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    ASSERT_EQ(n, static_cast<ssize_t>(bytes.size()));
  }

 private:
  int master_ = -1, slave_ = -1;
};

// Terminal options for the program's side of the window, signals left alone.
inline Terminal::Options optionsFor(const FakeTerminalWindow& w) {
  Terminal::Options o;
  o.inFd = o.outFd = w.slave();
  o.type = "xterm-256color";
  o.handleSignals = false;
  return o;
}

}  // namespace qz
