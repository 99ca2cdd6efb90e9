/*
 * Turns memories, typed characters and tuning requests into calls on whichever keyer device
 * active() picks, and keeps speed, weight and calibration in the configuration. SendMessage and
 * SendCharacter both end in send, which asks the device for a problem first and then passes it
 * checkAbort to call. SendMessage, tuning and calibration open a Sending guard, which arms the
 * abort keys; SendCharacter relies on its caller's. A pause at the callsign is carried from one
 * SendMessage call to the next in pausePos_, sentCall_ and rest_.
 */
#include "station/keyer.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "toolkit/number_format.h"

namespace qz {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Keyer::Keyer(Host& host, Configuration& config, std::unique_ptr<KeyerDevice> device)
    : host_(host), config_(config), dtr_(host, config, timing_), device_(std::move(device)) {
  // The lengths are known from the start, even before the first speed key,
  // but the settings stay as read: a factor of 0 still asks for calibration.
  int speed = config.speed, weight = config.weight;
  float keyCal = config.keyCal;
  timing_ = qz::SetupKeyerTiming(speed, weight, keyCal);
  if (device_) device_->setSpeed(speed, weight);
}

// The free function takes all three settings by reference, so values out of range are corrected in
// the configuration before the device hears of them: a speed of 120 becomes 99.
void Keyer::SetupKeyerTiming() {
  timing_ = qz::SetupKeyerTiming(config_.speed, config_.weight, config_.keyCal);
  if (device_) device_->setSpeed(config_.speed, config_.weight);
}

std::string Keyer::cwDevice() const { return PortDevice(config_, config_.cwPort); }

void Keyer::beep() {
  if (errorBeep) {
    errorBeep();
  } else {
    host_.tone().beep();
  }
}

// The abort latches: once seen, later calls return true without reading keys or stopping the
// device again. SendMessage clears it at its end, except in keyboard mode, whose loop clears it at
// the next key.
bool Keyer::checkAbort() {
  if (abort_) return true;
  if (armed_ && host_.abortKeyTyped()) {
    abort_ = true;
    host_.flushKeys();
    active().stop();
  }
  return abort_;
}

void Keyer::showProblem(const std::string& problem) {
  // The same text is shown once until a Sending guard clears shownProblem_; otherwise every
  // character of a word could bring the pause again.
  if (problem.empty() || problem == shownProblem_) return;
  shownProblem_ = problem;
  Screen& s = host_.screen();
  s.message(25, 2, problem.substr(0, 68), colours.messageFg, colours.messageBg);
  host_.pause(1);
}

bool Keyer::usable() {
  const std::string problem = active().problem();
  showProblem(problem);
  return problem.empty();
}

void Keyer::send(const std::string& text) {
  if (text.empty() || !usable()) return;
  // An abort also ends a send early, and that is no device failure to report.
  if (!active().send(text, [this] { return checkAbort(); }) && !abort_)
    showProblem(active().failure());
}

void Keyer::SendCharacter(int code) {
  const char ch = static_cast<char>(std::toupper(code & 255));
  // The blank and the apostrophe are let through by name because they stand for silence, not for
  // marks.
  if (ch == ' ' || ch == '\'' || !MorsePattern(ch).empty()) send(std::string(1, ch));
}

void Keyer::SendMessage(int keyCode, const MessageInputs& in) {
  Sending sending(*this);
  Screen& s = host_.screen();
  std::string text;
  bool haveText = true;
  // A waiting message is resumed whatever keyCode says.
  if (pausePos_ != 0) {
    // The rest of the paused message, after what was typed since the pause.
    dtr_.skipNextGap();
    pausePos_ = 0;
    std::string added;
    // Only the growth of the callsign is added: with AB1 sent and AB1CD now in the field, CD goes
    // out before the rest. A field no longer than before adds nothing.
    if (in.call.size() > sentCall_.size()) added = in.call.substr(sentCall_.size());
    text = added + rest_;
  } else if (keyCode >= kSendKeyBase && keyCode < kSendKeyBase + 9) {
    ExpandedMessage m = ExpandMacros(config_.messages[static_cast<size_t>(keyCode - kSendKeyBase)],
                                     in, config_.cwZero, macros_);
    text = std::move(m.text);
    pausePos_ = m.pausePos;
    sentCall_ = m.sentCall;
  } else {
    haveText = false;
  }

  bool stoppedAtPause = false;
  if (haveText) {
    // The added blank ends the message with a word space, and gives a pause right after the last
    // character a position inside the text.
    text = upper(text) + " ";
    logAfterSend_ = false;
    s.put(24, 35, " CW Keyer, Esc to quit ", colours.bright, colours.window);
    rest_.clear();
    if (pausePos_ != 0 && static_cast<size_t>(pausePos_) <= text.size())
      rest_ = text.substr(static_cast<size_t>(pausePos_ - 1));
    // The text goes out up to the end marker of #E or the pause at the callsign.
    size_t end = text.size();
    const size_t cr = text.find('\r');
    if (cr != std::string::npos) end = cr;
    if (pausePos_ != 0 && static_cast<size_t>(pausePos_ - 1) < end) {
      // pausePos_ counts from 1: a value of 4 sends indexes 0 to 2, and rest_ begins at index 3.
      end = static_cast<size_t>(pausePos_ - 1);
    }
    send(text.substr(0, end));
    if (!checkAbort()) {
      // With a pause ahead of the marker this is false; the marker stays in rest_, and the resumed
      // part sets the flag when it gets there.
      if (cr != std::string::npos && cr == end)
        logAfterSend_ = true;
      else if (end < text.size())
        stoppedAtPause = pausePos_ != 0;
    }
  }
  // Only a message that stopped at the callsign waits there: an aborted one
  // is not taken up again when the field is completed.
  if (!stoppedAtPause) {
    pausePos_ = 0;
    // While a message waits, the banner stays up; 23 columns are its full width.
    s.blank(24, 35, 23, colours.screenFg, colours.screenBg);
  }
  dtr_.clearSkip();
  if (!fromKeyboardMode_) abort_ = false;
}

bool Keyer::takeLogAfterSend() {
  const bool set = logAfterSend_;
  logAfterSend_ = false;
  return set;
}

void Keyer::speedLine(int col) {
  Screen& s = host_.screen();
  s.put(25, col, basicNumber(config_.speed), colours.bright, colours.window);
  s.color(colours.text, colours.window);
  s.print("WPM       Weight");
  s.color(colours.bright, colours.window);
  s.print(basicNumber(config_.weight));
  s.color(colours.text, colours.window);
  s.print("%   ");
  s.color(colours.screenFg, colours.screenBg);
  s.print(std::string(20, ' '));
}

void Keyer::ChangeSpeed(int request) {
  int& speed = config_.speed;
  if (request == 7) {
    ++speed;
  } else if (request == 6) {
    --speed;
  } else if (request == 8) {
    // The factor is the single-precision 0.7, the product taken exactly: 25 gives 17, then 24.
    const double factor = static_cast<double>(0.7f);
    speed = static_cast<int>(std::lround(slowed_ ? speed / factor : speed * factor));
    // Only the direction is remembered, not the earlier speed: 6 slows to 4, is raised to 5 below,
    // and comes back as 7.
    slowed_ = !slowed_;
  } else {
    return;
  }
  // SetupKeyerTiming clamps too, but only after speedLine has shown the value.
  if (speed < 5) speed = 5;
  if (speed > 99) speed = 99;
  host_.screen().put(25, 16, " ", colours.text, colours.window);
  speedLine(17);
  SetupKeyerTiming();
}

void Keyer::TuneTransmitter() {
  Screen& s = host_.screen();
  s.message(25, 2, "Tuning - Press any key to stop", colours.messageFg, colours.messageBg);
  // Declared before stop and so destroyed after it: the carrier ends first, then the abort keys
  // and the clock are given back.
  Sending sending(*this);
  if (!usable() || !active().tune(true)) {
    s.blank(25, 2, 40, colours.messageFg, colours.messageBg);
    return;
  }
  struct Stop {  // the carrier ends however the wait ends
    KeyerDevice& device;
    ~Stop() { device.tune(false); }
  } stop{active()};
  host_.readKey();
  s.blank(25, 2, 40, colours.messageFg, colours.messageBg);
}

void Keyer::CalibrateAtStart() {
  // Only the keyer's own timing needs calibrating: the other devices time themselves.
  if (config_.cwPort == 0 || device_) return;
  if (config_.keyCal != 0) {
    SetupKeyerTiming();
    return;
  }
  Screen& s = host_.screen();
  s.color(colours.screenFg, colours.screenBg);
  s.clear();
  s.put(12, 17, "Calibrating keyer - Please wait.", colours.screenFg, colours.screenBg);
  // The start value must not be 0, which SetupKeyerTiming would replace by 100. Each of the three
  // passes then scales the factor left by the one before.
  config_.keyCal = 2000;
  SetupKeyerTiming();
  for (int i = 0; i < 3; ++i) CalibrateOnce();
}

void Keyer::CalibrateOnce() {
  if (config_.cwPort == 0 || device_) return;
  Sending sending(*this);
  armed_ = false;  // the calibration word is not aborted
  const double t0 = host_.monotonicSeconds();
  for (char c : std::string("PARIS ")) SendCharacter(c);
  const double t1 = host_.monotonicSeconds();
  // PARIS with its word space is 50 units of 1.2 / speed seconds, so 60 / speed: 2.4 s at 25 WPM.
  const double nominal = 2.5 * 24 / config_.speed;
  // A word that took 3 s where 2.4 s was due turns 2000 into 2500.
  const double factor = (t1 - t0) * config_.keyCal / nominal;
  // A result too large for a float, or no number, becomes 0, which SetupKeyerTiming then replaces
  // by 100.
  config_.keyCal =
      std::isfinite(factor) && std::fabs(factor) < 3.0e38 ? static_cast<float>(factor) : 0;
  SetupKeyerTiming();
}

void Keyer::ToggleSidetone() {
  config_.cwTest = !config_.cwTest;
  // The switch changes what active() returns, so the key line is let up and no mark carries over.
  dtr_.keyUp();
  host_.screen().message(25, 2, std::string("CW Sidetone ") + (config_.cwTest ? "ON " : "OFF "),
                         colours.messageFg, colours.messageBg);
}

}  // namespace qz
