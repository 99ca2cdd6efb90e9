#pragma once
// The terminal in full-screen mode: raw byte input, curses output, and the
// promise to hand the terminal back as it was on every way out of the program
// (normal end, std::exit, an uncaught exception, a fatal or ending signal).
#include <string>

namespace qz {

class Terminal {
 public:
  struct Options {
    int inFd = 0;
    int outFd = 1;
    std::string type;           // terminal type; empty: $TERM
    bool handleSignals = true;  // restore on signals and exit, follow SIGWINCH
  };

  explicit Terminal(const Options& options);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Hands the terminal back (for the command interpreter) and takes it again.
  void suspend();
  void resume();
  bool suspended() const { return suspended_; }

  // Waits at most timeoutMs for input and returns the bytes that came (empty on time-out).
  std::string read(int timeoutMs);
  // True once the input side has closed (the terminal went away).
  bool hungUp() const { return hungUp_; }

  // True once after the window changed size; curses then knows the new size.
  bool takeResize();
  int rows() const;
  int cols() const;
  // Number of colours the terminal offers; 0 for a monochrome terminal.
  int colours() const { return colours_; }
  int inFd() const { return options_.inFd; }

  // Sets the cursor shape where the terminal can (block or underline); call
  // after the screen update, so that it follows what curses has sent.
  void cursorStyle(bool block);

 private:
  void buildRestoreSequence();
  void sendCap(const char* name);
  void sendBytes(const char* bytes);

  Options options_;
  void* screen_ = nullptr;  // the curses SCREEN
  void* outFile_ = nullptr;
  void* inFile_ = nullptr;
  int colours_ = 0;
  bool suspended_ = false;
  bool hungUp_ = false;
  int cursorStyle_ = -1;
};

// Screen text (code-page-437 codes, as the cells hold them) in the character
// encoding the terminal was written in, for copying the screen to a stream
// once the terminal is given back; a glyph that encoding lacks becomes "?".
std::string terminalText(const std::string& cp437);

// Puts the terminal back at once, in a way safe inside a signal handler.
// Does nothing when no terminal is held.
void emergencyTerminalRestore();

// Whether SIGHUP or SIGTERM has come since the terminal was taken (with
// signal handling on): the program is asked to finish and end.
bool endSignalled();

}  // namespace qz
