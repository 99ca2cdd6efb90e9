#pragma once
// Where the system's audio output can be heard in a test: ALSA's default
// device turned into a file, and a sound server of the test's own that plays
// in real time.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qz::test {

// Samples of both sinks and of every recording.
inline constexpr int kSinkRate = 48000;

// While it lives, ALSA's default device of this process writes what it is
// given into a file at once, with no clock of its own: what a tone output
// queues is exactly what the file holds.
class AlsaFileCapture {
 public:
  // Why it cannot be had here; empty when it can.
  static std::string missing();
  explicit AlsaFileCapture(const std::filesystem::path& dir);
  ~AlsaFileCapture();
  AlsaFileCapture(const AlsaFileCapture&) = delete;
  AlsaFileCapture& operator=(const AlsaFileCapture&) = delete;
  // What the device was given so far (mono, 16 bit).
  std::vector<std::int16_t> samples() const;

 private:
  std::filesystem::path file_;
  std::string home_;
  bool hadHome_ = false;
};

// A sound server that plays in real time into a null sink, and a recorder of
// what reaches that sink: a tone output that falls behind or runs ahead of
// the clock shows in the recording as longer or shorter silences. The server
// runs in a runtime folder of its own inside the caller's directory, so
// parallel runs never meet; while it lives, the process's audio clients
// (ALSA's default device through its pulse plugin included) play into it.
class PulseSink {
 public:
  // Why no sink can be had on this machine (a missing program or plugin);
  // empty when one can.
  static std::string missing();

  explicit PulseSink(const std::filesystem::path& dir);
  ~PulseSink();
  PulseSink(const PulseSink&) = delete;
  PulseSink& operator=(const PulseSink&) = delete;

  // True once the server answers; otherwise error() says why.
  bool running() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Records the sink's output (mono, 16 bit) until stopRecording().
  bool startRecording();
  std::vector<std::int16_t> stopRecording();

 private:
  std::filesystem::path dir_, socket_, recording_;
  std::string error_;
  pid_t server_ = -1, recorder_ = -1;
};

}  // namespace qz::test
