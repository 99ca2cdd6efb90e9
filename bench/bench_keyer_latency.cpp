// From the key that starts a message to the first mark (the DTR line, or
// cwdaemon's sound as a sound card would take it) or the first byte on the
// wire (WinKeyer, the Hamlib radio server), and from Esc to the keyer
// stopping: each keyer on the real clock against its real peer or emulator.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "platform/monotonic_clock.h"
#include "platform/serial_port.h"
#include "station/cwdaemon_keyer.h"
#include "station/hamlib_keyer.h"
#include "station/keyer.h"
#include "station/voice_keyer.h"
#include "station/winkeyer.h"
#include "support/cwdaemon_capture.h"
#include "support/winkeyer_emulator.h"

namespace {

using qz::monotonicNow;

// A line that notes when each cwdaemon abort request (Esc 4) is handed to it.
class TimedRequests : public qz::SerialLine {
 public:
  TimedRequests(std::unique_ptr<qz::SerialLine> line, std::vector<double>& aborts)
      : line_(std::move(line)), aborts_(aborts) {}
  bool write(const std::string& bytes) override {
    if (bytes ==
        "\x1b"
        "4")
      aborts_.push_back(monotonicNow());
    return line_->write(bytes);
  }
  int available() override { return line_->available(); }
  std::string read(int max) override { return line_->read(max); }
  void setDtr(bool on) override { line_->setDtr(on); }
  void setRts(bool on) override { line_->setRts(on); }
  int waitHandle() const override { return line_->waitHandle(); }
  bool connected() override { return line_->connected(); }
  bool ready() override { return line_->ready(); }
  bool modemControl() override { return line_->modemControl(); }

 private:
  std::unique_ptr<qz::SerialLine> line_;
  std::vector<double>& aborts_;
};

// Real lines and sockets; Esc typed at a moment of the clock.
class LatencyHost : public bench::BenchHost {
 public:
  bool abortKeyTyped() override { return escAt > 0 && monotonicNow() >= escAt; }
  std::unique_ptr<qz::SerialLine> openSerial(const std::string& device,
                                             const qz::LineSettings& settings,
                                             qz::OpenFailure& failure) override {
    if (line) return std::move(line);
    return qz::openSerialPort(device, settings, failure);
  }
  // The daemon's socket, with the moment each abort request leaves.
  std::unique_ptr<qz::SerialLine> openUdp(const std::string& host, int port,
                                          qz::OpenFailure& failure) override {
    auto udp = qz::Host::openUdp(host, port, failure);
    if (!udp) return nullptr;
    return std::make_unique<TimedRequests>(std::move(udp), abortSent);
  }
  // As on the terminal, a key typed during a nap ends it.
  void nap(double seconds) override {
    const double now = monotonicSeconds();
    waitUntil(escAt > now ? std::min(now + seconds, escAt) : now + seconds);
  }
  double escAt = -1;
  std::vector<double> abortSent;
  std::unique_ptr<qz::SerialLine> line;  // handed out once (the DTR keyer's recording line)
};

class DtrLine : public qz::SerialLine {
 public:
  explicit DtrLine(std::vector<std::pair<bool, double>>& changes) : changes_(changes) {}
  bool write(const std::string&) override { return true; }
  int available() override { return 0; }
  std::string read(int) override { return {}; }
  void setDtr(bool on) override { changes_.emplace_back(on, monotonicNow()); }
  void setRts(bool) override {}

 private:
  std::vector<std::pair<bool, double>>& changes_;
};

// A radio server that answers every command and notes when each arrived.
class RadioServer {
 public:
  RadioServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(listen_, 1);
    thread_ = std::thread([this] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      std::string line;
      char c;
      while (!quit_ && ::read(fd, &c, 1) == 1) {
        if (line.empty()) {
          std::lock_guard<std::mutex> lock(mutex_);
          starts.push_back({c, monotonicNow()});
        }
        if (c != '\n') {
          line += c;
          continue;
        }
        line.clear();
        if (::write(fd, "RPRT 0\n", 7) != 7) break;
      }
      ::close(fd);
    });
  }
  ~RadioServer() {
    quit_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    thread_.detach();  // it ends with the keyer's connection
  }
  double firstOf(char command, double after) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto [c, at] : starts)
      if (c == command && at >= after) return at;
    return -1;
  }
  int port = 0;
  std::vector<std::pair<char, double>> starts;  // the first byte of each command

 private:
  int listen_ = -1;
  std::mutex mutex_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

