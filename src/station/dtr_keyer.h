#pragma once
// The keyer's own timing on DTR of the CW port, or in sidetone mode the same
// Morse on the tone device at 690 Hz. Every mark and space is timed to an
// absolute deadline on the host's monotonic clock; the delay counts of the
// timing (and with them the stored calibration factor) say how long each is.
#include "core/configuration.h"
#include "platform/host.h"
#include "station/key_line.h"
#include "station/keyer_device.h"
#include "station/morse_timing.h"

namespace qz {

inline constexpr double kSidetoneHz = 690;

// The device of a port number 1 to 4 as the configuration maps it; empty for
// 0 or anything else.
std::string PortDevice(const Configuration& config, int port);

class DtrKeyer : public KeyerDevice {
 public:
  // The timing is the keyer's, read as it changes.
  DtrKeyer(Host& host, const Configuration& config, const KeyerTiming& timing)
      : host_(host), config_(config), timing_(timing), line_(host) {}

  // Before a message: opens the CW port when it is not open (none in sidetone mode).
  void prepare();
  // The next element follows at once, without the gap before it (a paused
  // message taken up again).
  void skipNextGap() { firstElement_ = true; }
  void clearSkip() { firstElement_ = false; }
  // The key line is down; keyUp drops it.
  bool keyed() const { return line_.keyed(); }
  void keyUp() { line_.key(false); }

  // No message: a missing CW port keys nothing, as it always has.
  std::string problem() override { return {}; }
  void setSpeed(int, int) override {}  // the timing is read as it is
  bool send(const std::string& text, const std::function<bool()>& aborted) override;
  void stop() override;
  bool tune(bool on) override;
  void release() override { line_.close(); }

 private:
  void character(char ch, const std::function<bool()>& aborted);
  void element(bool dah, const std::function<bool()>& aborted);
  void space(double lineSeconds, double ticks, const std::function<bool()>& aborted);
  void wait(double seconds, double lead = 0);

  Host& host_;
  const Configuration& config_;
  const KeyerTiming& timing_;
  KeyLine line_;
  bool lineReady_ = false;  // the key line can be keyed for this message
  bool firstElement_ = false;
  double deadline_ = -1e300;  // the end of the last mark or space on the monotonic clock
};

}  // namespace qz
