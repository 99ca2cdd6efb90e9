#include "platform/real_host.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <stdexcept>

#include "platform/cell_renderer.h"
#include "platform/command_shell.h"
#include "platform/key_decoder.h"
#include "platform/machine_info.h"
#include "platform/monotonic_clock.h"
#include "platform/printer_port.h"
#include "platform/serial_port.h"
#include "platform/terminal.h"
#include "platform/tone_device.h"

namespace qz {

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Terminal::Options terminalOptions(const RealHostOptions& o) {
  Terminal::Options t;
  t.inFd = o.inFd;
  t.outFd = o.outFd;
  t.type = o.terminalType;
  t.handleSignals = o.handleSignals;
  return t;
}

class RealHost : public Host {
 public:
  explicit RealHost(const RealHostOptions& options)
      : handleSignals_(options.handleSignals),
        terminal_(terminalOptions(options)),
        renderer_(terminal_),
        tone_(makeToneDevice(options.sound, options.inFd)) {}

  ~RealHost() override { tone_->stop(); }

  bool keyWaiting() override {
    if (endRequested()) return true;
    service(keyReady() ? 0 : 1);
    return keyReady() || endRequested();
  }

  // Sleeps in poll() until a key, the next second (for the tick) or the end
  // of the wait: an idle logger wakes a few times a second, not a thousand.
  bool waitForKey(double seconds) override {
    const double end = steadySeconds() + std::clamp(seconds, 0.0, 86400.0);
    for (;;) {
      if (keyReady() || endRequested()) return true;
      const double left = end - steadySeconds();
      if (left <= 0) break;
      int ms = static_cast<int>(std::ceil(left * 1000));
      if (decoder_.pending()) ms = std::min(ms, 5);  // the rest of an escape sequence
      service(waitUntilNextSecond(ms));
    }
    service(0);
    return keyReady() || endRequested();
  }

  Key readKey() override {
    while (!keyReady() && !endRequested())
      service(waitUntilNextSecond(decoder_.pending() ? 5 : 1000));
    // What was typed before the end was asked for still counts; then the finishing keys.
    if (!keyReady()) return finishingKey();
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

  bool capsLock() override { return consoleCapsLock(terminal_.inFd()); }

  bool abortKeyTyped() override {
    service(0);
    return std::any_of(keys_.begin(), keys_.end(),
                       [](const Key& k) { return k.ch == chr::Esc || k.ch == chr::ctrl('c'); });
  }

  void flushKeys() override {
    service(0);
    keys_.clear();
  }

  double timeOfDay() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
  }

  Date date() override {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
  }

  void pause(double seconds) override {
    if (!(seconds > 0)) {
      service(0);
      return;
    }
    double end = steadySeconds() + std::min(seconds, 86400.0);
    for (;;) {
      double left = end - steadySeconds();
      if (left <= 0) break;
      // Keys typed meanwhile are kept for later, as the keyboard buffer did.
      service(waitUntilNextSecond(static_cast<int>(std::ceil(left * 1000))));
    }
    service(0);
  }

  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  void nap(double seconds) override {
    service(std::clamp(static_cast<int>(std::ceil(seconds * 1000)), 0, 1000));
  }

  ToneDevice& tone() override { return *tone_; }

  std::unique_ptr<SerialLine> openSerial(const std::string& device, const LineSettings& settings,
                                         OpenFailure& failure) override {
    return openSerialPort(device, settings, failure);
  }

  // The terminal and the line in one wait: a key ends it at once.
  LineWait waitLineOrKey(SerialLine& line, double seconds) override {
    const double end = steadySeconds() + std::min(std::max(seconds, 0.0), 60.0);
    for (;;) {
      // Typed input not yet read counts too: a key wins over a reply already there.
      pollfd typed{terminal_.inFd(), POLLIN, 0};
      if (::poll(&typed, 1, 0) > 0) takeInput(0);
      if (!keys_.empty() || decoder_.pending() || endRequested()) return LineWait::Key;
      if (line.available() > 0) return LineWait::Bytes;
      if (!line.connected()) return LineWait::Quiet;
      const double left = end - steadySeconds();
      if (left <= 0) return LineWait::Quiet;
      renderer_.render(screen());
      const int fd = line.waitHandle();
      int ms = static_cast<int>(std::ceil(left * 1000));
      if (fd < 0) ms = std::min(ms, 2);  // a line that cannot be waited on is polled
      pollfd fds[2] = {{terminal_.inFd(), POLLIN, 0}, {fd, POLLIN, 0}};
      if (::poll(fds, fd >= 0 ? 2 : 1, ms) < 0 && errno != EINTR) return LineWait::Quiet;
    }
  }

