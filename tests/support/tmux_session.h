#pragma once
// Runs a program in a detached tmux session of its own (own server socket, no
// user configuration), for smoke tests that type keys and read the screen.
#include <filesystem>
#include <string>
#include <vector>

namespace qz::test {

class TmuxSession {
 public:
  // True when a tmux program can be run here.
  static bool available();

  // Starts the command (program and arguments, run without a shell) in a
  // session of cols x rows in the directory dir.
  TmuxSession(const std::vector<std::string>& command, const std::filesystem::path& dir,
              int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // Types the text literally.
  void sendText(const std::string& text);
  // Presses named keys as tmux knows them: Enter, Tab, BTab, Escape, F1,
  // S-F1, C-F1, M-x, Up, Down, Left, Right, Home, End, PPage, NPage, IC, DC.
  void sendKeys(const std::vector<std::string>& keys);
  // The pane's text, one line per row.
  std::string pane();
  // The same with the escape sequences of the colours and attributes.
  std::string paneWithColours();
  // Polls the pane until it shows text; false after the time-out.
  bool waitFor(const std::string& text, double timeoutSeconds = 10);
  // Resizes the window (the program sees SIGWINCH).
  void resize(int cols, int rows);
  // True while the program runs.
  bool alive();

 private:
  int tmux(std::vector<std::string> args, std::string* output = nullptr);

  std::string socket_;
  std::string target_;
  bool started_ = false;
};

}  // namespace qz::test
