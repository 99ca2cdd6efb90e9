#pragma once
// What the engine benchmarks share: a host that never waits and a log of
// varied QSOs committed the way the logger commits them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/contest_file.h"
#include "platform/monotonic_clock.h"
#include "scoring/dupe_engine.h"

namespace bench {

class QuietTone : public qz::ToneDevice {
 public:
  void tone(double, double) override {}
  void silence(double) override {}
  void beep() override {}
  void stop() override {}
  double queuedSeconds() const override { return 0; }
};

// Just enough host for the engine: a screen and a clock that never waits.
class BenchHost : public qz::Host {
 public:
  bool keyWaiting() override { return false; }
  qz::Key readKey() override { return qz::Key{}; }
  bool capsLock() override { return false; }
  bool abortKeyTyped() override { return false; }
  void flushKeys() override {}
  double timeOfDay() override { return 43200; }
  double monotonicSeconds() override { return qz::monotonicNow(); }
  void waitUntil(double deadline) override { qz::sleepUntilMonotonic(deadline); }
  qz::Date date() override { return {}; }
  void pause(double) override {}
  qz::ToneDevice& tone() override { return tone_; }
  std::unique_ptr<qz::SerialLine> openSerial(const std::string&, const qz::LineSettings&,
                                             qz::OpenFailure& failure) override {
    failure = qz::OpenFailure::NotAvailable;
    return nullptr;
  }
  std::unique_ptr<qz::Printer> openPrinter(const std::string&) override { return nullptr; }
  bool runShell() override { return false; }
  long long freeMemory() override { return 1LL << 30; }

 private:
  QuietTone tone_;
};

inline const qz::OwnStation kOwn{"DL1AAA", "", "EU:DL"};

// A reproducible stream of entries: six-character calls, all bands and modes,
// two thirds with an island reference.
class EntrySource {
 public:
  explicit EntrySource(unsigned seed) : seed_(seed) {}
  std::string call() {
    std::string c;
    c += static_cast<char>('A' + next() % 26);
    c += static_cast<char>('A' + next() % 26);
    c += static_cast<char>('0' + next() % 10);
    for (int k = 0; k < 3; ++k) c += static_cast<char>('A' + next() % 26);
    return c;
  }
  qz::QsoEntry entry() {
    static const char* continents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    qz::QsoEntry e;
    e.call = call();
    e.band = 1 + static_cast<int>(next() % 5);
    e.mode = 1 + static_cast<int>(next() % 2);
    e.date = "220726";
    e.time = "120000";
    e.rstSent = e.rstRcvd = e.mode == 1 ? "599" : "59";
    e.serial = "0001";
    if (next() % 3) {
      char ref[16];
      std::snprintf(ref, sizeof ref, "%s%03u", continents[next() % 7], 1 + next() % 300);
      e.iota = ref;
    }
    e.countryKey = "EU:G";
    return e;
  }
  unsigned next() { return seed_ = seed_ * 1103515245u + 12345u, (seed_ >> 8) & 0xFFFF; }

 private:
  unsigned seed_;
};

// The dupe check and multiplier test the loop runs, then the commit.
inline void commit(qz::ContestLog& log, qz::QsoEntry e) {
  e.dupe = qz::DupeCheck(log, e.call, e.band, e.mode, true).dupe;
  e.newMult = !e.dupe && qz::NewMult(log, e.iota, e.band, e.mode);
  qz::LogQso(log, e, kOwn);
}

inline qz::ContestLog buildLog(int qsos, unsigned seed = 12345) {
  qz::ContestLog log;
  EntrySource source(seed);
  for (int i = 0; i < qsos; ++i) commit(log, source.entry());
  return log;
}

inline std::string writeContestFile(const qz::ContestLog& log, const std::string& name) {
  auto path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream out(path, std::ios::binary);
  out << qz::formatHeader(qz::ContestHeader{}) << "\r\n";
  for (int i = 0; i < qz::kStationLines; ++i) out << std::string(qz::kRecordLength, ' ') << "\r\n";
  for (int q = 1; q <= log.count(); ++q) out << log.record(q) << "\r\n";
  return path;
}

// A figure only means something beside what the machine allows at that
// moment: each figure is printed with its baseline measured in the same run
// ("BM_CommitQso / BM_BareAppendSync = 1.04").
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        seconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // A benchmark that times a figure and its baseline in turns gives the
        // ratio itself ("ratio"), and may give others beside it ("pair_ratio").
        for (const auto& [counter, value] : run.counters) {
          const std::string_view key = counter;
          if (key == "ratio")
            measured_.emplace_back(run.run_name.function_name, value.value);
          else if (key.size() > 6 && key.substr(key.size() - 6) == "_ratio")
            measured_.emplace_back(run.run_name.function_name + " " + counter, value.value);
        }
      }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const auto& [figure, baseline] : pairs_) {
      auto f = seconds_.find(figure);
      auto b = seconds_.find(baseline);
      if (f == seconds_.end() || b == seconds_.end() || b->second <= 0) continue;
      char line[256];
      std::snprintf(line, sizeof line, "ratio %s / %s = %.3g (%.3f ms / %.3f ms)\n", figure.c_str(),
                    baseline.c_str(), f->second / b->second, f->second * 1e3, b->second * 1e3);
      out << line;
    }
    for (const auto& [name, ratio] : measured_) {
      char line[256];
      std::snprintf(line, sizeof line, "ratio %s (taken in turns) = %.2f\n", name.c_str(), ratio);
      out << line;
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> seconds_;
  std::vector<std::pair<std::string, double>> measured_;
};

// Runs the benchmarks asked for on the command line and prints the ratios.
inline void runWithRatios(int& argc, char** argv,
                          std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

}  // namespace bench