  std::unique_ptr<Printer> openPrinter(const std::string& device) override {
    return openPrinterPort(device);
  }

  bool runShell() override {
    tone_->stop();
    terminal_.suspend();
    bool started = runProgram(commandInterpreterPath());
    terminal_.resume();
    renderer_.invalidate();
    renderer_.render(screen());
    return started;
  }

  long long freeMemory() override {
    long long bytes = availableMemory();
    return bytes >= 0 ? bytes : 256LL << 20;  // unknown: do not claim a shortage
  }

 private:
  // At most maxMs, and never past the next second, so the tick stays on time.
  int waitUntilNextSecond(int maxMs) {
    double now = timeOfDay();
    int toSecond = static_cast<int>((std::floor(now) + 1 - now) * 1000) + 1;
    return std::clamp(std::min(maxMs, toSecond), 0, 1000);
  }

  // One poll: the tick, the screen, then input for at most waitMs.
  // Keys typed while the terminal is too small to show the screen are held
  // until it is shown again: the operator never acts on a screen not seen.
  bool keyReady() const { return !keys_.empty() && !renderer_.showsTooSmall(); }

  void service(int waitMs) {
    const double before = steadySeconds();
    const size_t keysBefore = keys_.size();
    tickIfDue(timeOfDay());
    // The tick may have waited on the radio, a wait a key ends and leaves
    // unread: with a key come meanwhile there is no more waiting, and
    // otherwise the wait worked out before the tick is shorter by the time
    // the tick took. Keys typed ahead before it do not end a pause or a nap,
    // which would then spin until its end.
    if ((keyReady() && keys_.size() > keysBefore) || endRequested()) waitMs = 0;
    waitMs = std::max(0, waitMs - static_cast<int>((steadySeconds() - before) * 1000));
    if (decoder_.pending()) waitMs = std::min(waitMs, 5);  // the rest of an escape sequence
    renderer_.render(screen());
    if (!watches().empty()) waitMs = waitWatched(waitMs);
    takeInput(waitMs);
  }

  // Sleeps on the terminal and the watched descriptors together; the handlers
  // of those readable run. The terminal is then read without waiting: the
  // wait is over (a key or a handler ended it).
  int waitWatched(int waitMs) {
    std::vector<pollfd> fds{{terminal_.inFd(), POLLIN, 0}};
    for (const Watch& w : watches()) fds.push_back({w.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), waitMs) <= 0) return 0;
    std::vector<short> revents;
    for (size_t i = 1; i < fds.size(); ++i) revents.push_back(fds[i].revents);
    runReadyWatches(revents);
    renderer_.render(screen());
    return 0;
  }

  // Terminal input of at most waitMs, decoded into keys.
  void takeInput(int waitMs) {
    std::string bytes = terminal_.read(waitMs);
    double now = steadySeconds();
    decoder_.feed(bytes, now);
    while (auto key = decoder_.next(now)) keys_.push_back(*key);
    if (endSignalled()) requestEnd();
    if (terminal_.hungUp() && !keyReady() && !decoder_.pending()) hangUp();
  }

  // The terminal has gone: the program ends as on a hang-up, finishing first.
  void hangUp() {
    if (!handleSignals_) throw std::runtime_error("The terminal has gone away.");
    requestEnd();
  }

  bool handleSignals_;
  Terminal terminal_;
  CellRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::unique_ptr<ToneDevice> tone_;
};

}  // namespace

std::unique_ptr<Host> makeRealHost(const RealHostOptions& options) {
  if (options.refuseBlindTerminal) {
    if (!isatty(options.inFd))
      throw std::runtime_error(
          "standard input is not a terminal: keys would act on a screen nobody sees");
    const char* env = std::getenv("TERM");
    const std::string type = !options.terminalType.empty() ? options.terminalType : env ? env : "";
    if (type == "dumb")
      throw std::runtime_error("the terminal type is dumb: keys would act on a screen nobody sees");
  }
  return std::make_unique<RealHost>(options);
}

}  // namespace qz