struct Figures {
  std::vector<double> start, stop;
  // For cwdaemon, the abort split in two: Esc to the request leaving (ours),
  // and the request to the daemon's sound ending (the daemon and its sound device).
  std::vector<double> request, daemon;
  void report(benchmark::State& state) {
    auto ms = [](std::vector<double>& v, double q) {
      if (v.empty()) return -1.0;
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))] * 1e3;
    };
    state.counters["start_p50_ms"] = ms(start, 0.5);
    state.counters["start_max_ms"] = ms(start, 1.0);
    state.counters["abort_p50_ms"] = ms(stop, 0.5);
    state.counters["abort_max_ms"] = ms(stop, 1.0);
    if (request.empty()) return;
    state.counters["request_p50_ms"] = ms(request, 0.5);
    state.counters["request_max_ms"] = ms(request, 1.0);
    state.counters["daemon_p50_ms"] = ms(daemon, 0.5);
    state.counters["daemon_max_ms"] = ms(daemon, 1.0);
  }
};

qz::Configuration settings() {
  qz::Configuration c;
  c.speed = 40;
  c.keyCal = 100;
  c.messages[0] = "TEST";
  c.messages[1] = "PARIS PARIS PARIS PARIS";
  return c;
}

void BM_DtrKeyer(benchmark::State& state) {
  Figures f;
  for (auto _ : state) {
    LatencyHost host;
    std::vector<std::pair<bool, double>> changes;
    host.line = std::make_unique<DtrLine>(changes);
    qz::Configuration c = settings();
    c.cwPort = 1;
    c.devices.com[0] = "/dev/ttyBENCH";
    qz::Keyer keyer(host, c);
    double t0 = monotonicNow();
    keyer.SendMessage(qz::kSendKeyBase, {});
    for (auto [on, at] : changes)
      if (on) {
        f.start.push_back(at - t0);
        break;
      }
    changes.clear();
    host.escAt = monotonicNow() + 0.2;
    keyer.SendMessage(qz::kSendKeyBase + 1, {});
    for (auto [on, at] : changes)
      if (!on && at >= host.escAt) {
        f.stop.push_back(at - host.escAt);
        break;
      }
  }
  f.report(state);
}
BENCHMARK(BM_DtrKeyer)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CwDaemonKeyer(benchmark::State& state) {
  qz::test::CwDaemonCapture daemon;
  if (!daemon.running()) {
    state.SkipWithError(daemon.why().c_str());
    return;
  }
  Figures f;
  LatencyHost host;
  qz::Configuration c = settings();
  qz::Keyer keyer(host, c, std::make_unique<qz::CwDaemonKeyer>(host, daemon.server()));
  keyer.SendMessage(qz::kSendKeyBase, {});  // the first contact sets speed and tone
  for (auto _ : state) {
    daemon.waitForQuiet(0.2);
    const size_t from = daemon.samples().size();
    const double t0 = monotonicNow();
    host.escAt = t0 + 0.3;
    keyer.SendMessage(qz::kSendKeyBase + 1, {});
    daemon.waitForQuiet(0.2);
    const std::vector<std::int16_t> s = daemon.samples();
    size_t first = 0, last = 0;
    for (size_t i = from; i < s.size(); ++i)
      if (std::abs(s[i]) > 1500) {
        if (first == 0) first = i;
        last = i;
      }
    if (first == 0) continue;
    f.start.push_back(daemon.sampleTime(first) - t0);
    // The sound heard after Esc, less what already waited in the capture's
    // pipe at that moment: what the daemon still played.
    size_t atEsc = first;
    while (atEsc < last && daemon.sampleTime(atEsc) < host.escAt) atEsc += 64;
    const double ended = daemon.sampleTime(last) - daemon.queuedAt(atEsc);
    f.stop.push_back(std::max(0.0, ended - host.escAt));
    if (!host.abortSent.empty() && host.abortSent.back() >= host.escAt) {
      f.request.push_back(host.abortSent.back() - host.escAt);
      f.daemon.push_back(std::max(0.0, ended - host.abortSent.back()));
    }
    host.escAt = -1;
  }
  f.report(state);
}
BENCHMARK(BM_CwDaemonKeyer)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_WinKeyer(benchmark::State& state) {
  Figures f;
  for (auto _ : state) {
    qz::test::WinKeyerEmulator emulator(23, 128, 1.0);
    LatencyHost host;
    qz::Configuration c = settings();
    auto device = std::make_unique<qz::WinKeyer>(host, emulator.device());
    device->problem();  // host open, as the first message of a run does it
    qz::Keyer keyer(host, c, std::move(device));
    const double t0 = monotonicNow();
    host.escAt = t0 + 0.3;
    keyer.SendMessage(qz::kSendKeyBase + 1, {});
    if (emulator.firstTextTime() > 0) f.start.push_back(emulator.firstTextTime() - t0);
    for (int i = 0; i < 100 && emulator.clearTime() < 0; ++i)
      qz::sleepUntilMonotonic(monotonicNow() + 0.001);
    if (emulator.clearTime() > 0) f.stop.push_back(emulator.clearTime() - host.escAt);
  }
  f.report(state);
}
BENCHMARK(BM_WinKeyer)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HamlibKeyer(benchmark::State& state) {
  RadioServer server;
  Figures f;
  LatencyHost host;
  qz::Configuration c = settings();
  qz::Keyer keyer(host, c, std::make_unique<qz::HamlibKeyer>(host, "127.0.0.1", server.port));
  keyer.SendMessage(qz::kSendKeyBase, {});  // the connection and the speed
  for (auto _ : state) {
    const double t0 = monotonicNow();
    host.escAt = t0 + 0.3;
    keyer.SendMessage(qz::kSendKeyBase + 1, {});
    qz::sleepUntilMonotonic(monotonicNow() + 0.01);
    const double first = server.firstOf('b', t0), stop = server.firstOf('\\', host.escAt);
    if (first > 0) f.start.push_back(first - t0);
    if (stop > 0) f.stop.push_back(stop - host.escAt);
    host.escAt = -1;
  }
  f.report(state);
}
BENCHMARK(BM_HamlibKeyer)->Iterations(10)->Unit(benchmark::kMillisecond);

