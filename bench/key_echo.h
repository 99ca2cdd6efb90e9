#pragma once
// The echo of a key typed into the logger's empty callsign field, as the
// operator sees it: the real qziota on a pseudo-terminal of 80 x 25, a
// terminal emulator (libvterm) fed everything the logger sends, and the time
// from the key's byte entering the terminal to its letter showing in the
// field. Keys come at random moments of the logger's second, so they land in
// whatever the logger is doing then (the clock, a radio's poll, a server's
// traffic).
//
// A setup (a radio, a server the logger talks to) writes its files into the
// contest's folder and starts what it needs; each setup is measured beside a
// baseline of the same run, the logger without it:
//
//   bench::KeyEchoSetup radio{"KeyEcho_SlowRadio", [](const fs::path& folder) {
//     ... write QZCONFIG.TXT and a radio file, start the radio ...
//     return std::shared_ptr<void>(...);  // kept for the measurement's life
//   }};
//   int main(int argc, char** argv) {
//     bench::registerKeyEcho(bench::noSetup("KeyEcho_NoRadio"));
//     bench::registerKeyEcho(radio);
//     return bench::runKeyEcho(argc, argv, "KeyEcho_NoRadio");
//   }
//
// Each benchmark reports the mean echo and the counters p50_ms, p90_ms,
// p99_ms, max_ms and lost (keys whose echo never came); the end of the run
// prints every setup's p99 beside the baseline's. QZ_KEY_ECHO_SAMPLES sets
// the keys typed per setup (default 100, about two minutes each).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

using EchoClock = std::chrono::steady_clock;

// The logger built beside the benchmarks.
inline std::string qziotaBinary() { return std::string(QZ_BUILD_DIR) + "/qziota"; }

// A fresh folder under the temporary directory, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qz-echo-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A socket bound to a free port of the loopback interface, listening when
// asked; port is 0 when that failed.
inline int loopbackSocket(bool listening, int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      (!listening || listen(fd, 4) == 0) &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  return fd;
}

// A port on the loopback interface that nobody listened on a moment ago.
inline int freeLoopbackPort() {
  int port = 0;
  close(loopbackSocket(false, port));
  return port;
}

