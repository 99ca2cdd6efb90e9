#pragma once
// The CW port's key line: DTR of a serial line opened at 300 bit/s, space
// parity, 7 data bits, 1 stop bit, with RTS held off. The line is opened when
// the keyer first needs it and stays open; DTR is raised for a mark and
// dropped after it, and dropped again whenever the line is let go.
#include <memory>
#include <string>

#include "platform/host.h"

namespace qz {

// The CW port's open settings.
inline constexpr LineSettings kKeyLineSettings{300, 'S', 7, 1};

class KeyLine {
 public:
  explicit KeyLine(Host& host) : host_(host) {}
  ~KeyLine();
  KeyLine(const KeyLine&) = delete;
  KeyLine& operator=(const KeyLine&) = delete;

  // Opens device if it is not open already (another device closes the one
  // open); false when there is no line to key: no device, a device that
  // cannot be opened, or one without modem control (a pseudo-terminal).
  bool ready(const std::string& device);
  // DTR up (key down) or down.
  void key(bool down);
  bool keyed() const { return keyed_; }
  // Drops DTR and closes the line.
  void close();

 private:
  Host& host_;
  std::string device_;
  std::unique_ptr<SerialLine> line_;
  bool keyed_ = false;
};

}  // namespace qz
