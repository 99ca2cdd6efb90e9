// The real logger in a real xterm on a virtual X display, typed at with real
// key events: the station form, the setup answers, one QSO with Shift-Tab in
// the exchange, F4 and a key, then Alt-X and Enter. Alt-X reaches the logger
// only while xterm's meta-sends-escape mode is on, so this also shows that the
// logger switches it on. The screen is read through xterm's own screen dump.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/contest_file.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// A child process, killed and reaped when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& dir, int outFd = -1,
        const std::string& display = "") {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(outFd >= 0 ? outFd : null, 1);
    ::dup2(null, 2);
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(20ms);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return pid_ > 0; }
  bool alive() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Xvfb on a display number it picks itself.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp"},
        dir, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

class LoggerInXterm {
 public:
  LoggerInXterm(const fs::path& dir, const std::string& display) : dir_(dir), display_(display) {
    const std::string logger = std::string("\"") + QZ_QZIOTA_BINARY + "\" DEMO; echo $? > rc";
    xterm_ = std::make_unique<Child>(
        std::vector<std::string>{
            "xterm", "-geometry", "80x25", "-xrm", "XTerm*printFileImmediate: " + dumpPrefix(),
            "-xrm", "XTerm*VT100.translations: #override Ctrl Shift <Key>F12: print-immediate()",
            "-e", "sh", "-c", logger},
        dir, -1, display);
    // A loaded machine can take a while to bring the window up.
    for (int i = 0; i < 300 && window_.empty() && xterm_->alive(); ++i) {
      window_ = xdotool("search --onlyvisible --class xterm");
      if (window_.empty()) std::this_thread::sleep_for(200ms);
    }
    if (auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
    if (!window_.empty()) xdotool("windowfocus --sync " + window_);
  }
  bool started() const { return !window_.empty(); }
  bool alive() { return xterm_->alive(); }

  // Real key events through the X server, as xdotool names the keys.
  void key(const std::string& keys) { xdotool("key --delay 30 " + keys); }
  void type(const std::string& text) { xdotool("type --delay 30 " + text); }

  // The screen as xterm dumps it.
  std::string screen() {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("screen")) fs::remove(e.path());
    // Focus again first: a window that was not yet viewable at the start
    // took no focus, and its keys went nowhere.
    xdotool("windowfocus --sync " + window_);
    key("ctrl+shift+F12");
    for (int i = 0; i < 50; ++i) {
      for (const auto& e : fs::directory_iterator(dir_)) {
        if (!e.path().filename().string().starts_with("screen")) continue;
        std::this_thread::sleep_for(50ms);  // let xterm finish writing it
        std::ifstream in(e.path());
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }
  bool waitFor(const std::string& text, std::string& last, double seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      last = screen();
      if (last.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

 private:
  std::string dumpPrefix() const { return (dir_ / "screen").string(); }
  std::string xdotool(const std::string& args) {
    std::string command = "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[256];
      while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  }

  fs::path dir_;
  std::string display_;
  std::unique_ptr<Child> xterm_;
  std::string window_;
};

TEST(QziotaInXterm, LogsOneQsoWithRealKeyEventsAndEndsWithAltX) {
  for (const char* program : {"Xvfb", "xterm", "xdotool"})
    if (!onPath(program))
      GTEST_SKIP() << program << " is not installed: no real-terminal smoke test here";
  test::TempDir dir;
  for (const char* name : {"DEMO.ALL", "QZCONFIG.TXT"})
    fs::copy_file(test::dataDir() / "demo" / name, dir.path() / name);
  const std::string before = dir.read("DEMO.ALL");
  const size_t records = before.size() / kRecordBytes;

  VirtualDisplay display(dir.path());
  if (display.name().empty()) GTEST_SKIP() << "no X server could be started here";
  LoggerInXterm xterm(dir.path(), display.name());
  ASSERT_TRUE(xterm.started()) << "no xterm window came up";

  std::string screen;
  ASSERT_TRUE(xterm.waitFor("Press TAB to finish", screen)) << screen;
  xterm.key("Tab");
  ASSERT_TRUE(xterm.waitFor("Finished ?", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("Metres or MHz", screen)) << screen;
  xterm.type("20");
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("MODE", screen)) << screen;
  xterm.type("cw");
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("CW Port COM0,1,2,3,4 ?", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("Rig Control Port COM0,1,2,3,4 ?", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("CW Keyer 1,2,3,4 ?", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("RS(T) always 59(9) ?", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("Real-Time logging ?", screen)) << screen;
  xterm.key("Return");
  const std::string next = std::to_string(records - 11);  // the demo's next QSO number
  ASSERT_TRUE(xterm.waitFor(" 0" + next, screen)) << screen;

  // Call, serial 12, Tab to the island, its number after the preset
  // continent, Shift-Tab back to the serial, and Enter there logs the QSO,
  // whose fields are all complete.
  xterm.type("gd4xyz");
  xterm.key("Return");
  xterm.type("12");
  xterm.key("Tab");
  xterm.type("4");
  xterm.key("shift+Tab Return");
  ASSERT_TRUE(xterm.waitFor(" 0" + std::to_string(records - 10), screen)) << screen;
  ASSERT_TRUE(xterm.waitFor("GD4XYZ", screen)) << screen;

  xterm.key("F4");
  ASSERT_TRUE(xterm.waitFor("any other key to continue", screen)) << screen;
  xterm.key("space");
  ASSERT_TRUE(xterm.waitFor("GD4XYZ", screen)) << screen;
  EXPECT_EQ(screen.find("any other key to continue"), std::string::npos) << screen;

  xterm.key("alt+x");
  ASSERT_TRUE(xterm.waitFor("QUIT", screen)) << screen;
  xterm.key("Return");
  ASSERT_TRUE(xterm.waitFor("Press any key to continue", screen)) << screen;
  xterm.key("space");
  for (int i = 0; i < 100 && !fs::exists(dir.path() / "rc"); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(dir.read("rc"), "0\n");

  const std::string after = dir.read("DEMO.ALL");
  ASSERT_EQ(after.size(), before.size() + kRecordBytes);
  EXPECT_EQ(after.substr(kRecordBytes, before.size() - kRecordBytes),
            before.substr(kRecordBytes));  // the earlier lines stay, the header is rewritten
  const std::string record = after.substr(before.size(), kRecordLength);
  EXPECT_EQ(record.substr(0, 14), "03GD4XYZ      ") << record;
  EXPECT_EQ(record.substr(26, 15), "5995990012EU004") << record;
  EXPECT_EQ(after.substr(before.size() + kRecordLength, 2), "\r\n");
}

}  // namespace
}  // namespace qz
