#pragma once
// The real logger in a tmux window of 80 x 25, driven through its keyboard:
// start-up on a new or an existing contest, QSOs typed, the screen read by
// (row, column), and a hard kill at a moment of the test's choosing. Every
// wait is on text appearing on the screen, with a generous time-out, so the
// tests hold on a slow or loaded machine.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace qz::test {

// The captured pane as rows of one byte per screen column: characters beyond
// ASCII (the frame lines) read as '#'. Always 25 rows of 80 columns.
std::vector<std::string> screenRows(const std::string& pane);

// The QSO number as the entry line shows it: a blank and three digits below 1000.
std::string entryNumber(int number);

// The keys of one QSO with the report fixed at 59(9): callsign, serial, and
// what is typed into the IOTA field after the preset continent.
struct QsoKeys {
  std::string call;
  std::string serial;
  std::string iota;
  std::string keys() const { return call + "\r" + serial + "\r" + iota + "\r"; }
};

class LoggerInTmux {
 public:
  // Starts the logger on the contest name in dir; with stderrFile its
  // standard error goes to that file of dir. program is the logger of the
  // build unless another (an installed one) is named.
  LoggerInTmux(const std::filesystem::path& dir, const std::string& contest,
               const std::string& stderrFile = "", const std::string& program = QZ_QZIOTA_BINARY);
  bool started() const { return tmux_->started(); }
  TmuxSession& tmux() { return *tmux_; }

  // Text of the screen as it is now, from (row, column) over width columns.
  std::string text(int row, int col, int width);
  // Waits until the screen shows text at (row, column).
  bool waitForText(int row, int col, const std::string& text, double timeoutSeconds = 60);
  // Waits until the entry line offers QSO number; false after the time-out.
  bool waitForEntry(int number, double timeoutSeconds = 60);

  // A new contest through the keyboard up to the logging screen on 20 m, CW,
  // single operator, own island EU005, real-time logging, reports fixed or
  // not. False with the step that did not come.
  bool createContest(const std::string& call, const std::string& name, bool reportsFixed,
                     std::string& failedAt);
  // An existing contest: the station form as it stands, 20 m, the presets
  // of the other questions, up to the logging screen with nextQso offered.
  bool openContest(int nextQso, std::string& failedAt);

  // A signal to the logger (SIGKILL: without warning), then waits for it to be gone.
  bool kill(int signal = SIGKILL);
  // The logger's process number, 0 when it is not known.
  pid_t pid() const;

 private:
  bool step(const std::string& text, const std::string& name, std::string& failedAt,
            double timeoutSeconds = 60);
  // The start-up questions from the band to real-time logging: 20 m, no CW or
  // rig port, reports fixed or not, logging in real time.
  bool answerStartQuestions(bool reportsFixed, std::string& failedAt);

  std::filesystem::path dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace qz::test
