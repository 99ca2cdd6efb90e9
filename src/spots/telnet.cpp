/*
 * Runs each received byte through a small state machine that parts text from telnet commands. Text
 * collects in line_ until CR, LF or the length limit moves it to the caller's list, while commands
 * add only refusals to the reply. State, verb and partial line are members, so a command or line
 * split between two calls of feed goes on where it stopped.
 */
#include "spots/telnet.h"

namespace qz {

namespace {

constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

std::string lower(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

void TelnetStream::feed(std::string_view bytes, std::vector<std::string>& lines,
                        std::string& reply) {
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Data:
        if (c == IAC) {
          state_ = State::Command;
        } else if (c == '\r' || c == '\n') {
          // CR LF ends one line, not two: the LF finds line_ already empty.
          if (!line_.empty()) lines.push_back(std::move(line_));
          line_.clear();
        } else if (c != 0) {
          line_ += ch;
          if (line_.size() >= kMaxLine) {
            lines.push_back(std::move(line_));
            line_.clear();
          }
        }
        break;
      case State::Command:
        if (c == IAC) {  // an escaped 255 is data; no spot holds one
          state_ = State::Data;
        } else if (c == DO || c == DONT || c == WILL || c == WONT) {
          verb_ = c;
          state_ = State::Option;
        } else if (c == SB) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, GA and the other one-byte commands
        }
        break;
      case State::Option:
        // Refuse what the node offers or asks; its own refusals need no answer.
        if (verb_ == DO && !refusedDo_[c]) {
          // DO for option 1 arrives as 255 253 1 and is answered 255 252 1.
          reply += std::string{char(IAC), char(WONT), char(c)};
          refusedDo_[c] = true;
        }
        if (verb_ == WILL && !refusedWill_[c]) {
          reply += std::string{char(IAC), char(DONT), char(c)};
          refusedWill_[c] = true;
        }
        state_ = State::Data;
        break;
      case State::Sub:  // a subnegotiation is skipped to its IAC SE
        if (c == IAC) state_ = State::SubCommand;
        break;
      case State::SubCommand:
        // A doubled 255 inside the subnegotiation leads back to Sub, so a 240 right after it is
        // not taken for the end.
        state_ = c == SE ? State::Data : State::Sub;
        break;
    }
  }
}

bool TelnetStream::asksLogin(std::string_view line) {
  // Lower case and the stripped tail let "Login: " and "login>" both match the endings below.
  std::string t = lower(line);
  while (!t.empty() && (t.back() == ' ' || t.back() == '>')) t.pop_back();
  if (t.ends_with("login:") || t.ends_with("login") || t.ends_with("call:") ||
      t.ends_with("callsign:") || t.ends_with("callsign"))
    return true;
  return t.find("enter your call") != std::string::npos;
}

}  // namespace qz
