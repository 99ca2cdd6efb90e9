#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <climits>
#include <exception>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/tone_device.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace qz {

namespace {

// What a signal handler needs to put the terminal back; written before the
// handlers go in, read only by them.
struct RestoreState {
  std::atomic<bool> held{false};
  int inFd = 0;
  int outFd = 1;
  termios original{};
  bool haveOriginal = false;
  char sequence[512] = {};
  size_t length = 0;
};
RestoreState gRestore;
std::atomic<bool> gResized{false};
// stderr as it was while it is pointed at /dev/null, else -1.
std::atomic<int> gSavedStderr{-1};

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT,  SIGSEGV,
                                  SIGABRT, SIGBUS, SIGFPE,  SIGILL};
struct sigaction gOldActions[sizeof kEndingSignals / sizeof kEndingSignals[0]];
struct sigaction gOldWinch;
std::terminate_handler gOldTerminate = nullptr;
bool gAtExitRegistered = false;

std::atomic<bool> gEndSignalled{false};

void onEndingSignal(int sig) {
  int saved = errno;
  // A hang-up or SIGTERM first only asks the program to end: it finishes the
  // record being typed, writes it and gives the terminal back itself. The
  // same signal again (the program did not get there) ends it at once.
  if ((sig == SIGHUP || sig == SIGTERM) && !gEndSignalled.exchange(true)) {
    errno = saved;
    return;
  }
  emergencyTerminalRestore();
  signal(sig, SIG_DFL);
  errno = saved;
  raise(sig);
}

void onWinch(int) { gResized = true; }

void onTerminate() {
  emergencyTerminalRestore();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void atExitRestore() { emergencyTerminalRestore(); }

// xterm sends Alt-letters as 8-bit characters unless "meta sends escape"
// (private mode 1036) is on: its current value is saved and the mode set while
// the screen is held, and the saved value put back when the terminal is given
// back. VTE, rxvt, tmux and the Linux console ignore these sequences.
constexpr const char* kMetaSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* kMetaSendsEscapeBack = "\x1b[?1036r";

void appendCap(std::string& out, const char* cap) {
  if (cap && cap != reinterpret_cast<const char*>(-1)) out += cap;
}

const char* stringCap(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  return (cap && cap != reinterpret_cast<char*>(-1)) ? cap : nullptr;
}

// Box characters and the other code-page glyphs need a UTF-8 character type;
// only LC_CTYPE is touched so that numbers keep their plain C format.
void chooseUtf8Locale() {
  if (!setlocale(LC_CTYPE, "")) setlocale(LC_CTYPE, "C");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "en_US.UTF-8");
  }
}

bool sameTerminal(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

// What libraries write to stderr (audio plug-ins do) would land on the
// screen: while the screen is held, stderr on the same terminal goes nowhere.
void quietStderr(int outFd) {
  if (gSavedStderr >= 0 || !sameTerminal(2, outFd)) return;
  int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0 && dup2(null, 2) == 2) {
    gSavedStderr = saved;
  } else if (saved >= 0) {
    ::close(saved);
  }
  if (null >= 0) ::close(null);
}

// Safe in a signal handler.
void restoreStderr() {
  int saved = gSavedStderr.exchange(-1);
  if (saved < 0) return;
  dup2(saved, 2);
  ::close(saved);
}

}  // namespace

bool endSignalled() { return gEndSignalled; }

std::string terminalText(const std::string& cp437) {
  std::string out;
  for (unsigned char code : cp437) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp437Glyph(code)), &state);
    if (n == static_cast<size_t>(-1)) {
      out += '?';
    } else {
      out.append(bytes, n);
    }
  }
  return out;
}

void emergencyTerminalRestore() {
  emergencySilence();
  restoreStderr();
  if (!gRestore.held.exchange(false)) return;
  if (gRestore.length > 0) {
    ssize_t ignored = ::write(gRestore.outFd, gRestore.sequence, gRestore.length);
    (void)ignored;
  }
  if (gRestore.haveOriginal) tcsetattr(gRestore.inFd, TCSANOW, &gRestore.original);
}

