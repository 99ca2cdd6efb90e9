#include "station/keyer.h"

#include <cctype>
#include <cmath>

#include "toolkit/number_format.h"

namespace qz {

namespace {

// A wait that starts more than this after the last deadline starts the
// chain of deadlines afresh (the keyer was idle, or the machine stalled):
// the mark that follows still gets its full length.
constexpr double kLateSlack = 0.002;
// The sidetone is queued this far ahead of the keyer's clock, so that the
// tone device never runs dry between elements.
constexpr double kSidetoneLead = 0.03;

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PortDevice(const Configuration& config, int port) {
  if (port < 1 || port > 4) return {};
  return config.devices.com[static_cast<size_t>(port - 1)];
}

Keyer::Keyer(Host& host, Configuration& config) : host_(host), config_(config), line_(host) {
  // The lengths are known from the start, even before the first speed key,
  // but the settings stay as read: a factor of 0 still asks for calibration.
  int speed = config.speed, weight = config.weight;
  float keyCal = config.keyCal;
  timing_ = qz::SetupKeyerTiming(speed, weight, keyCal);
}

void Keyer::SetupKeyerTiming() {
  timing_ = qz::SetupKeyerTiming(config_.speed, config_.weight, config_.keyCal);
}

std::string Keyer::cwDevice() const { return PortDevice(config_, config_.cwPort); }

void Keyer::prepareLine() { lineReady_ = !config_.cwTest && line_.ready(cwDevice()); }

void Keyer::beep() {
  if (errorBeep) {
    errorBeep();
  } else {
    host_.tone().beep();
  }
}

bool Keyer::checkAbort() {
  if (abort_) return true;
  if (armed_ && host_.abortKeyTyped()) {
    abort_ = true;
    host_.flushKeys();
    host_.tone().stop();
    line_.key(false);
  }
  return abort_;
}

void Keyer::wait(double seconds, double lead) {
  const double now = host_.monotonicSeconds();
  if (now - deadline_ > kLateSlack) deadline_ = now;
  deadline_ += seconds;
  host_.waitUntil(deadline_ - lead);
}

void Keyer::element(bool dah) {
  if (checkAbort()) return;
  if (config_.cwTest) {
    const float mark = dah ? timing_.dah : timing_.dit;
    host_.tone().tone(kSidetoneHz, mark);
    host_.tone().silence(timing_.gap);
    wait(tickSeconds(mark + timing_.gap), kSidetoneLead);
    return;
  }
  if (!lineReady_) return;  // no CW port: nothing is keyed
  if (firstElement_) {
    firstElement_ = false;
  } else {
    wait(countSeconds(timing_.gapCount));
  }
  line_.key(true);
  wait(countSeconds(dah ? timing_.dahCount : timing_.ditCount));
  line_.key(false);
}

void Keyer::space(double lineSeconds, double ticks) {
  if (checkAbort()) return;
  if (config_.cwTest) {
    host_.tone().silence(ticks);
    wait(tickSeconds(ticks), kSidetoneLead);
  } else if (lineReady_) {
    wait(lineSeconds);
  }
}

void Keyer::SendCharacter(int code) {
  const char ch = static_cast<char>(std::toupper(code & 255));
  if (ch == ' ' || ch == '\'') {
    const bool half = ch == '\'';  // the apostrophe's short space
    const std::int64_t counts = half ? 3LL * timing_.unit / 5 : 3LL * timing_.unit;
    space(countSeconds(counts), half ? timing_.wordSpace / 5 : timing_.wordSpace);
    return;
  }
  const std::string_view pattern = MorsePattern(ch);
  if (pattern.empty()) return;
  for (char e : pattern) element(e == '-');
  space(countSeconds(2LL * timing_.unit), timing_.letterGap());
}

void Keyer::SendMessage(int keyCode, const MessageInputs& in) {
  Sending sending(*this);
  Screen& s = host_.screen();
  std::string text;
  bool send = true;
  if (pausePos_ != 0) {
    // The rest of the paused message, after what was typed since the pause.
    firstElement_ = true;
    pausePos_ = 0;
    std::string added;
    if (in.call.size() > sentCall_.size()) added = in.call.substr(sentCall_.size());
    text = added + rest_;
  } else if (keyCode >= kSendKeyBase && keyCode < kSendKeyBase + 9) {
    ExpandedMessage m = ExpandMacros(config_.messages[static_cast<size_t>(keyCode - kSendKeyBase)],
                                     in, config_.cwZero, macros_);
    text = std::move(m.text);
    pausePos_ = m.pausePos;
    sentCall_ = m.sentCall;
  } else {
    send = false;
  }

  bool stoppedAtPause = false;
  if (send) {
    text = upper(text) + " ";
    logAfterSend_ = false;
    s.put(24, 35, " CW Keyer, Esc to quit ", colours.bright, colours.window);
    rest_.clear();
    if (pausePos_ != 0 && static_cast<size_t>(pausePos_) <= text.size())
      rest_ = text.substr(static_cast<size_t>(pausePos_ - 1));
    for (size_t i = 1; i <= text.size() && !checkAbort(); ++i) {
      const char c = text[i - 1];
      if (c == '\r') {
        logAfterSend_ = true;
        break;
      }
      if (static_cast<int>(i) == pausePos_) {
        stoppedAtPause = true;
        break;
      }
      SendCharacter(static_cast<unsigned char>(c));
    }
  }
  // Only a message that stopped at the callsign waits there: an aborted one
  // is not taken up again when the field is completed.
  if (!stoppedAtPause) {
    pausePos_ = 0;
    s.blank(24, 35, 23, colours.screenFg, colours.screenBg);
  }
  firstElement_ = false;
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
    slowed_ = !slowed_;
  } else {
    return;
  }
  if (speed < 5) speed = 5;
  if (speed > 99) speed = 99;
  host_.screen().put(25, 16, " ", colours.text, colours.window);
  speedLine(17);
  SetupKeyerTiming();
}

void Keyer::TuneTransmitter() {
  Screen& s = host_.screen();
  s.message(25, 2, "Tuning - Press any key to stop", colours.messageFg, colours.messageBg);
  Sending sending(*this);
  if (config_.cwTest) {
    // Sidetone mode never keys the transmitter: the carrier is only heard.
    host_.tone().tone(kSidetoneHz, 600 * 18.2);
  } else if (lineReady_) {
    line_.key(true);
  } else {
    s.blank(25, 2, 40, colours.messageFg, colours.messageBg);
    return;
  }
  struct Stop {  // the carrier ends however the wait ends
    Keyer& k;
    ~Stop() {
      k.line_.key(false);
      k.host_.tone().stop();
    }
  } stop{*this};
  host_.readKey();
  s.blank(25, 2, 40, colours.messageFg, colours.messageBg);
}

void Keyer::CalibrateAtStart() {
  if (config_.cwPort == 0) return;
  if (config_.keyCal != 0) {
    SetupKeyerTiming();
    return;
  }
  Screen& s = host_.screen();
  s.color(colours.screenFg, colours.screenBg);
  s.clear();
  s.put(12, 17, "Calibrating keyer - Please wait.", colours.screenFg, colours.screenBg);
  config_.keyCal = 2000;
  SetupKeyerTiming();
  for (int i = 0; i < 3; ++i) CalibrateOnce();
}

void Keyer::CalibrateOnce() {
  if (config_.cwPort == 0) return;
  Sending sending(*this);
  armed_ = false;  // the calibration word is not aborted
  const double t0 = host_.monotonicSeconds();
  for (char c : std::string("PARIS ")) SendCharacter(c);
  const double t1 = host_.monotonicSeconds();
  const double nominal = 2.5 * 24 / config_.speed;
  const double factor = (t1 - t0) * config_.keyCal / nominal;
  config_.keyCal =
      std::isfinite(factor) && std::fabs(factor) < 3.0e38 ? static_cast<float>(factor) : 0;
  SetupKeyerTiming();
}

void Keyer::ToggleSidetone() {
  config_.cwTest = !config_.cwTest;
  line_.key(false);
  host_.screen().message(25, 2, std::string("CW Sidetone ") + (config_.cwTest ? "ON " : "OFF "),
                         colours.messageFg, colours.messageBg);
}

}  // namespace qz
