#include "station/rig.h"

#include <algorithm>

namespace qz {

namespace {

// More than any radio's reply: a line that keeps sending is flooding it.
constexpr size_t kMaxReply = 512;
// A radio server that refused the connection is tried again after this.
constexpr double kServerRetrySeconds = 5;

char parityLetter(char parity) {
  return parity >= 'a' && parity <= 'z' ? static_cast<char>(parity - 'a' + 'A') : parity;
}

std::string trimmed(std::string text) {
  size_t first = text.find_first_not_of(" 0");
  return first == std::string::npos ? "" : text.substr(first);
}

// The frequency text right-aligned in 11 characters, as the quick memory holds it.
std::string rightAligned(const std::string& text) {
  return text.size() >= 11 ? text.substr(text.size() - 11)
                           : std::string(11 - text.size(), ' ') + text;
}

}  // namespace

std::string RigOpenString(int port, const LineSettings& line) {
  return "COM" + std::to_string(port) + ":" + std::to_string(line.baud) + "," +
         parityLetter(line.parity) + "," + std::to_string(line.dataBits) + "," +
         std::to_string(line.stopBits) + ",CS0,DS0,CD";
}

void Rig::setPort(int port, const std::string& device, const LineSettings& line) {
  const std::string open = port > 0 ? RigOpenString(port, line) : "";
  if (open != openString_ || device != device_) closePort();
  port_ = port;
  device_ = device;
  lineSettings_ = line;
  openString_ = open;
}

void Rig::setRadio(std::optional<RadioParameters> radio) {
  closePort();
  radio_ = std::move(radio);
  freqRequest_ = radio_ ? radio_->freqRequest : "";
  modeRequest_ = radio_ ? radio_->modeRequest : "";
  if (radio_ && radio_->family == RigFamily::Network) {
    // Both in one cycle: the frequency line, then the mode and passband lines.
    freqRequest_ = modeRequest_ = "f\nm\n";
  }
  alternation_ = 0;
  initSent_ = false;
  retryAt_ = -1;
}

void Rig::closePort() {
  line_.reset();
  initSent_ = false;
}

// A line found gone: a radio server is tried again after a while, a serial
// port at the next poll.
void Rig::dropLine(Host& host) {
  closePort();
  if (radio_ && radio_->family == RigFamily::Network)
    retryAt_ = host.timeOfDay() + kServerRetrySeconds;
}

std::string Rig::takePending() {
  changePending_ = false;
  return pending_;
}

bool Rig::ensureOpen(Host& host) {
  if (line_) return true;
  if (!radio_) return false;
  OpenFailure failure = OpenFailure::None;
  if (radio_->family == RigFamily::Network) {
    // A server that is down is a radio that does not answer: tried again later.
    const double now = host.timeOfDay();
    if (retryAt_ >= 0 && now < retryAt_ && now > retryAt_ - 2 * kServerRetrySeconds) return false;
    line_ = host.openTcp(radio_->serverHost, radio_->serverPort, failure);
    if (!line_) retryAt_ = now + kServerRetrySeconds;
  } else {
    line_ = host.openSerial(device_, lineSettings_, failure);
    if (!line_) {
      host.screen().message(25, 27, "  Port not available.", messageFg, messageBg);
      port_ = 0;  // no rig control until the program is started again
    }
  }
  initSent_ = false;
  return line_ != nullptr;
}

// Byte by byte, as slow radios want it; a line that fails is closed and
// opened again by the next poll.
bool Rig::send(const std::string& bytes) {
  if (!line_) return false;
  for (char c : bytes) {
    if (!line_->write(std::string(1, c))) {
      closePort();
      return false;
    }
  }
  return true;
}

void Rig::discardInput() {
  if (!line_) return;
  // Bounded: a line that keeps sending cannot hold the logger here.
  for (int i = 0; i < 64 && line_->available() > 0; ++i) line_->read(4096);
}

bool Rig::replyComplete(const std::string& reply, bool modeRequest) const {
  const RadioParameters& p = *radio_;
  switch (p.family) {
    case RigFamily::K:
      return reply.back() == ';';
    case RigFamily::Network:
      return std::count(reply.begin(), reply.end(), '\n') >= 3 ||
             (reply.starts_with("RPRT") && reply.back() == '\n');
    case RigFamily::I: {
      const size_t needed = modeRequest ? static_cast<size_t>(p.modePos) + 1
                                        : static_cast<size_t>(p.freqPos + p.freqLen);
      return static_cast<unsigned char>(reply.back()) == 0xfd && reply.size() >= needed;
    }
    default:
      // Exactly this long when it holds a packed-decimal frequency; else the quiet line ends it.
      return !modeRequest && p.freqFormat == 'D' &&
             reply.size() >= static_cast<size_t>(p.freqPos + p.freqLen);
  }
}

// The reply to the request just sent: what arrives until the radio is done
// (its end mark, its length, or a quiet line), within seconds. Nothing when
// a key came meanwhile (the keyboard has priority) or nothing arrived.
std::optional<std::string> Rig::collectReply(Host& host, double seconds) {
  const bool network = radio_->family == RigFamily::Network;
  // The radio is done when the line stays quiet for a few characters' time.
  const double gap = network ? 0.05 : std::max(0.03, 40.0 / std::max(lineSettings_.baud, 300));
  const bool modeRequest = alternation_ == 2;
  const double start = host.timeOfDay();
  std::string reply;
  for (;;) {
    double elapsed = host.timeOfDay() - start;
    if (elapsed < 0) elapsed += 86400;  // past midnight
    const double left = seconds - elapsed;
    if (left <= 0) break;
    Host::LineWait w = host.waitLineOrKey(*line_, reply.empty() ? left : std::min(left, gap));
    if (w == Host::LineWait::Key) return std::nullopt;
    if (w == Host::LineWait::Quiet) {
      if (!line_->connected()) {
        dropLine(host);
        return std::nullopt;
      }
      if (!reply.empty()) break;
      continue;
    }
    std::string chunk = line_->read(std::min(line_->available(), static_cast<int>(kMaxReply)));
    if (chunk.empty() && !line_->connected()) {
      dropLine(host);
      return std::nullopt;
    }
    reply += chunk;
    if (reply.size() > kMaxReply) {  // a flood, not a reply
      discardInput();
      return std::nullopt;
    }
    if (!reply.empty() && replyComplete(reply, modeRequest)) break;
  }
  if (reply.empty() || host.keyWaiting()) return std::nullopt;
  return reply;
}

void Rig::takeFrequency(long hz) {
  hertz_ = hz;
  display_ = FrequencyText(hz);
}

void Rig::showFrequency(Screen& screen, int fg, int bg) const {
  screen.put(25, 1, std::string(17, ' ') + display_ + "  ", fg, bg);
}

// The band of the current frequency against the logging screen's: true when
// the cycle ends here (out of the bands, or a band change handed on).
bool Rig::followBand(const RigView& view) {
  const RigBand band = BandOfFrequency(hertz_);
  if (band.band == 0) return true;
  if (band.band == view.band) {
    refusedBand_ = 0;
    ownQsy_ = false;  // the own change has been performed: the next one is the radio's
    return false;
  }
  if (ownQsy_) {  // the logger's own tuning has handed this change on already
    ownQsy_ = false;
    return true;
  }
  // 160 m is refused with a beep: once per visit, not every second.
  if (band.band == 6 && refusedBand_ == 6) return false;
  refusedBand_ = band.band == 6 ? 6 : 0;
  pending_ = band.command;
  changePending_ = true;
  return true;
}

void Rig::poll(Host& host, const RigView& view) {
  if (view.fieldHasText || port_ == 0 || !linked || !radio_) return;
  if (!ensureOpen(host)) return;
  if (!line_->ready()) {  // a radio server still being reached: no answer this time
    if (!line_->connected()) dropLine(host);
    return;
  }
  const RadioParameters& p = *radio_;
  if (!initSent_) {
    initSent_ = true;
    if (p.family == RigFamily::I) {
      if (freqRequest_.size() >= 3) freqRequest_[2] = static_cast<char>(p.address);
      if (modeRequest_.size() >= 3) modeRequest_[2] = static_cast<char>(p.address);
    } else if (!p.init.empty() && !send(p.init)) {
      return;
    }
  }

  if (freqRequest_ == modeRequest_)
    alternation_ = 0;
  else
    alternation_ = alternation_ == 1 ? 2 : 1;
  const std::string& request = alternation_ == 2 ? modeRequest_ : freqRequest_;
  if (request.empty()) return;
  discardInput();
  if (!send(request)) return;

  std::optional<std::string> reply = collectReply(host, p.family == RigFamily::I ? 0.25 : 0.3);
  if (!reply) return;
  Screen& s = host.screen();

  if (p.family == RigFamily::Network) {
    pollNetworkReply(s, view, *reply);
    return;
  }
  if (p.family == RigFamily::K) {
    const char c = reply->size() >= 31 ? (*reply)[30] : ' ';
    vfoDigit_ = c == '2' ? '0' : c;
    vfoLetter_ = c == '1' ? 'B' : 'A';
  } else {
    vfoDigit_ = ' ';
  }

  if (alternation_ != 2) {
    std::optional<long> hz = DecodeFrequency(p, *reply);
    if (!hz) return;
    takeFrequency(*hz);
    if (BandOfFrequency(*hz).band == 0) {
      showFrequency(s, 7, 0);  // out of the contest bands
      return;
    }
    if (followBand(view)) return;
  }
  if (alternation_ == 1) {
    showFrequency(s, entryFg, entryBg);
    return;
  }
  std::optional<int> code = DecodeMode(p, *reply);
  if (!code) return;
  followMode(s, view, *code);
}

void Rig::pollNetworkReply(Screen& s, const RigView& view, const std::string& reply) {
  // "14025000\nUSB\n2400\n"; an error is "RPRT -n" and changes nothing.
  if (reply.starts_with("RPRT")) return;
  size_t first = reply.find('\n');
  size_t second = first == std::string::npos ? first : reply.find('\n', first + 1);
  if (second == std::string::npos) return;
  RadioParameters decimal;  // the frequency line read as a K-family field
  decimal.freqFormat = 'A';
  decimal.freqLen = static_cast<int>(first);
  if (first == 0 || first > 11) return;
  std::optional<long> hz = DecodeFrequency(decimal, reply.substr(0, first));
  if (!hz) return;
  vfoDigit_ = ' ';
  takeFrequency(*hz);
  if (BandOfFrequency(*hz).band == 0) {
    showFrequency(s, 7, 0);
    return;
  }
  if (followBand(view)) return;
  const int code = NetworkModeCode(std::string_view(reply).substr(first + 1, second - first - 1));
  if (code == 0) {
    showFrequency(s, entryFg, entryBg);
    return;
  }
  followMode(s, view, code);
}

void Rig::followMode(Screen& s, const RigView& view, int code) {
  modeCode_ = std::to_string(code);
  std::optional<RigMode> mode = ModeOfCode(*radio_, code);
  // A band change not yet performed keeps its place: the mode follows next.
  if (!mode || changePending_) {
    showFrequency(s, entryFg, entryBg);
    return;
  }
  pending_ = mode->command;
  // The logging screen has no FM or RTTY to switch to: those are only shown.
  if (view.mixed && mode->digit != view.modeDigit && (mode->digit == '0' || mode->digit == '1'))
    changePending_ = true;
  else
    showFrequency(s, entryFg, entryBg);
}

void Rig::tuneKhz(Host& host, long khz) {
  if (port_ == 0 || !linked || !radio_ || khz < 0 || khz > 2'000'000) return;
  if (!ensureOpen(host) || !line_->ready()) return;
  send(TuneBytes(*radio_, khz * 1000, vfoLetter_));
  discardInput();  // whatever the radio answered
}

void Rig::stepTune(Host& host, int direction) {
  if (port_ == 0 || !linked || step <= 0 || !radio_) return;
  const long khz = hertz_ / 1000 + (direction < 0 ? -step : step);
  if (khz < 0) return;
  takeFrequency(khz * 1000);
  tuneKhz(host, khz);
  showFrequency(host.screen(), entryFg, entryBg);
}

EntryTuning Rig::tuneToEntry(Host& host, const RigView& view, const std::string& entry, int fg,
                             int bg) {
  EntryTuning result;
  if (view.fieldHasText || port_ == 0 || !linked || !line_ || !radio_ || entry.size() < 13)
    return result;
  const RadioParameters& p = *radio_;
  result.tuned = true;
  const std::string code(1, entry[0]);
  const char digit = entry[1];
  const std::string text = entry.substr(2, 11);
  const bool freqChanged = text != rightAligned(display_);
  if (freqChanged) {
    std::string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 9) return result;  // no frequency in the entry
    host.screen().put(25, 18, trimmed(text), fg, bg);
    takeFrequency(std::stol(digits + "0"));
  }
  const bool modeChanged =
      view.mixed && code != " " && code != modeCode_ && code[0] >= '0' && code[0] <= '9';
  auto adopt = [&] {
    modeCode_ = code;
    result.modeAdopted = ModeOfCode(p, code[0] - '0');
  };
  if (p.family == RigFamily::K) {
    if ((digit == '0' || digit == '1') && digit != vfoDigit_) {
      send(std::string("FR") + digit + ";");
      send(std::string("FT") + digit + ";");
      vfoDigit_ = digit;
    }
    vfoLetter_ = digit == '1' ? 'B' : 'A';
  }
  if (modeChanged) {
    send(ModeBytes(p, code[0] - '0'));
    adopt();
  }
  if (freqChanged) send(TuneBytes(p, hertz_, vfoLetter_));
  const RigBand band = BandOfFrequency(hertz_);
  if (band.band != 0 && band.band != view.band) {
    pending_ = band.command;
    ownQsy_ = true;
    changePending_ = true;
  }
  return result;
}

}  // namespace qz
