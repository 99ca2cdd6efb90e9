// The keyer on the real clock: how far each mark and space of a long message
// at 40 WPM lands from its computed length, and how much processor the
// sending takes. The key line is a recording one, so any machine can run it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_support.h"
#include "platform/monotonic_clock.h"
#include "station/keyer.h"

namespace {

// The line keeps a reference to its host's vector, so the host must outlive it. DTR changes are
// recorded as the key; writes and RTS changes are dropped.
class RecordingLine : public qz::SerialLine {
 public:
  explicit RecordingLine(std::vector<std::pair<bool, double>>& changes) : changes_(changes) {}
  bool write(const std::string&) override { return true; }
  int available() override { return 0; }
  std::string read(int) override { return {}; }
  // Stamped as the call arrives, so lateness in the keyer's waits shows in the spans between
  // stamps.
  void setDtr(bool on) override { changes_.emplace_back(on, qz::monotonicNow()); }
  void setRts(bool) override {}

 private:
  std::vector<std::pair<bool, double>>& changes_;
};

class KeyLineHost : public bench::BenchHost {
 public:
  std::unique_ptr<qz::SerialLine> openSerial(const std::string&, const qz::LineSettings&,
                                             qz::OpenFailure& failure) override {
    failure = qz::OpenFailure::None;
    return std::make_unique<RecordingLine>(changes);
  }
  std::vector<std::pair<bool, double>> changes;
};

// User plus system time of the whole process, every thread included.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

void BM_KeyLineAt40Wpm(benchmark::State& state) {
  std::vector<double> errors;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    KeyLineHost host;
    qz::Configuration config;
    config.speed = 40;
    config.weight = 50;
    config.keyCal = 100;
    config.cwPort = 1;
    config.devices.com[0] = "/dev/ttyBENCH";
    config.messages[0] = "CQ TEST DE G3ABC G3ABC TEST 5NN 123 PARIS QRL? 73 TU";
    qz::Keyer keyer(host, config);
    // Both clocks start after the keyer is built, so its construction is not counted in the
    // processor share.
    const double cpu0 = cpuSeconds(), wall0 = qz::monotonicNow();
    keyer.SendMessage(qz::kSendKeyBase, qz::MessageInputs{});
    cpu += cpuSeconds() - cpu0;
    wall += qz::monotonicNow() - wall0;

    const qz::KeyerTiming& t = keyer.timing();
    const double unit = qz::countSeconds(t.unit), dit = qz::countSeconds(t.ditCount),
                 dah = qz::countSeconds(t.dahCount), gap = qz::countSeconds(t.gapCount),
                 letter = gap + 2 * unit, word = letter + 3 * unit;
    bool up = false, started = false;
    double since = 0;
    for (auto [on, at] : host.changes) {
      // A repeated level is no edge. As the key starts up, releases before the first mark are
      // skipped too.
      if (on == up) continue;
      if (started) {
        const double span = at - since;
        // Here up still holds the level of the span just ended: true for a mark, false for a
        // space. The measured length picks the computed one it is held against: a space of 3.1
        // units lies between 2 and 4.5, so it is compared with the letter space.
        const double want = up ? (span < 2 * unit ? dit : dah)
                               : (span < 2 * unit     ? gap
                                  : span < 4.5 * unit ? letter
                                                      : word);
        errors.push_back(std::abs(span - want));
      }
      started = true;
      since = at;
      up = on;
    }
  }
  std::sort(errors.begin(), errors.end());
  // Needs the errors sorted. With 300 spans, 0.50 gives index 150; the clamp keeps a q of 1 inside
  // the vector.
  const auto at = [&](double q) {
    return errors.empty()
               ? 0.0
               : errors[std::min(errors.size() - 1, static_cast<size_t>(q * errors.size()))];
  };
  state.counters["spans"] = static_cast<double>(errors.size());
  state.counters["p50_ms"] = at(0.50) * 1e3;
  state.counters["p99_ms"] = at(0.99) * 1e3;
  state.counters["max_ms"] = errors.empty() ? 0 : errors.back() * 1e3;
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
// The message goes out in real time, so the count is fixed at three runs, whose errors are pooled
// before the percentiles are taken.
BENCHMARK(BM_KeyLineAt40Wpm)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
