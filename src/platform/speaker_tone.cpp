#include <linux/kd.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>

#include "platform/tone_device.h"

namespace qz {

namespace {

// The console the speaker is sounding on, for the emergency switch-off.
std::atomic<int> gSpeakerFd{-1};

constexpr long kTimerHz = 1193180;  // the PC timer's input clock

class SpeakerOutput : public ToneOutput {
 public:
  explicit SpeakerOutput(int fd) : fd_(fd) { gSpeakerFd = fd; }
  ~SpeakerOutput() override {
    ioctl(fd_, KIOCSOUND, 0);
    gSpeakerFd = -1;
  }

  void play(const ToneSegment& segment, const std::atomic<bool>& stop) override {
    using clock = std::chrono::steady_clock;
    // Consecutive segments follow one time line; after a pause it starts anew.
    auto now = clock::now();
    if (!running_ || next_ < now) next_ = now;
    running_ = true;
    next_ += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(segment.seconds));
    long divisor = segment.hz > 0 ? static_cast<long>(kTimerHz / segment.hz) : 0;
    ioctl(fd_, KIOCSOUND, divisor);
    while (!stop && clock::now() < next_)
      std::this_thread::sleep_for(std::min<clock::duration>(next_ - clock::now(), std::chrono::milliseconds(2)));
    if (stop) {
      ioctl(fd_, KIOCSOUND, 0);
      running_ = false;
    }
  }

  void idle() override {
    ioctl(fd_, KIOCSOUND, 0);
    running_ = false;
  }

 private:
  int fd_;
  bool running_ = false;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace

std::unique_ptr<ToneOutput> openSpeakerOutput(int consoleFd) {
  if (consoleFd < 0) return nullptr;
  int mode = 0;
  // Only a Linux virtual terminal answers these.
  if (ioctl(consoleFd, KDGETMODE, &mode) != 0) return nullptr;
  if (ioctl(consoleFd, KIOCSOUND, 0) != 0) return nullptr;
  return std::make_unique<SpeakerOutput>(consoleFd);
}

void emergencySilence() {
  int fd = gSpeakerFd;
  if (fd >= 0) ioctl(fd, KIOCSOUND, 0);
}

}  // namespace qz
