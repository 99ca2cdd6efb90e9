#pragma once
// A WinKeyer (version 2 or 3) on the CW port's device, spoken to in its host
// protocol at 1200 bit/s, 8 data bits, no parity, 2 stop bits: host open and
// close, speed, weight, the text into its buffer, clear buffer, key down for
// tuning, PTT, and the status byte it sends whenever busy, break-in (the
// paddle, which ends the message in the WinKeyer itself) or XOFF (the buffer
// two thirds full) change.
#include <memory>
#include <string>

#include "platform/host.h"
#include "station/keyer_device.h"

namespace qz {

inline constexpr LineSettings kWinKeyerLine{1200, 'N', 8, 2};

// The status byte: 110 in the top bits, then these.
namespace winkey {
inline constexpr int kStatusTag = 0xC0, kStatusMask = 0xE0;
inline constexpr int kXoff = 0x01, kBreakIn = 0x02, kBusy = 0x04, kKeyDown = 0x08, kWait = 0x10;
}  // namespace winkey

class WinKeyer : public KeyerDevice {
 public:
  // device: the CW port's device; empty when there is none.
  WinKeyer(Host& host, const std::string& device);
  ~WinKeyer() override;

  std::string problem() override;
  void setSpeed(int wpm, int weight) override;
  bool send(const std::string& text, const std::function<bool()>& aborted) override;
  void stop() override;
  bool tune(bool on) override;
  void release() override;
  bool ptt(bool on);

  // The bytes of the text for the WinKeyer's buffer: its characters, a
  // merge of two letters for each prosign, "|" (half a dit space) for the apostrophe.
  static std::string Translate(const std::string& text);
  // The version the WinKeyer gave at host open; 0 before.
  int version() const { return version_; }

 private:
  bool open();
  // Reads what the WinKeyer sent: status bytes, speed-pot bytes and echoes.
  void readInput();
  bool write(const std::string& bytes);

  Host& host_;
  std::string device_;
  std::unique_ptr<SerialLine> line_;
  int version_ = 0;
  int status_ = 0;        // the bits of the last status byte
  bool sawBusy_ = false;  // busy since the text went in
  bool brokeIn_ = false;  // the paddle ended the message
  int wpm_ = 28, weight_ = 50;
};

}  // namespace qz
