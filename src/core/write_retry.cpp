/*
 * Tries a write and, when it fails, turns row 25 into a prompt that stays until a later try
 * succeeds or, where allowed, Esc gives the step up. Both public functions share one loop and
 * differ in whether Esc is accepted. The first try comes before the screen is touched, so a write
 * that succeeds at once changes nothing on it.
 */
#include "core/write_retry.h"

#include <array>

namespace qz {

std::string writeFailureMessage(const std::string& fileName, const std::string& reason,
                                bool escapable, const char* escape) {
  std::string message = " Cannot write " + fileName + ": " + reason;
  const std::string tail =
      escapable ? std::string(" - R to retry, ") + escape + " " : std::string(" - R to retry ");
  // Row 25 from column 2 holds 79 characters; the reason gives way first.
  const size_t room = kCols - 1;
  // The plain tail takes 14 characters and leaves 65 for name and reason; with "Esc to go back" it
  // takes 30 and leaves 49. The cut falls before the tail, so the keys stay readable.
  if (message.size() + tail.size() > room) message.resize(room - tail.size());
  return message + tail;
}

namespace {

bool retryUntilDone(Host& host, const std::string& fileName,
                    const std::function<bool(std::string& error)>& write, bool escapable,
                    const char* escape) {
  std::string error;
  if (write(error)) return true;
  bool done = false;

  Screen& screen = host.screen();
  std::array<Cell, kCols> saved{};
  for (int c = 1; c <= kCols; ++c) saved[static_cast<size_t>(c - 1)] = screen.cell(kRows, c);
  const int row = screen.row(), col = screen.col(), fg = screen.fg(), bg = screen.bg();
  {
    TickHold hold(host);
    for (;;) {
      screen.blank(kRows, 1, kCols, 15, 4);
      screen.put(kRows, 2, writeFailureMessage(fileName, error, escapable, escape), 15, 4);
      host.tone().beep();
      bool back = false;
      for (;;) {
        Key key = host.readKey();
        if (key.isExtended()) continue;
        if (key.ch == 'R' || key.ch == 'r' || key.ch == chr::Enter) break;
        if (escapable && key.ch == chr::Esc) {
          back = true;
          break;
        }
      }
      if (back) break;
      // Without this a new failure that gives no reason would be shown with the previous one.
      error.clear();
      if (write(error)) {
        done = true;
        break;
      }
    }
  }
  for (int c = 1; c <= kCols; ++c) {
    const Cell& cell = saved[static_cast<size_t>(c - 1)];
    // Blink travels as 16 added to the foreground: a blinking 7 is put back as 23.
    screen.put(kRows, c, std::string(1, static_cast<char>(cell.ch)),
               cell.fg + (cell.blink ? 16 : 0), cell.bg);
  }
  screen.locate(row, col);
  screen.color(fg, bg);
  return done;
}

}  // namespace

void writeWithRetry(Host& host, const std::string& fileName,
                    const std::function<bool(std::string& error)>& write) {
  // The result can be dropped: without Esc the loop ends only when write has returned true.
  retryUntilDone(host, fileName, write, false, kEscGoesBack);
}

bool tryWithRetry(Host& host, const std::string& fileName,
                  const std::function<bool(std::string& error)>& step, const char* escape) {
  return retryUntilDone(host, fileName, step, true, escape);
}

}  // namespace qz