// True once something accepts connections on the loopback port.
inline bool acceptsOn(int port, double seconds) {
  const auto end = EchoClock::now() + std::chrono::duration<double>(seconds);
  do {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (EchoClock::now() < end);
  return false;
}

// A program a setup runs beside the logger (a radio server, a message
// server), its output dropped; stopped by its own number when it goes.
class ChildProgram {
 public:
  explicit ChildProgram(const std::vector<std::string>& argv) {
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~ChildProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// The real logger on a pseudo-terminal, its screen as a terminal shows it.
class LoggerOnPty {
 public:
  LoggerOnPty(const std::filesystem::path& folder, const std::string& contest) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      const std::string binary = qziotaBinary();
      execl(binary.c_str(), binary.c_str(), contest.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    vt_ = vterm_new(25, 80);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &LoggerOnPty::answerTerminalQuery, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~LoggerOnPty() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // It tidies the terminal up as it ends: read on so it never blocks writing.
      const auto end = EchoClock::now() + std::chrono::seconds(5);
      int status = 0;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (EchoClock::now() > end) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        pump(20);
      }
    }
    if (master_ >= 0) close(master_);
    if (vt_) vterm_free(vt_);
  }
  LoggerOnPty(const LoggerOnPty&) = delete;
  LoggerOnPty& operator=(const LoggerOnPty&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // The keys' bytes into the terminal, as a keyboard gives them.
  void type(const std::string& bytes) {
    if (master_ >= 0 && write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  // Reads what the logger sends for at most waitMs; false when nothing came.
  bool pump(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    char buf[8192];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    return true;
  }

  // The character at (row, column), counted from 1; '#' beyond ASCII.
  char at(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    const uint32_t ch = cell.chars[0];
    return ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '#';
  }
  std::string text(int row, int col, int width) const {
    std::string t;
    for (int c = col; c < col + width && c <= 80; ++c) t += at(row, c);
    return t;
  }
  std::string screenText() const {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += text(r, 1, 80) + "\n";
    return all;
  }
  bool shows(const std::string& wanted) const {
    return screenText().find(wanted) != std::string::npos;
  }

  // Reads on until the screen passes the test or the time is up.
  bool waitUntil(const std::function<bool()>& test, double seconds) {
    const auto end = EchoClock::now() + std::chrono::duration<double>(seconds);
    while (!test()) {
      if (EchoClock::now() > end) return false;
      pump(20);
    }
    return true;
  }

 private:
  // What the emulator answers to a query of the program goes back to it.
  static void answerTerminalQuery(const char* bytes, size_t len, void* self) {
    auto* me = static_cast<LoggerOnPty*>(self);
    if (write(me->master_, bytes, len) < 0) return;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

// A start-up question, known by text on the screen, and the keys that answer it.
struct StartAnswer {
  std::string shows;
  std::string keys;
};

// A new contest of one operator on 20 m CW, own island EU005, reports fixed,
// real-time logging; every other question (ports, the radio) answered with
// the preset of QZCONFIG.TXT.
inline std::vector<StartAnswer> newContestAnswers() {
  return {{"Press any key", " "},
          {"IOTA and DXCC data loaded", "g4xyz\rEcho Test\r\r\r\r\r\rcw\reu5\rs\r"},
          {"Finished ?", "\r"},
          {"Metres or MHz", "20\r"},
          {"CW Port COM", "\r"},
          {"Rig Control Port", "\r"},
          {"CW Keyer 1,2,3,4 ?", "\r"},
          {"Radio Name (.QZ file)", "\r"},
          {"RS(T) always 59(9) ?", "\r"},
          {"Real-Time logging ?", "\r"}};
}

// The logging screen is up: the entry line offers QSO 1.
inline bool atLoggingScreen(const LoggerOnPty& logger) { return logger.text(23, 12, 4) == " 001"; }

// Answers each question once as it shows, in whatever order, until the
// logging screen is up; false (with the screen in failedAt) when it never came.
inline bool startUp(LoggerOnPty& logger, const std::vector<StartAnswer>& answers,
                    std::string& failedAt) {
  std::vector<bool> answered(answers.size(), false);
  const auto end = EchoClock::now() + std::chrono::seconds(60);
  while (!atLoggingScreen(logger)) {
    if (EchoClock::now() > end) {
      failedAt = logger.screenText();
      return false;
    }
    logger.pump(50);
    const std::string screen = logger.screenText();
    for (size_t i = 0; i < answers.size(); ++i)
      if (!answered[i] && screen.find(answers[i].shows) != std::string::npos) {
        answered[i] = true;
        logger.type(answers[i].keys);
      }
  }
  return true;
}

// What is measured: a name (the benchmark's), what the setup prepares in
// the contest's folder (its return value lives as long as the measurement;
// it throws std::runtime_error when it cannot), and questions of its own at
// start-up.
struct KeyEchoSetup {
  std::string name;
  std::function<std::shared_ptr<void>(const std::filesystem::path& folder)> prepare;
  std::vector<StartAnswer> extraAnswers;
};

// The logger with nothing beside it: the baseline.
inline KeyEchoSetup noSetup(std::string name) {
  return {
      std::move(name), [](const std::filesystem::path&) { return std::shared_ptr<void>(); }, {}};
}

constexpr int kCallRow = 23, kCallCol = 18;
constexpr double kEchoTimeout = 3;

// One key into the empty callsign field: seconds until its letter shows
// there (kEchoTimeout when it never did); then the field is emptied again.
inline double keyEcho(LoggerOnPty& logger) {
  const auto typed = EchoClock::now();
  logger.type("q");
  const bool shown =
      logger.waitUntil([&] { return logger.at(kCallRow, kCallCol) == 'Q'; }, kEchoTimeout);
  const double echo =
      shown ? std::chrono::duration<double>(EchoClock::now() - typed).count() : kEchoTimeout;
  logger.type("\x7f");
  logger.waitUntil([&] { return logger.at(kCallRow, kCallCol) != 'Q'; }, kEchoTimeout);
  return echo;
}

inline int samplesPerSetup() {
  const char* env = std::getenv("QZ_KEY_ECHO_SAMPLES");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 100;
}

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// The benchmark of one setup: the logger started on a new contest in a
// fresh folder, a few seconds to settle (the radio's band followed), then
// one key per iteration at a random moment.
inline void measureKeyEcho(benchmark::State& state, const KeyEchoSetup& setup) {
  ScratchFolder folder;
  std::shared_ptr<void> running;
  try {
    running = setup.prepare(folder.path());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  LoggerOnPty logger(folder.path(), "ECHO");
  std::vector<StartAnswer> answers = setup.extraAnswers;
  for (const StartAnswer& a : newContestAnswers()) answers.push_back(a);
  std::string failedAt;
  if (!logger.started() || !startUp(logger, answers, failedAt)) {
    state.SkipWithError(("the logging screen never came:\n" + failedAt).c_str());
    return;
  }
  logger.waitUntil([] { return false; }, 3);

  std::mt19937 random(19);
  // Past the field's return on its idle time-out (half a second after the
  // last key), so the logger's periodic work goes on between the keys.
  std::uniform_real_distribution<double> pause(0.7, 1.7);
  std::vector<double> echoes;
  int lost = 0;
  for (auto _ : state) {
    logger.waitUntil([] { return false; }, pause(random));
    const double echo = keyEcho(logger);
    if (echo >= kEchoTimeout) ++lost;
    echoes.push_back(echo);
    state.SetIterationTime(echo);
  }
  state.counters["p50_ms"] = percentile(echoes, 0.50) * 1e3;
  state.counters["p90_ms"] = percentile(echoes, 0.90) * 1e3;
  state.counters["p99_ms"] = percentile(echoes, 0.99) * 1e3;
  state.counters["max_ms"] = percentile(echoes, 1.0) * 1e3;
  state.counters["lost"] = lost;
}

inline void registerKeyEcho(const KeyEchoSetup& setup, int samples = samplesPerSetup()) {
  benchmark::RegisterBenchmark(setup.name.c_str(),
                               [setup](benchmark::State& state) { measureKeyEcho(state, setup); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(samples);
}

// The console report, then each setup's p99 beside the baseline's.
class KeyEchoReporter : public benchmark::ConsoleReporter {
 public:
  explicit KeyEchoReporter(std::string baseline) : baseline_(std::move(baseline)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const auto p99 = run.counters.find("p99_ms");
      const auto max = run.counters.find("max_ms");
      if (p99 != run.counters.end() && max != run.counters.end())
        figures_.emplace_back(run.run_name.function_name,
                              std::make_pair(p99->second.value, max->second.value));
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto base = std::find_if(figures_.begin(), figures_.end(),
                                   [&](const auto& f) { return f.first == baseline_; });
    if (base == figures_.end()) return;
    std::ostream& out = GetOutputStream();
    for (const auto& [name, figure] : figures_) {
      if (name == baseline_) continue;
      char line[256];
      std::snprintf(line, sizeof line,
                    "key echo %s: p99 %.2f ms (max %.2f ms) beside %s p99 %.2f ms (max %.2f ms), "
                    "%+.2f ms at p99\n",
                    name.c_str(), figure.first, figure.second, baseline_.c_str(),
                    base->second.first, base->second.second, figure.first - base->second.first);
      out << line;
    }
  }

 private:
  std::string baseline_;
  std::vector<std::pair<std::string, std::pair<double, double>>> figures_;
};

// Runs the registered setups (the command line may choose among them) and
// prints them beside the baseline.
inline int runKeyEcho(int argc, char** argv, const std::string& baseline) {
  benchmark::Initialize(&argc, argv);
  KeyEchoReporter reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
