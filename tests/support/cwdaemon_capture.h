#pragma once
// A real cwdaemon for tests, started on a UDP port of its own with its sound
// going through ALSA's file plugin into a FIFO, which a reader thread takes
// at the pace of real time (so the daemon plays as it would on a sound card,
// and an abort shows in the sound). Each block read keeps the moment it came.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qz::test {

class CwDaemonCapture {
 public:
  static constexpr int kRate = 44100;  // what the daemon's Morse library opens: mono, 16 bit

  CwDaemonCapture();
  ~CwDaemonCapture();
  CwDaemonCapture(const CwDaemonCapture&) = delete;
  CwDaemonCapture& operator=(const CwDaemonCapture&) = delete;

  // False when cwdaemon is not installed or did not come up: why() says which.
  bool running() const { return running_; }
  const std::string& why() const { return why_; }
  std::string server() const { return "localhost:" + std::to_string(port_); }

  // Every sample so far, and the monotonic time (CLOCK_MONOTONIC) at which
  // sample i reached the reader.
  std::vector<std::int16_t> samples() const;
  double sampleTime(size_t i) const;
  // Seconds of sound that waited in the pipe when the block holding sample i
  // was read: what the capture itself held back at that moment.
  double queuedAt(size_t i) const;
  // The monotonic time of the first sample louder than a whisper; negative when none.
  double firstSoundTime() const;
  // Waits until no sound has come for the given seconds (at most ten seconds).
  void waitForQuiet(double seconds) const;

 private:
  void read(int fd);

  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool running_ = false;
  std::string why_;
  std::thread reader_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  struct Block {
    size_t first;   // its first sample
    double time;    // when it was read
    double queued;  // seconds of sound left in the pipe then
  };
  std::vector<Block> blocks_;
  double lastBlock_ = 0;
};

// The Morse in sound samples: marks where the sound is louder than a whisper
// over a millisecond, read back at the unit 1.2 / wpm seconds.
std::string DecodeMorseSound(const std::vector<std::int16_t>& samples, int rate, double unit);

double MonotonicNow();

}  // namespace qz::test
