#include "station/cwdaemon_keyer.h"

#include <algorithm>
#include <cmath>

#include "core/configuration.h"
#include "station/dtr_keyer.h"

namespace qz {

namespace {

constexpr char kEsc = '\x1b';
// cwdaemon's ranges: speed 4 to 60 words per minute, weighting -50 to 50.
constexpr int kMinWpm = 4, kMaxWpm = 60;
// A reply later than the text's own length by this much: cwdaemon is not there.
constexpr double kReplySlack = 2.0;
// How often the reply and the abort keys are looked at while a text plays.
constexpr double kPollSeconds = 0.002;
// cwdaemon plays one datagram of at most this many characters.
constexpr size_t kMaxDatagram = 255;

// The keyer's weight (30 to 80, 50 normal) as cwdaemon's weighting (-50 to
// 50, 0 normal), which it scales by 0.6 into the Morse library's own.
int weighting(int weight) {
  return std::clamp(static_cast<int>(std::lround((weight - 50) / 0.6)), -50, 50);
}

}  // namespace

CwDaemonKeyer::CwDaemonKeyer(Host& host, const std::string& server) : host_(host), server_(server) {
  if (!splitServer(server, hostName_, port_)) hostName_.clear();
}

std::string CwDaemonKeyer::Translate(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '*':
        out += '?';
        break;
      case '`':
        out += '\'';
        break;  // .----.
      case ']':
        out += '(';
        break;  // -.--., the go-ahead to the named station
      case ':':
        out += '<';
        break;  // ...-.-, the end of work
      case '\'':
        out += '~';
        break;  // the short space
      case ' ':
        out += ' ';
        break;
      default:
        // ";" (.-.-.) is "+" in the Morse library, which cwdaemon takes as
        // "faster": it is left out, as every character without a pattern.
        if (c != ';' && !MorsePattern(c).empty()) out += c;
    }
  }
  return out;
}

bool CwDaemonKeyer::open() {
  if (line_) return true;
  if (hostName_.empty()) {
    problem_ = "cwdaemon: QZ_CWDAEMON " + server_ + " is no host:port";
    return false;
  }
  OpenFailure failure = OpenFailure::None;
  line_ = host_.openUdp(hostName_, port_, failure);
  if (!line_) {
    problem_ = "cwdaemon: " + server_ + " not found";
    return false;
  }
  settingsSent_ = false;
  return true;
}

bool CwDaemonKeyer::request(const std::string& datagram) {
  if (!open()) return false;
  if (line_->write(datagram)) return true;
  problem_ = "cwdaemon does not answer on " + server_;
  return false;
}

std::string CwDaemonKeyer::problem() {
  if (!open()) return problem_;
  return {};
}

void CwDaemonKeyer::setSpeed(int wpm, int weight) {
  wpm_ = std::clamp(wpm, kMinWpm, kMaxWpm);
  weight_ = weight;
  if (!line_ || !settingsSent_) return;  // sent with the first text
  request(std::string(1, kEsc) + "2" + std::to_string(wpm_));
  request(std::string(1, kEsc) + "7" + std::to_string(weighting(weight_)));
}

bool CwDaemonKeyer::send(const std::string& text, const std::function<bool()>& aborted) {
  const std::string played = Translate(text);
  if (played.empty()) return true;
  if (!open()) return false;
  if (!settingsSent_) {
    // The keyer's own speed, weight and sidetone pitch, whatever the daemon was started with.
    settingsSent_ = request(std::string(1, kEsc) + "3" + std::to_string(std::lround(kSidetoneHz)));
    setSpeed(wpm_ == 0 ? 28 : wpm_, weight_);
  }
  const double started = host_.monotonicSeconds();
  const double length = MorseSeconds(text, wpm_);
  std::string last;
  for (size_t at = 0; at < played.size(); at += kMaxDatagram) {
    const std::string part = played.substr(at, kMaxDatagram);
    last = "h" + std::to_string(++tag_);
    // The reply comes once this part has been played.
    if (!request(std::string(1, kEsc) + last) || !request(part)) return false;
  }
  // cwdaemon answers when its queue runs low, which can be well before the
  // last element has sounded: the text's own length is waited for as well.
  bool replied = false;
  for (;;) {
    if (aborted()) return true;
    while (line_->available() > 0) {
      std::string reply = line_->read(512);
      while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
      if (reply == last) replied = true;
    }
    const double now = host_.monotonicSeconds();
    if (replied && now >= started + length) return true;
    if (!line_->connected() || now > started + length + kReplySlack) {
      problem_ = "cwdaemon does not answer on " + server_;
      line_.reset();
      return false;
    }
    host_.nap(kPollSeconds);
  }
}

void CwDaemonKeyer::stop() {
  if (line_) line_->write(std::string(1, kEsc) + "4");
}

bool CwDaemonKeyer::tune(bool on) {
  // cwdaemon tunes for a number of seconds, ten at most; Esc 4 ends it sooner.
  if (!on) {
    stop();
    return true;
  }
  return request(std::string(1, kEsc) + "c10");
}

bool CwDaemonKeyer::ptt(bool on) { return request(std::string(1, kEsc) + (on ? "a1" : "a0")); }

}  // namespace qz
