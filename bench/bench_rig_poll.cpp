// How long a keystroke waits while the radio is being polled: the real host
// on a pseudo-terminal, the rig on a second pseudo-terminal pair, and a key
// typed at a random moment of the poll's wait for the reply. The time from
// the key's bytes entering the terminal to the poll handing control back is
// what the operator feels.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/real_host.h"
#include "station/rig.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char path[128];
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    name = path;
  }
  ~Pty() {
    close(master);
    close(slave);
  }
};

// Reads whatever the far side sends, so no buffer ever fills; answers FA; after
// delayMs when the radio answers at all.
class FarSide {
 public:
  FarSide(int fd, bool answers, int delayMs) : fd_(fd), answers_(answers), delayMs_(delayMs) {
    thread_ = std::thread([this] { run(); });
  }
  ~FarSide() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run() {
    std::string got;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) continue;
      got.append(buf, static_cast<size_t>(n));
      if (!answers_) {
        got.clear();
        continue;
      }
      size_t end;
      while ((end = got.find(';')) != std::string::npos) {
        got.erase(0, end + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
        const char reply[] = "FA00014025000;";
        if (write(fd_, reply, sizeof reply - 1) < 0) return;
      }
    }
  }
  int fd_;
  bool answers_;
  int delayMs_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// window: the key comes at a random moment within it, while the poll still waits.
void KeystrokeDuringPoll(benchmark::State& state, bool answers, long windowUs) {
  Pty terminal, radio;
  FarSide screen(terminal.master, false, 0);       // the terminal window: only read
  FarSide transceiver(radio.master, answers, 40);  // a radio that takes 40 ms, or never answers
  qz::RealHostOptions options;
  options.inFd = terminal.slave;
  options.outFd = terminal.slave;
  options.terminalType = "xterm";
  options.handleSignals = false;
  options.sound = "none";
  std::unique_ptr<qz::Host> host = qz::makeRealHost(options);

  qz::Rig rig;
  rig.setPort(1, radio.name, qz::LineSettings{9600, 'N', 8, 1});
  qz::RadioParameters p;
  p.family = qz::RigFamily::K;
  p.freqRequest = "FA;";
  p.modeRequest = "FA;";
  p.freqFormat = p.modeFormat = 'A';
  p.freqPos = 3;
  p.freqLen = 11;
  p.modePos = 40;  // no mode in the answer: only the frequency is read
  rig.setRadio(p);
  qz::RigView view{3, '0', false, false};

  std::mt19937 random(5);
  double longest = 0;
  for (auto _ : state) {
    const auto keyAfter = std::chrono::microseconds(random() % windowUs);
    std::atomic<long long> typedAt{0};
    const auto start = Clock::now();
    std::thread typist([&] {
      std::this_thread::sleep_until(start + keyAfter);
      typedAt = Clock::now().time_since_epoch().count();
      if (write(terminal.master, "a", 1) != 1) typedAt = 0;
    });
    rig.poll(*host, view);
    const auto ended = Clock::now();
    typist.join();
    const auto typed = Clock::time_point(Clock::duration(typedAt.load()));
    const double waited = std::max(0.0, std::chrono::duration<double>(ended - typed).count());
    state.SetIterationTime(waited);
    longest = std::max(longest, waited);
    while (host->keyWaiting()) host->readKey();
  }
  state.counters["longest_ms"] = longest * 1000;
}

void BM_KeystrokeDuringPoll_RadioNeverAnswers(benchmark::State& state) {
  KeystrokeDuringPoll(state, false, 280'000);  // anywhere in the 0.3 s the poll may wait
}
void BM_KeystrokeDuringPoll_RadioAnswersIn40ms(benchmark::State& state) {
  KeystrokeDuringPoll(state, true, 35'000);  // before the answer comes
}

BENCHMARK(BM_KeystrokeDuringPoll_RadioNeverAnswers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_KeystrokeDuringPoll_RadioAnswersIn40ms)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
