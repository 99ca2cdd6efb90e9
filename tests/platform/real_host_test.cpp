#include "platform/real_host.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/terminal.h"
#include "pty_window.h"
#include "support/test_host.h"

namespace qz {
namespace {

RealHostOptions on(const FakeTerminalWindow& w, bool signals = false) {
  RealHostOptions o;
  o.sound = "none";
  o.inFd = o.outFd = w.slave();
  o.terminalType = "xterm-256color";
  o.handleSignals = signals;
  return o;
}

TEST(RealHost, ReadsDecodedKeysAndKeepsTheScreenCurrent) {
  FakeTerminalWindow window(80, 25);
  auto host = makeRealHost(on(window));
  EXPECT_FALSE(host->keyWaiting());
  host->screen().put(3, 5, "\xC4\xC4 LOG", 14, 1);
  EXPECT_FALSE(host->keyWaiting());  // one poll also brings the terminal up to date
  EXPECT_NE(window.output().find("\xE2\x94\x80\xE2\x94\x80 LOG"), std::string::npos);

  window.type("\x1b[1;2P" "k\x7f" "\x1bx" "\x1b");
  EXPECT_EQ(host->readKey(), Key::extended(scan::ShiftF1));
  EXPECT_EQ(host->readKey(), Key::character('k'));
  EXPECT_EQ(host->readKey(), Key::character(chr::Backspace));
  EXPECT_EQ(host->readKey(), Key::extended(scan::altLetter('x')));
  EXPECT_EQ(host->readKey(), Key::character(chr::Esc));  // the lone Esc, after its wait
  EXPECT_FALSE(host->keyWaiting());
}

TEST(RealHost, KeysTypedWhileTooSmallWaitForTheScreen) {
  FakeTerminalWindow window(60, 20);
  auto host = makeRealHost(on(window, true));  // signals: to follow the resize
  window.type("\t\r");
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(host->keyWaiting());  // the request is up
  EXPECT_FALSE(host->waitForKey(0.2));
  EXPECT_NE(window.output().find("at least 80 columns"), std::string::npos);

  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ASSERT_EQ(ioctl(window.master(), TIOCSWINSZ, &ws), 0);
  raise(SIGWINCH);
  EXPECT_EQ(host->readKey(), Key::character(chr::Tab));  // held, not lost
  EXPECT_EQ(host->readKey(), Key::character(chr::Enter));
}

TEST(RealHost, PauseWaitsFiresTheTickAndKeepsTypedKeys) {
  FakeTerminalWindow window(80, 25);
  auto host = makeRealHost(on(window));
  int ticks = 0;
  host->setTick([&] { ++ticks; });
  window.type("ab");
  double before = host->timeOfDay();
  host->pause(1.2);
  double waited = host->timeOfDay() - before;
  if (waited < 0) waited += 86400;  // past midnight
  EXPECT_GE(waited, 1.2);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(host->readKey(), Key::character('a'));
  EXPECT_EQ(host->readKey(), Key::character('b'));
  Date d = host->date();
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31);
}

TEST(RealHost, WaitForKeySleepsUntilTheKeyOrTheEndOfTheWait) {
  FakeTerminalWindow window(80, 25);
  auto host = makeRealHost(on(window));
  int ticks = 0;
  host->setTick([&] { ++ticks; });
  host->screen().put(1, 1, "IDLE", 7, 0);
  double before = host->timeOfDay();
  EXPECT_FALSE(host->waitForKey(1.1));  // nobody types: the whole wait
  double waited = host->timeOfDay() - before;
  if (waited < 0) waited += 86400;
  EXPECT_GE(waited, 1.1);
  EXPECT_GE(ticks, 1);  // the tick still comes once a second
  EXPECT_NE(window.output().find("IDLE"), std::string::npos);

  window.type("\x1b[A" "q");  // an escape sequence and a key, in the middle of a long wait
  EXPECT_TRUE(host->waitForKey(30));
  EXPECT_EQ(host->readKey(), Key::extended(scan::Up));
  EXPECT_TRUE(host->waitForKey(30));
  EXPECT_EQ(host->readKey(), Key::character('q'));
}

TEST(RealHost, ShellRunsAndTheScreenIsRepaintedAfterwards) {
  test::TempDir dir;
  dir.write("shell.sh", "#!/bin/sh\ntouch shell-ran\n");
  auto script = (dir.path() / "shell.sh").string();
  chmod(script.c_str(), 0755);
  const char* old = std::getenv("SHELL");
  std::string saved = old ? old : "";
  setenv("SHELL", script.c_str(), 1);

  FakeTerminalWindow window(80, 25);
  auto host = makeRealHost(on(window));
  host->screen().put(1, 1, "QZ SCREEN", 15, 1);
  host->keyWaiting();
  window.output();
  EXPECT_TRUE(host->runShell());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shell-ran"));
  EXPECT_NE(window.output().find("QZ SCREEN"), std::string::npos);  // painted anew
  EXPECT_GT(host->freeMemory(), 0);
  if (old) setenv("SHELL", saved.c_str(), 1);
  else unsetenv("SHELL");
}

// Keys typed blind: input that is not a terminal, or a terminal without a
// screen, is refused before anything is drawn.
TEST(RealHost, ATerminalNobodySeesIsRefusedWhenAsked) {
  FakeTerminalWindow window(80, 25);
  RealHostOptions dumb = on(window);
  dumb.refuseBlindTerminal = true;
  dumb.terminalType = "dumb";
  EXPECT_THROW(
      {
        try {
          makeRealHost(dumb);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "the terminal type is dumb: keys would act on a screen nobody sees");
          throw;
        }
      },
      std::runtime_error);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  RealHostOptions piped = on(window);
  piped.refuseBlindTerminal = true;
  piped.inFd = pipeFds[0];
  EXPECT_THROW(makeRealHost(piped), std::runtime_error);
  close(pipeFds[0]);
  close(pipeFds[1]);
  EXPECT_EQ(window.output(), "");
  RealHostOptions seen = on(window);
  seen.refuseBlindTerminal = true;
  EXPECT_TRUE(makeRealHost(seen));
}

