/*
 * Runs the logger inside a tmux session and drives it as an operator would, by typing keys and
 * reading the screen back. Questions are waited for by their text anywhere on the pane, while the
 * entry number is matched at a fixed row and column of a 25 by 80 grid. Keys go out only after the
 * expected prompt has appeared, so the order of the steps follows the order of the logger's
 * questions. Signals bypass tmux and go to the process whose number the starting shell left in a
 * file.
 */
#include "end_to_end/logger_in_tmux.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace qz::test {

namespace {

constexpr const char* kPidFile = "qziota.pid";

// Signal 0 only probes. Any error other than ESRCH, such as a lack of permission, counts as still
// running.
bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

// One character becomes one byte, so a byte offset equals a screen column for characters one cell
// wide; a box-drawing character, for instance, reads as a single '#'. The result is padded or cut
// to 25 rows of 80, so callers can index it even when the pane is short.
std::vector<std::string> screenRows(const std::string& pane) {
  std::vector<std::string> rows;
  std::string row;
  for (size_t i = 0; i < pane.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pane[i]);
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else if (c < 0x80) {
      row += static_cast<char>(c);
    } else if (c >= 0xC0) {
      row += '#';  // the lead byte of a multi-byte character; its tail is skipped
    }
  }
  if (!row.empty()) rows.push_back(row);
  rows.resize(25);
  for (std::string& r : rows) r.resize(80, ' ');
  return rows;
}

// Four characters wide up to 9999, as the exact match needs: 7 gives " 007" and 1000 gives "1000".
std::string entryNumber(int number) {
  char text[16];
  std::snprintf(text, sizeof text, number < 1000 ? " %03d" : "%04d", number);
  return text;
}

LoggerInTmux::LoggerInTmux(const std::filesystem::path& dir, const std::string& contest,
                           const std::string& stderrFile, const std::string& program)
    : dir_(dir) {
  const std::string redirect = stderrFile.empty() ? "" : " 2>" + stderrFile;
  // A file left by an earlier run in the same folder would make pid() name the wrong process.
  std::filesystem::remove(dir / kPidFile);
  // The shell leaves its process number behind and becomes the logger, so the
  // test can kill the logger itself and not tmux.
  tmux_ = std::make_unique<TmuxSession>(
      std::vector<std::string>{"sh", "-c",
                               std::string("echo $$ > ") + kPidFile + "; exec \"$0\" \"$@\"" + redirect,
                               program, contest},
      dir);
}

// Row and column count from 1, up to 25 and 80. A width reaching past column 80 gives a shorter
// string.
std::string LoggerInTmux::text(int row, int col, int width) {
  std::vector<std::string> rows = screenRows(tmux_->pane());
  return rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(col - 1),
                                                   static_cast<size_t>(width));
}

bool LoggerInTmux::waitForText(int row, int col, const std::string& wanted, double timeoutSeconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  // The screen is read at least once, even with a timeout of zero.
  do {
    if (text(row, col, static_cast<int>(wanted.size())) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool LoggerInTmux::waitForEntry(int number, double timeoutSeconds) {
  return waitForText(23, 12, entryNumber(number), timeoutSeconds);
}

bool LoggerInTmux::step(const std::string& text, const std::string& name, std::string& failedAt,
                        double timeoutSeconds) {
  if (tmux_->waitFor(text, timeoutSeconds)) return true;
  failedAt = name + "\n" + tmux_->pane();
  return false;
}

bool LoggerInTmux::answerStartQuestions(bool reportsFixed, std::string& failedAt) {
  if (!step("Metres or MHz", "the band question", failedAt)) return false;
  tmux_->sendText("20\r");
  if (!step("CW Port COM0,1,2,3,4 ?", "the CW port question", failedAt)) return false;
  tmux_->sendText("\r");
  if (!step("Rig Control Port COM0,1,2,3,4 ?", "the rig port question", failedAt)) return false;
  tmux_->sendText("\r");
  // The keyer is asked only until a run has stored the answer.
  for (int i = 0; i < 100; ++i) {
    // Both questions are looked for in one snapshot, the later one first: once it shows, an Enter
    // meant for the keyer would answer it instead. Running out of tries, after about ten seconds,
    // is left for the next step to report.
    const std::string pane = tmux_->pane();
    if (pane.find("RS(T) always 59(9) ?") != std::string::npos) break;
    if (pane.find("CW Keyer 1,2,3,4 ?") != std::string::npos) {
      tmux_->sendText("\r");
      break;
    }
    usleep(100'000);
  }
  if (!step("RS(T) always 59(9) ?", "the report question", failedAt)) return false;
  tmux_->sendText(reportsFixed ? "\r" : "n\r");
  if (!step("Real-Time logging ?", "the real-time question", failedAt)) return false;
  tmux_->sendText("\r");
  return true;
}

bool LoggerInTmux::createContest(const std::string& call, const std::string& name,
                                 bool reportsFixed, std::string& failedAt) {
  if (!step("Press any key", "the contest types", failedAt)) return false;
  tmux_->sendText(" ");
  if (!step("IOTA and DXCC data loaded", "the station form", failedAt)) return false;
  // Call, name, five address lines, mode category, own island, single operator.
  tmux_->sendText(call + "\r" + name + "\r\r\r\r\r\rcw\reu5\rs\r");
  if (!step("Finished ?", "the end of the form", failedAt)) return false;
  tmux_->sendText("\r");
  // The failing question has already filled failedAt; waitForEntry does not, so its failure is
  // described here.
  if (!answerStartQuestions(reportsFixed, failedAt)) return false;
  if (!waitForEntry(1)) {
    failedAt = "the logging screen\n" + tmux_->pane();
    return false;
  }
  return true;
}

bool LoggerInTmux::openContest(int nextQso, std::string& failedAt) {
  if (!step("IOTA and DXCC data loaded", "the station form", failedAt)) return false;
  // The form as it stands: call, name, five address lines, island, S/M, and
  // Y to "Finished ?".
  tmux_->sendText("\r\r\r\r\r\r\r\r\r\r");
  if (!answerStartQuestions(true, failedAt)) return false;
  if (!waitForEntry(nextQso)) {
    failedAt = "the logging screen at QSO " + std::to_string(nextQso) + "\n" + tmux_->pane();
    return false;
  }
  return true;
}

pid_t LoggerInTmux::pid() const {
  pid_t pid = 0;
  std::ifstream in(dir_ / kPidFile);
  // Zero stands for a missing or unreadable number. Values below 2 are refused because kill()
  // takes 0 and -1 as groups of processes, and 1 is init.
  return in >> pid && pid > 1 ? pid : 0;
}

bool LoggerInTmux::kill(int signal) {
  const pid_t pid = this->pid();
  if (pid == 0) return false;
  if (::kill(pid, signal) != 0) return false;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Both must end: the logger's process and the tmux session around it.
  while (!gone(pid) || tmux_->alive()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace qz::test
