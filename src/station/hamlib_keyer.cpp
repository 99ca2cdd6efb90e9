#include "station/hamlib_keyer.h"

#include <algorithm>
#include <deque>

#include "station/morse_timing.h"

namespace qz {

namespace {

// How long the connection to the server may take before the text is given up.
constexpr double kConnectSeconds = 1.0;
constexpr double kPollSeconds = 0.002;

}  // namespace

HamlibKeyer::HamlibKeyer(Host& host, const std::string& serverHost, int serverPort)
    : host_(host), serverHost_(serverHost), serverPort_(serverPort) {}

std::string HamlibKeyer::Translate(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '*') {
      out += '?';
    } else if (c == ' ' || (std::string_view("?/=,.").find(c) != std::string_view::npos) ||
               (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
    }
  }
  return out;
}

std::string HamlibKeyer::problem() {
  if (serverHost_.empty()) return "Hamlib keyer: the radio file is no HAMLIB one";
  // A server that went away is tried again: it may be back.
  if (!open()) return problem_;
  return {};
}

bool HamlibKeyer::open() {
  if (line_ && line_->connected()) return true;
  line_.reset();
  pending_.clear();
  if (serverHost_.empty()) return false;
  OpenFailure failure = OpenFailure::None;
  line_ = host_.openTcp(serverHost_, serverPort_, failure);
  const std::string where = serverHost_ + " " + std::to_string(serverPort_);
  if (!line_) {
    problem_ = "Hamlib keyer: no radio server at " + where;
    return false;
  }
  const double until = host_.monotonicSeconds() + kConnectSeconds;
  while (!line_->ready()) {
    if (!line_->connected() || host_.monotonicSeconds() > until) {
      line_.reset();
      problem_ = "Hamlib keyer: no radio server at " + where;
      return false;
    }
    host_.nap(kPollSeconds);
  }
  problem_.clear();
  speedSent_ = false;
  return true;
}

bool HamlibKeyer::command(const std::string& line) {
  if (!open()) return false;
  if (line_->write(line + "\n")) {
    pending_.push_back(line[0]);
    return true;
  }
  line_.reset();
  problem_ = "Hamlib keyer: the radio server went away";
  return false;
}

void HamlibKeyer::readReplies() {
  if (!line_) return;
  while (line_->available() > 0) replies_ += line_->read(512);
  // Each command is answered by one RPRT line, in order; a radio without a
  // keyer speed still sends, so only a refused send_morse is a problem.
  for (size_t nl; (nl = replies_.find('\n')) != std::string::npos; replies_.erase(0, nl + 1)) {
    const std::string reply = replies_.substr(0, nl);
    if (reply.rfind("RPRT ", 0) != 0 || pending_.empty()) continue;
    const char what = pending_.front();
    pending_.pop_front();
    if (what == 'b' && reply.rfind("RPRT -", 0) == 0 && problem_.empty())
      problem_ = "Hamlib keyer: the radio cannot send Morse (" + reply + ")";
  }
  if (replies_.size() > 4096) replies_.clear();
}

void HamlibKeyer::setSpeed(int wpm, int) {
  wpm_ = wpm;
  if (line_ && speedSent_) command("L KEYSPD " + std::to_string(wpm_));
}

bool HamlibKeyer::send(const std::string& text, const std::function<bool()>& aborted) {
  const std::string sent = Translate(text);
  if (sent.empty()) return true;
  if (!open()) return false;
  problem_.clear();
  // Blanks alone (a word space typed in keyboard mode) are waited for here:
  // the radio gets them with the next word.
  if (sent.find_first_not_of(' ') != std::string::npos) {
    if (!speedSent_) speedSent_ = command("L KEYSPD " + std::to_string(wpm_));
    if (!command("b " + sent)) return false;
  }
  const double until = host_.monotonicSeconds() + MorseSeconds(text, wpm_);
  while (host_.monotonicSeconds() < until) {
    if (aborted()) return true;
    readReplies();
    if (!problem_.empty()) return false;
    host_.nap(std::min(kPollSeconds, until - host_.monotonicSeconds()));
  }
  readReplies();
  return problem_.empty();
}

void HamlibKeyer::stop() {
  if (line_) line_->write("\\stop_morse\n");
}

bool HamlibKeyer::ptt(bool on) { return command(on ? "T 1" : "T 0"); }

}  // namespace qz
