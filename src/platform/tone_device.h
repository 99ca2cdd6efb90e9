#pragma once
// The tone devices of the real host: the system's audio output, the console
// speaker and silence, all behind ToneDevice. Tones are queued and
// played one after the other without gaps by a player thread of their own.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices.h"

namespace qz {

// The plain beep: 800 Hz for a quarter of a second.
inline constexpr double kBeepHz = 800;
inline constexpr double kBeepSeconds = 0.25;

struct ToneSegment {
  double hz = 0;  // 0: silence
  double seconds = 0;
};

// A frequency outside what can be heard (the programs ask for 32767 Hz when
// they mean silence) is a silence.
ToneSegment toneSegment(double hz, double ticks);

// Samples of a tone with short fades at both ends, so that tones do not click.
std::vector<std::int16_t> synthesize(const ToneSegment& segment, int rate, long long samples);

// Where a player thread sends its segments.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // Plays one segment; returns when it is done, or early once stop is set.
  virtual void play(const ToneSegment& segment, const std::atomic<bool>& stop) = 0;
  // The queue has run empty.
  virtual void idle() {}
};

class TonePlayer : public ToneDevice {
 public:
  explicit TonePlayer(std::unique_ptr<ToneOutput> output);
  ~TonePlayer() override;
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  void tone(double hz, double ticks) override;
  void silence(double ticks) override;
  void beep() override;
  void stop() override;
  double queuedSeconds() const override;
  // Waits until everything queued has been played.
  void drain();

 private:
  void enqueue(const ToneSegment& segment);
  void run();

  std::unique_ptr<ToneOutput> output_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<ToneSegment> queue_;
  bool playing_ = false;
  double currentSeconds_ = 0;
  double currentStart_ = 0;
  bool quit_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SilentTone : public ToneDevice {
 public:
  void tone(double, double) override {}
  void silence(double) override {}
  void beep() override {}
  void stop() override {}
  double queuedSeconds() const override { return 0; }
};

// The outputs that need a machine: null when they cannot be opened here.
std::unique_ptr<ToneOutput> openAlsaOutput();
std::unique_ptr<ToneOutput> openSpeakerOutput(int consoleFd);

// The tone device for an output choice: "auto" (audio output, else the console
// speaker, else silence), "alsa", "speaker" or "none". A device that cannot be
// opened, or any other choice, gives silence, without a word on the screen.
// The WAV recording is not a choice: it is made only where a test asks for it.
std::unique_ptr<ToneDevice> makeToneDevice(const std::string& output, int consoleFd);

// Switches the console speaker off at once; safe in a signal handler.
void emergencySilence();

}  // namespace qz
