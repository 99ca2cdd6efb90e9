#pragma once
// The CW keyer: nine message memories with macros, keyboard mode, the speed
// and weight keys, the tuning carrier and the calibration. It keys DTR of the
// CW port, or in sidetone mode plays the Morse on the tone device at 690 Hz.
// Everything runs on the caller's thread: sending returns when the message
// has gone or has been aborted with Esc or Ctrl+C.
//
// Every mark and space is timed to an absolute deadline on the host's
// monotonic clock; the delay counts of the timing (and with them the stored
// calibration factor) say how long each one is.
#include <functional>
#include <string>

#include "core/configuration.h"
#include "platform/host.h"
#include "station/cw_message.h"
#include "station/key_line.h"
#include "station/morse_timing.h"

namespace qz {

inline constexpr double kSidetoneHz = 690;
// Key codes of the memory keys: Alt-F1.. for sending, Shift-F1.. for editing.
inline constexpr int kSendKeyBase = 0x68;
inline constexpr int kEditKeyBase = 0x54;

struct KeyerColours {
  int text = 7;                    // text on the window colour
  int window = 1;                  // the window colour
  int bright = 15;                 // bright text on the window colour
  int screenFg = 7, screenBg = 0;  // the background colours of rows 24 and 25
  int messageFg = 15, messageBg = 0;
};

// The device of a port number 1 to 4 as the configuration maps it; empty for
// 0 or anything else.
std::string PortDevice(const Configuration& config, int port);

class Keyer {
 public:
  // The settings (speed, weight, calibration, CW port, sidetone, zero
  // character, the messages) are those of config, which outlives the keyer.
  Keyer(Host& host, Configuration& config);

  const Configuration& settings() const { return config_; }

  KeyerColours colours;
  std::function<void()> errorBeep;  // the refusal beep of the dialogs

  void SetupKeyerTiming();
  const KeyerTiming& timing() const { return timing_; }

  // One character in Morse; characters without a pattern send nothing.
  void SendCharacter(int ch);

  // Memory n for key code 0x68 + n - 1 (n 1 to 9); any other code sends
  // nothing. A message paused at the callsign is resumed instead, with the
  // characters added to in.call since the pause.
  void SendMessage(int keyCode, const MessageInputs& in);
  // A message waits at the end of the callsign typed so far.
  bool paused() const { return pausePos_ != 0; }
  // Whether the last message reached the end marker of #E; cleared by reading.
  bool takeLogAfterSend();

  // Shift-F1..F9 (0x54 + n - 1): a new text for memory n.
  void EditMessage(int keyCode);
  // Keyboard mode until Enter, Tab, "\", "#", "<", "&" or Alt-K: every
  // character typed is sent at once.
  void KeyboardMode(const MessageInputs& in);
  // 7 one word per minute faster, 6 slower, 8 the 70 % slow speed on and off.
  void ChangeSpeed(int request);
  // Keys the transmitter until a key is pressed.
  void TuneTransmitter();
  void CalibrateAtStart();
  void CalibrateOnce();
  void ChooseZeroCharacter();
  // CWTEST: sidetone mode on or off; shows the new state on row 25.
  void ToggleSidetone();

  // The CW port as the configuration gives it; empty when none.
  std::string cwDevice() const;
  // Drops the key line and closes it (the port question changed the port).
  void releaseLine() { line_.close(); }

 private:
  struct Sending;  // the abort keys armed and the clock held for one message

  void prepareLine();
  bool checkAbort();
  void element(bool dah);
  void space(double lineSeconds, double ticks);
  void wait(double seconds, double lead = 0);
  void speedLine(int col);
  void keyboardScreen();
  void beep();

  Host& host_;
  Configuration& config_;
  KeyerTiming timing_;
  KeyLine line_;
  bool lineReady_ = false;  // the key line can be keyed for this message

  bool armed_ = false;  // the abort keys are trapped
  bool abort_ = false;
  bool fromKeyboardMode_ = false;
  bool firstElement_ = false;
  bool logAfterSend_ = false;
  bool slowed_ = false;
  int pausePos_ = 0;
  std::string sentCall_, rest_;
  MacroMemory macros_;
  double deadline_ = -1e300;  // the end of the last mark or space on the monotonic clock
};

// For one message, keyboard mode or tuning: the clock update held, the abort
// keys armed, and the key line never left down, however it ends.
struct Keyer::Sending {
  explicit Sending(Keyer& keyer) : k(keyer), wasArmed(keyer.armed_) {
    k.host_.suspendTick();
    k.armed_ = true;
    k.prepareLine();
  }
  ~Sending() {
    k.line_.key(false);
    k.armed_ = wasArmed;
    k.host_.resumeTick();
  }
  Sending(const Sending&) = delete;
  Sending& operator=(const Sending&) = delete;
  Keyer& k;
  bool wasArmed;
};

}  // namespace qz