// The sound card as ALSA's file plugin writing into a FIFO, read as it comes:
// each block read keeps its moment.
class SoundOutput {
 public:
  SoundOutput() {
    char pattern[] = "/tmp/qz-voice-bench-XXXXXX";
    dir_ = ::mkdtemp(pattern) ? pattern : "";
    const std::string fifo = dir_ + "/played";
    ::mkfifo(fifo.c_str(), 0600);
    std::ofstream(dir_ + "/asound.conf")
        << "pcm.!default {\n  type file\n  slave.pcm \"quiet\"\n  file \"" << fifo
        << "\"\n  format \"raw\"\n}\npcm.quiet { type null }\n";
    ::setenv("ALSA_CONFIG_PATH", (dir_ + "/asound.conf").c_str(), 1);
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!quit_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0 || ::read(fd_, buffer, sizeof buffer) <= 0) {
          usleep(200);
          continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back(monotonicNow());
      }
    });
  }
  ~SoundOutput() {
    quit_ = true;
    reader_.join();
    ::close(fd_);
    ::unsetenv("ALSA_CONFIG_PATH");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& folder() const { return dir_; }
  // The first and last block read at or after the moment; negative when none.
  double firstAfter(double t) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (double b : blocks_)
      if (b >= t) return b;
    return -1;
  }
  double last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.empty() ? -1 : blocks_.back();
  }

 private:
  std::string dir_;
  int fd_ = -1;
  std::thread reader_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<double> blocks_;
};

void BM_VoiceKeyer(benchmark::State& state) {
  SoundOutput output;
  LatencyHost host;
  qz::VoiceKeyer voice(host, output.folder(), [](bool) { return true; });
  qz::SoundClip clip{16000, 1, {}};
  for (int i = 0; i < 16000; ++i)
    clip.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.2)));
  std::string error;
  if (!qz::WriteWav(voice.path(2), clip, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Figures f;
  for (auto _ : state) {
    const double t0 = monotonicNow();
    host.escAt = t0 + 0.3;
    voice.Play(2);  // F2.WAV read, the device opened, played until Esc
    qz::sleepUntilMonotonic(monotonicNow() + 0.05);
    const double first = output.firstAfter(t0), last = output.last();
    if (first > 0) f.start.push_back(first - t0);
    if (last > host.escAt) f.stop.push_back(last - host.escAt);
    host.escAt = -1;
  }
  f.report(state);
}
BENCHMARK(BM_VoiceKeyer)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
