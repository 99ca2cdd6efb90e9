#pragma once
// Turns the bytes a terminal sends into the keys the programs know: plain
// characters, Ctrl- and Alt-letters, and the escape sequences of xterm, VTE
// terminals, rxvt, tmux and the Linux console for function and cursor keys,
// given as PC scan codes. Pure: bytes and the time they came in, keys out.
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace qz {

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence before it counts as Esc.
  static constexpr double kEscWait = 0.035;

  // Adds bytes received at time now (seconds, any steady clock).
  void feed(std::string_view bytes, double now);
  // The next complete key, if there is one by time now. A sequence still
  // incomplete after kEscWait is given up: its Esc counts as the Esc key.
  std::optional<Key> next(double now);
  // True while bytes are held that may still become a key.
  bool pending() const { return !buffer_.empty(); }

 private:
  std::string buffer_;
  double lastByte_ = 0;
};

}  // namespace qz