Terminal::Terminal(const Options& options) : options_(options) {
  chooseUtf8Locale();
  termios original{};
  bool haveOriginal = tcgetattr(options_.inFd, &original) == 0;

  if (options_.handleSignals) {
    // Installed before curses starts, so that curses leaves these signals to us.
    struct sigaction sa {};
    sa.sa_handler = onEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &sa, &gOldActions[i]);
    struct sigaction winch {};
    winch.sa_handler = onWinch;
    sigemptyset(&winch.sa_mask);
    sigaction(SIGWINCH, &winch, &gOldWinch);
    gOldTerminate = std::set_terminate(onTerminate);
    if (!gAtExitRegistered) {
      std::atexit(atExitRestore);
      gAtExitRegistered = true;
    }
  }

  FILE* out = fdopen(dup(options_.outFd), "w");
  FILE* in = fdopen(dup(options_.inFd), "r");
  const char* type = options_.type.empty() ? nullptr : options_.type.c_str();
  SCREEN* screen = (out && in) ? newterm(type, out, in) : nullptr;
  if (!screen) {
    if (out) fclose(out);
    if (in) fclose(in);
    if (options_.handleSignals) {
      for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        sigaction(kEndingSignals[i], &gOldActions[i], nullptr);
      sigaction(SIGWINCH, &gOldWinch, nullptr);
      std::set_terminate(gOldTerminate);
    }
    throw std::runtime_error("This program needs a terminal (check TERM).");
  }
  screen_ = screen;
  outFile_ = out;
  inFile_ = in;
  set_term(screen);
  sendBytes(kMetaSendsEscapeOn);
  raw();  // Ctrl-C, Ctrl-S and the rest arrive as keys, as the programs expect
  noecho();
  nonl();
  typeahead(-1);  // the keys are read by us, never by curses
  intrflush(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    colours_ = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : 8;
  }
  if (options_.handleSignals) {
    gRestore.inFd = options_.inFd;
    gRestore.outFd = options_.outFd;
    gRestore.original = original;
    gRestore.haveOriginal = haveOriginal;
    buildRestoreSequence();
    gRestore.held = true;
  }
  quietStderr(options_.outFd);
}

Terminal::~Terminal() {
  restoreStderr();
  if (!suspended_) {
    sendCap("Se");
    endwin();
    sendBytes(kMetaSendsEscapeBack);
  }
  if (options_.handleSignals) {
    gRestore.held = false;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &gOldActions[i], nullptr);
    sigaction(SIGWINCH, &gOldWinch, nullptr);
    std::set_terminate(gOldTerminate);
  }
  delscreen(static_cast<SCREEN*>(screen_));
  fclose(static_cast<FILE*>(outFile_));
  fclose(static_cast<FILE*>(inFile_));
}

void Terminal::buildRestoreSequence() {
  std::string seq = kMetaSendsEscapeBack;
  appendCap(seq, stringCap("sgr0"));
  if (const char* cup = stringCap("cup")) appendCap(seq, tiparm(cup, LINES - 1, 0));
  appendCap(seq, stringCap("Se"));
  appendCap(seq, stringCap("cnorm"));
  appendCap(seq, stringCap("rmcup"));
  seq += "\r\n";
  gRestore.length = std::min(seq.size(), sizeof gRestore.sequence);
  std::memcpy(gRestore.sequence, seq.data(), gRestore.length);
}

void Terminal::suspend() {
  if (suspended_) return;
  sendCap("Se");
  endwin();
  sendBytes(kMetaSendsEscapeBack);
  restoreStderr();  // the command interpreter writes its prompt there
  cursorStyle_ = -1;
  suspended_ = true;
}

void Terminal::resume() {
  if (!suspended_) return;
  quietStderr(options_.outFd);
  sendBytes(kMetaSendsEscapeOn);
  reset_prog_mode();
  clearok(curscr, TRUE);
  suspended_ = false;
}

std::string Terminal::read(int timeoutMs) {
  if (hungUp_) return {};
  pollfd p{options_.inFd, POLLIN, 0};
  int n = ::poll(&p, 1, timeoutMs);
  if (n <= 0) return {};
  if (!(p.revents & POLLIN)) {
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
    return {};
  }
  char buf[256];
  ssize_t got = ::read(options_.inFd, buf, sizeof buf);
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
    hungUp_ = true;
    return {};
  }
  return got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
}

bool Terminal::takeResize() {
  if (!gResized.exchange(false)) return false;
  winsize ws{};
  if (ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  if (options_.handleSignals) {
    gRestore.held = false;  // not while the sequence is rewritten
    buildRestoreSequence();
    gRestore.held = true;
  }
  return true;
}

int Terminal::rows() const { return LINES; }
int Terminal::cols() const { return COLS; }

void Terminal::cursorStyle(bool block) {
  int style = block ? 2 : 4;  // steady block, steady underline
  if (style == cursorStyle_) return;
  cursorStyle_ = style;
  if (const char* ss = stringCap("Ss")) sendBytes(tiparm(ss, style));
}

void Terminal::sendCap(const char* name) {
  if (const char* cap = stringCap(name)) sendBytes(cap);
}

// Straight to the terminal: called only when curses has flushed its own output.
void Terminal::sendBytes(const char* bytes) {
  if (!bytes) return;
  size_t left = std::strlen(bytes);
  while (left > 0) {
    ssize_t n = ::write(options_.outFd, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace qz
