#pragma once
// A tone device for tests: every tone goes straight into a WAV file (mono,
// 16 bit), a recording of what would be heard, available at once and valid
// after every call. Never a choice of the programs' settings.
#include <memory>
#include <string>

#include "platform/tone_device.h"

namespace qz {

class WavTone : public ToneDevice {
 public:
  static std::unique_ptr<WavTone> create(const std::string& path, int rate = 22050);
  ~WavTone() override;
  WavTone(const WavTone&) = delete;
  WavTone& operator=(const WavTone&) = delete;

  void tone(double hz, double ticks) override;
  void silence(double ticks) override;
  void beep() override;
  void stop() override {}
  double queuedSeconds() const override { return 0; }
  int rate() const { return rate_; }

 private:
  WavTone(int fd, int rate) : fd_(fd), rate_(rate) {}
  void append(const ToneSegment& segment);

  int fd_;
  int rate_;
  double seconds_ = 0;
  long long samples_ = 0;
};

}  // namespace qz
