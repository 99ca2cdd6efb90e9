/*
 * Steps a connection through Down, Resolving, Connecting and Online, driven by repeated calls of
 * service(). Each failure goes through lose(), which drops the line and sets the time of the next
 * attempt. Once online, readLines() feeds the bytes through the telnet decoder, answers the login
 * prompt and hands each line to takeLine(), where spots and recent lines collect until the caller
 * takes or reads them.
 */
#include "spots/cluster.h"

#include <algorithm>

#include "core/configuration.h"

namespace qz {

std::optional<ClusterSettings> ParseClusterAddress(const std::string& text) {
  ClusterSettings s;
  // The login stays empty here; unless the caller fills it in, sendLogin() sends nothing.
  if (!splitServer(text, s.host, s.port)) return std::nullopt;
  return s;
}

void Cluster::service(Host& host) {
  const double now = host.monotonicSeconds();
  switch (state_) {
    case State::Down:
      if (now < nextAttempt_) break;
      // The name is looked up afresh for each attempt, away from the keys.
      lookup_.emplace(settings_.host);
      state_ = State::Resolving;
      stateSince_ = now;
      [[fallthrough]];
    case State::Resolving:
      // No value means the lookup is still running; an empty string means it ended without an
      // address.
      if (std::optional<std::string> address = lookup_->result()) {
        if (address->empty())
          lose(now);  // no such name
        else
          connect(host, *address, now);
      } else if (now - stateSince_ > kConnectTimeout) {
        lose(now);  // the name service does not answer
      }
      break;
    case State::Connecting:
      if (line_->ready()) {
        // Set before readLines(), because send() refuses the login in any other state.
        state_ = State::Online;
        stateSince_ = now;
        loginSent_ = false;
        linesThisConnection_ = 0;
        status_ = "Cluster connected";
        readLines(now);
      } else if (!line_->connected() || now - stateSince_ > kConnectTimeout) {
        lose(now);  // refused, unreachable, or nothing answers
      }
      break;
    case State::Online:
      readLines(now);
      break;
  }
}

void Cluster::connect(Host& host, const std::string& address, double now) {
  OpenFailure failure = OpenFailure::None;
  line_ = host.openTcp(address, settings_.port, failure);
  if (!line_) {
    lose(now);
    return;
  }
  // A fresh decoder, so that half a line from the previous connection is not joined to the first
  // of this one.
  telnet_ = TelnetStream{};
  state_ = State::Connecting;
  stateSince_ = now;
}

void Cluster::lose(double now) {
  if (state_ == State::Online) status_ = "Cluster lost";
  // A connection the node talked on starts the pauses again; failures make them grow.
  if (state_ == State::Online && linesThisConnection_ > 0) pause_ = kFirstPause;
  line_.reset();
  state_ = State::Down;
  // The pause is used first and doubled after: failures in a row wait 5, 10, 20, 40, 80, 160, then
  // 300 seconds.
  nextAttempt_ = now + pause_;
  pause_ = std::min(pause_ * 2, kLongestPause);
}

void Cluster::readLines(double now) {
  // What one call takes is bounded: a flood is read over several calls.
  std::vector<std::string> lines;
  std::string reply;
  for (int reads = 0; reads < 16; ++reads) {
    const int waiting = line_->available();
    if (waiting <= 0) break;
    telnet_.feed(line_->read(std::min(waiting, 4096)), lines, reply);
  }
  if (!reply.empty()) line_->write(reply);
  for (std::string& l : lines) {
    // Tested before takeLine() moves the text away.
    const bool login = !loginSent_ && TelnetStream::asksLogin(l);
    takeLine(std::move(l));
    if (login) sendLogin();
  }
  // A prompt such as "login: " often comes without a line end, so the unfinished text is looked at
  // too.
  if (!loginSent_ && TelnetStream::asksLogin(telnet_.unfinished())) {
    takeLine(telnet_.takeUnfinished());
    sendLogin();
  } else if (!loginSent_ && now - stateSince_ > kLoginTimeout) {
    sendLogin();
  }
  // The loss is declared only when no bytes wait, so what the node sent before closing is still
  // read, over later calls if need be.
  if (line_ && line_->available() <= 0 && !line_->connected()) lose(now);
}

void Cluster::sendLogin() {
  // Set even when there is no login or the write fails: one try per connection.
  loginSent_ = true;
  if (!settings_.login.empty()) send(settings_.login);
}

void Cluster::takeLine(std::string line) {
  ++linesReceived_;
  ++linesThisConnection_;
  if (std::optional<SpotLine> spot = ParseSpotLine(line)) spots_.push_back(std::move(*spot));
  lastLines_.push_back(std::move(line));
  if (lastLines_.size() > kLinesKept) lastLines_.pop_front();
}

std::optional<std::string> Cluster::takeStatus() {
  std::optional<std::string> s = std::move(status_);
  // A moved-from optional still holds a value, so without the reset the status would be reported
  // again.
  status_.reset();
  return s;
}

std::vector<SpotLine> Cluster::takeSpots() {
  std::vector<SpotLine> s = std::move(spots_);
  spots_.clear();
  return s;
}

bool Cluster::send(const std::string& line) {
  if (state_ != State::Online || !line_) return false;
  std::string bytes;
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) bytes += c;  // a typed line never carries a telnet command
  }
  // CR and LF in the text were dropped above, so one call sends exactly one line.
  return line_->write(bytes + "\r\n");
}

}  // namespace qz
