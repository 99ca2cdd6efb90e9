#pragma once
// The way the station keys its transmitter, behind one interface: DTR of the
// CW port timed by the keyer itself, cwdaemon over the network, the radio's
// own keyer through a Hamlib radio server, or a WinKeyer on the CW port. The
// keyer (memories, macros, keyboard mode, the speed keys, abort) hands it the
// text to send and waits, as it always has, until the text has gone.
#include <functional>
#include <string>

namespace qz {

enum class KeyerKind { Dtr, CwDaemon, Hamlib, WinKeyer };

class KeyerDevice {
 public:
  virtual ~KeyerDevice() = default;
  // What keeps it from keying, as row 25 shows it; empty when it can key.
  virtual std::string problem() = 0;
  // The speed in words per minute and the weight in percent (50 normal),
  // already clamped to the keyer's ranges; they reach the device at once.
  virtual void setSpeed(int wpm, int weight) = 0;
  // Sends upper-case text (the characters of the keyer's Morse table, blanks
  // and apostrophes) and returns once it has gone, or at once when aborted()
  // turns true. False when it could not all be sent: failure() says why.
  virtual bool send(const std::string& text, const std::function<bool()>& aborted) = 0;
  const std::string& failure() const { return problem_; }
  // Stops sending at once and drops whatever is still queued (Esc).
  virtual void stop() = 0;
  // Keys a steady carrier (on) or ends it; false when the device cannot.
  virtual bool tune(bool on) = 0;
  // Lets go of the line or connection (a port changed, the run ends).
  virtual void release() {}

 protected:
  std::string problem_;  // why the last attempt failed
};

// How long text lasts at a speed, in seconds, from the standard lengths (dit
// 1 unit, dah 3, gaps 1, 3 and 7 units; an apostrophe one fifth of a word
// space): for a keyer that tells nothing of its progress.
double MorseSeconds(const std::string& text, int wpm);

}  // namespace qz
