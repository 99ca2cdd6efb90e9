#pragma once
// The CW keyer: nine message memories with macros, keyboard mode, the speed
// and weight keys, the tuning carrier and the calibration. It keys through
// the station's keyer device (DTR of the CW port by default); in sidetone
// mode it plays the Morse on the tone device at 690 Hz, whatever the device.
// Everything runs on the caller's thread: sending returns when the message
// has gone or has been aborted with Esc or Ctrl+C.
#include <functional>
#include <memory>
#include <string>

#include "core/configuration.h"
#include "platform/host.h"
#include "station/cw_message.h"
#include "station/dtr_keyer.h"
#include "station/keyer_device.h"
#include "station/morse_timing.h"

namespace qz {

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

class Keyer {
 public:
  // The settings (speed, weight, calibration, CW port, sidetone, zero
  // character, the messages) are those of config, which outlives the keyer.
  // Without a device the keyer keys DTR of the CW port itself.
  Keyer(Host& host, Configuration& config, std::unique_ptr<KeyerDevice> device = nullptr);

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
  // The DTR key line is down.
  bool keyed() const { return dtr_.keyed(); }

 private:
  struct Sending;  // the abort keys armed and the clock held for one message

  // What keys now: the sidetone in sidetone mode, else the station's device.
  KeyerDevice& active() {
    return config_.cwTest || !device_ ? static_cast<KeyerDevice&>(dtr_) : *device_;
  }
  bool usesDtr() const { return config_.cwTest || !device_; }
  bool checkAbort();
  // Sends text through the active device; an unusable one says so on row 25.
  void send(const std::string& text);
  bool usable();
  void showProblem(const std::string& problem);
  void speedLine(int col);
  void keyboardScreen();
  void beep();

  Host& host_;
  Configuration& config_;
  KeyerTiming timing_;
  DtrKeyer dtr_;
  std::unique_ptr<KeyerDevice> device_;
  std::string shownProblem_;  // said once per message or keyboard mode

  bool armed_ = false;  // the abort keys are trapped
  bool abort_ = false;
  bool fromKeyboardMode_ = false;
  bool logAfterSend_ = false;
  bool slowed_ = false;
  int pausePos_ = 0;
  std::string sentCall_, rest_;
  MacroMemory macros_;
};

// For one message, keyboard mode or tuning: the clock update held, the abort
// keys armed, and the key line never left down, however it ends.
struct Keyer::Sending {
  explicit Sending(Keyer& keyer) : k(keyer), wasArmed(keyer.armed_) {
    k.host_.suspendTick();
    k.armed_ = true;
    k.shownProblem_.clear();
    if (k.usesDtr()) k.dtr_.prepare();  // another device may hold the CW port
  }
  ~Sending() {
    k.dtr_.keyUp();
    k.armed_ = wasArmed;
    k.host_.resumeTick();
  }
  Sending(const Sending&) = delete;
  Sending& operator=(const Sending&) = delete;
  Keyer& k;
  bool wasArmed;
};

}  // namespace qz