[[noreturn]] void fail() { throw std::runtime_error("boom"); }

// Every way out of the program hands the terminal back as it was: the
// alternate screen left and line mode with echo restored.
TEST(RealHost, TerminalIsRestoredOnEveryWayOut) {
  struct Case {
    const char* what;
    std::function<void(Host&)> end;
    int signal;  // the signal the program dies of, 0 for an exit
    int status = 3;
  };
  // SIGTERM and SIGHUP ask the program to end: its next key wait throws
  // EndRequested and the program ends on its own (status 4 here). The same
  // signal again, before it got there, ends it at once.
  auto asked = [](int sig) {
    return [sig](Host& host) {
      raise(sig);
      EXPECT_TRUE(host.keyWaiting());
      try {
        host.readKey();
      } catch (const EndRequested&) {
        std::exit(4);
      }
    };
  };
  const Case cases[] = {
      {"SIGTERM", asked(SIGTERM), 0, 4},
      {"SIGHUP", asked(SIGHUP), 0, 4},
      {"SIGTERM twice", [](Host&) { raise(SIGTERM); raise(SIGTERM); }, SIGTERM},
      {"SIGINT", [](Host&) { raise(SIGINT); }, SIGINT},
      {"SIGSEGV", [](Host&) { raise(SIGSEGV); }, SIGSEGV},
      {"std::exit", [](Host&) { std::exit(3); }, 0},
      // noexcept: gtest would catch it otherwise; uncaught, it ends in std::terminate
      {"uncaught exception", [](Host&) noexcept { fail(); }, SIGABRT},
  };
  for (const auto& c : cases) {
    FakeTerminalWindow window(80, 25);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto host = makeRealHost(on(window, true));
      host->screen().put(1, 1, "RUNNING", 15, 0);
      host->keyWaiting();
      c.end(*host);
      _exit(0);
    }
    std::string out;
    int status = 0;
    for (;;) {
      out += window.output();
      if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    out += window.output();
    if (c.signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.what;
    }
    size_t drawn = out.find("RUNNING");
    size_t left = out.rfind("\x1b[?1049l");
    EXPECT_NE(drawn, std::string::npos) << c.what;
    EXPECT_TRUE(left != std::string::npos && left > drawn) << c.what;
    termios t{};
    ASSERT_EQ(tcgetattr(window.slave(), &t), 0);
    EXPECT_TRUE((t.c_lflag & ICANON) && (t.c_lflag & ECHO)) << c.what;
  }
}

}  // namespace
}  // namespace qz
