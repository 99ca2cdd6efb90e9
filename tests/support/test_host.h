#pragma once
// The test host: scripted keys, a virtual clock whose pauses return at once,
// recorded tones, serial lines and printer lines, and a temporary directory.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"

namespace qz::test {

// Thrown when the program waits for a key after the script has run out, so a
// test never hangs on a program that asks more than the script answers.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

struct ToneEvent {
  double hz;  // 0 for a silence, -1 for a plain beep
  double ticks;
};

class RecordingTone : public ToneDevice {
 public:
  void tone(double hz, double ticks) override { events.push_back({hz, ticks}); }
  void silence(double ticks) override { events.push_back({0, ticks}); }
  void beep() override { events.push_back({-1, 0}); }
  void stop() override { ++stops; }
  double queuedSeconds() const override { return 0; }
  std::vector<ToneEvent> events;
  int stops = 0;
};

class FakeSerial : public SerialLine {
 public:
  bool write(const std::string& bytes) override {
    written += bytes;
    if (onWrite) onWrite(*this, bytes);
    return !failWrites;
  }
  int available() override { return static_cast<int>(incoming.size()); }
  std::string read(int max) override {
    std::string out = incoming.substr(0, static_cast<size_t>(std::max(0, max)));
    incoming.erase(0, out.size());
    return out;
  }
  void setDtr(bool on) override {
    lineChanges.push_back(on ? "DTR+" : "DTR-");
    if (clock) lineTimes.push_back(clock());
    dtr = on;
  }
  void setRts(bool on) override {
    lineChanges.push_back(on ? "RTS+" : "RTS-");
    if (clock) lineTimes.push_back(clock());
    rts = on;
  }
  bool modemControl() override { return !noModemControl; }

  std::string written, incoming;
  std::vector<std::string> lineChanges;
  std::vector<double> lineTimes;  // the host's monotonic time of each line change
  std::function<double()> clock;
  bool dtr = false, rts = false, failWrites = false;
  bool noModemControl = false;  // a pseudo-terminal
  std::function<void(FakeSerial&, const std::string&)> onWrite;  // a radio's answer
};

class RecordingPrinter : public Printer {
 public:
  explicit RecordingPrinter(std::vector<std::string>& lines, int& status)
      : lines_(lines), status_(status) {}
  bool writeLine(const std::string& line) override {
    lines_.push_back(line);
    return true;
  }
  int status() override { return status_; }

 private:
  std::vector<std::string>& lines_;
  int& status_;
};

class TestHost : public Host {
 public:
  TestHost();

  // Queues keys: every character of text as a character key.
  TestHost& type(const std::string& text);
  TestHost& press(Key key);
  TestHost& pressExtended(int scanCode) { return press(Key::extended(scanCode)); }
  // A key that arrives only when the virtual clock has reached the given
  // monotonic time (a key pressed while a message is being sent).
  TestHost& pressAt(double monotonic, Key key);
  size_t keysLeft() const { return keys_.size(); }

  bool keyWaiting() override;
  Key readKey() override;
  bool capsLock() override { return caps; }
  bool abortKeyTyped() override;
  void flushKeys() override;

  double timeOfDay() override { return now_; }
  Date date() override { return today; }
  void pause(double seconds) override;
  // The virtual clock stands for the monotonic clock too: waits return at once.
  double monotonicSeconds() override { return now_; }
  void waitUntil(double deadline) override { advance(deadline - now_); }
  // Moves the virtual clock on, firing ticks on the way.
  void advance(double seconds);
  void setTime(int hour, int minute, double second = 0) { now_ = hour * 3600 + minute * 60 + second; }

  ToneDevice& tone() override { return tones; }

  std::unique_ptr<SerialLine> openSerial(const std::string& device, const LineSettings& settings,
                                         OpenFailure& failure) override;
  // A radio server's connection: a fake line kept under "host:port".
  std::unique_ptr<SerialLine> openTcp(const std::string& host, int port,
                                      OpenFailure& failure) override {
    return openSerial(host + ":" + std::to_string(port), LineSettings{}, failure);
  }
  std::unique_ptr<Printer> openPrinter(const std::string& device) override;

  bool runShell() override {
    ++shellRuns;
    return shell ? shell() : true;
  }
  long long freeMemory() override { return memory; }

  // Scripted state a test may set or read.
  Date today{22, 7, 2026};
  bool caps = false;
  RecordingTone tones;
  std::function<bool()> shell;  // what "the operator" does in the command shell
  int shellRuns = 0;
  long long memory = 64LL << 20;
  std::map<std::string, FakeSerial*> serialLines;  // device -> the line the program opened
  std::map<std::string, LineSettings> serialSettings;  // device -> the settings it was opened with
  std::vector<std::string> unavailableDevices;
  std::function<void(FakeSerial&)> onSerialOpen;
  std::vector<std::string> printed;
  int printerStatus = 0x90;  // not busy, selected
  bool printerMissing = false;
  std::vector<double> pauses;
  // When the scripted keys run out, the terminal closes (as on SIGHUP).
  bool hangUpWhenDone = false;
  // Row 25 from column 2 (trailing blanks removed) at every pause: the messages shown.
  std::vector<std::string> messagesAtPause;
  // Polls with nothing queued before the host gives up (virtual seconds x 1000).
  long idlePollLimit = 2'000'000;

 private:
  void takeDueKeys();
  std::deque<Key> keys_;
  std::deque<std::pair<double, Key>> timedKeys_;
  double now_ = 12 * 3600;
  long idlePolls_ = 0;
};

// A test host that lets a test step in whenever the program waits for a key.
class HookHost : public TestHost {
 public:
  Key readKey() override {
    if (beforeKey) beforeKey();
    return TestHost::readKey();
  }
  std::function<void()> beforeKey;
};

// A fresh temporary directory that is the current directory for its lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_, previous_;
};

// Runs body in a child process that cannot write files it does not own (a
// test run by the superuser gives that right up for the child's life); the
// child's exit code, which body makes the number of its failed checks.
int withoutWriteAccess(const std::function<int()>& body);

// The shipped data folder of the source tree.
std::filesystem::path dataDir();

}  // namespace qz::test
