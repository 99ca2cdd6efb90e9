#include "station/winkeyer.h"

#include <algorithm>

#include "station/morse_timing.h"

namespace qz {

namespace {

using namespace winkey;

// Host open is answered with the version byte within this time.
constexpr double kOpenSeconds = 0.5;
constexpr double kPollSeconds = 0.002;
// Busy must show this soon after the text went in, and end this long after
// the text's own length; otherwise the WinKeyer is no longer there.
constexpr double kBusySlack = 2.0;
// Bytes go to the WinKeyer no faster than the line carries them (11 bits
// each at 1200 bit/s), a few at a time, so that none wait in the driver: its
// XOFF (the buffer two thirds full) then holds back the rest in time.
constexpr size_t kChunk = 4;
constexpr double kByteSeconds = 11.0 / 1200;

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

}  // namespace

WinKeyer::WinKeyer(Host& host, const std::string& device) : host_(host), device_(device) {}

WinKeyer::~WinKeyer() { release(); }

std::string WinKeyer::Translate(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case ';':
        out += bytes({0x1B, 'A', 'R'});
        break;  // end of message
      case ':':
        out += bytes({0x1B, 'S', 'K'});
        break;  // end of work
      case ']':
        out += bytes({0x1B, 'K', 'N'});
        break;  // go ahead, named station
      case '*':
        out += '?';
        break;
      case '`':
        out += '\'';
        break;  // .----.
      case '\'':
        out += '|';
        break;  // the short space
      case ' ':
        out += ' ';
        break;
      default:
        if (!MorsePattern(c).empty()) out += c;
    }
  }
  return out;
}

bool WinKeyer::write(const std::string& out) {
  if (line_ && line_->write(out)) return true;
  problem_ = "WinKeyer on " + device_ + " does not answer";
  line_.reset();
  version_ = 0;
  return false;
}

bool WinKeyer::open() {
  if (line_) return true;
  if (device_.empty()) {
    problem_ = "WinKeyer: no CW port";
    return false;
  }
  OpenFailure failure = OpenFailure::None;
  line_ = host_.openSerial(device_, kWinKeyerLine, failure);
  if (!line_) {
    problem_ = "WinKeyer: " + device_ + " not available";
    return false;
  }
  line_->read(4096);  // whatever was waiting before host open
  if (!write(bytes({0x00, 0x02}))) return false;
  const double until = host_.monotonicSeconds() + kOpenSeconds;
  while (line_->available() == 0) {
    if (host_.monotonicSeconds() > until) {
      problem_ = "WinKeyer on " + device_ + " does not answer";
      line_.reset();
      return false;
    }
    host_.nap(kPollSeconds);
  }
  version_ = static_cast<unsigned char>(line_->read(1)[0]);
  problem_.clear();
  status_ = 0;
  // The keyer's speed and weight from the start, whatever the pot says.
  return write(bytes({0x02, std::clamp(wpm_, 5, 99), 0x03, std::clamp(weight_, 10, 90)}));
}

void WinKeyer::release() {
  if (line_) line_->write(bytes({0x00, 0x03}));  // host close: the WinKeyer on its own again
  line_.reset();
  version_ = 0;
}

std::string WinKeyer::problem() {
  if (!open()) return problem_;
  return {};
}

void WinKeyer::readInput() {
  while (line_ && line_->available() > 0) {
    for (unsigned char b : line_->read(256)) {
      if ((b & kStatusMask) == kStatusTag) {
        status_ = b & 0x1F;
        if (status_ & kBusy) sawBusy_ = true;
        if (status_ & kBreakIn) brokeIn_ = true;
      }
      // 10xxxxxx: the speed pot; 0x20 to 0x7F: echoes. Neither is asked for.
    }
  }
}

void WinKeyer::setSpeed(int wpm, int weight) {
  wpm_ = wpm;
  weight_ = weight;
  if (line_) write(bytes({0x02, std::clamp(wpm_, 5, 99), 0x03, std::clamp(weight_, 10, 90)}));
}

bool WinKeyer::send(const std::string& text, const std::function<bool()>& aborted) {
  const std::string out = Translate(text);
  if (out.find_first_not_of(" |") == std::string::npos) return true;
  if (!open()) return false;
  readInput();
  sawBusy_ = false;
  brokeIn_ = false;
  const double length = MorseSeconds(text, wpm_);
  double started = host_.monotonicSeconds();
  size_t at = 0;
  double nextWrite = started;
  for (;;) {
    if (aborted() || brokeIn_) return true;
    // The buffer is filled while the WinKeyer does not say XOFF.
    if (at < out.size() && !(status_ & kXoff) && host_.monotonicSeconds() >= nextWrite) {
      size_t n = std::min(kChunk, out.size() - at);
      // A prosign's three bytes stay together.
      for (size_t i = at; i < at + n && i < out.size(); ++i)
        if (out[i] == 0x1B && i + 3 > at + n) n = std::min(out.size() - at, i + 3 - at);
      if (!write(out.substr(at, n))) return false;
      at += n;
      nextWrite = host_.monotonicSeconds() + static_cast<double>(n) * kByteSeconds;
      started = host_.monotonicSeconds();  // the clock runs from the last bytes taken
    }
    host_.nap(kPollSeconds);
    readInput();
    const double now = host_.monotonicSeconds();
    if (at == out.size() && sawBusy_ && !(status_ & kBusy)) return true;
    if ((!sawBusy_ && now > started + kBusySlack) ||
        now > started + length + kBusySlack + kBusySlack) {
      problem_ = "WinKeyer on " + device_ + " does not answer";
      line_.reset();
      version_ = 0;
      return false;
    }
  }
}

void WinKeyer::stop() {
  if (line_) line_->write(bytes({0x0A}));  // clear buffer: the message ends at once
}

bool WinKeyer::tune(bool on) {
  if (!on) return !line_ || line_->write(bytes({0x0B, 0x00}));
  return open() && write(bytes({0x0B, 0x01}));
}

bool WinKeyer::ptt(bool on) { return open() && write(bytes({0x18, on ? 1 : 0})); }

}  // namespace qz
