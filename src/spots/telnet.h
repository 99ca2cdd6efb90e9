#pragma once
// The telnet side of a node's byte stream: option negotiation answered (every
// option refused: the node then talks plain lines), lines split at CR or LF,
// and the login question recognised while it waits on its line unfinished.
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class TelnetStream {
 public:
  // Takes received bytes. Completed lines (without their ends, empty ones
  // left out) are added to lines; what the node must be answered (the
  // refusals of its options) to reply.
  void feed(std::string_view bytes, std::vector<std::string>& lines, std::string& reply);
  // The line received so far, not ended yet (a prompt such as "login: ").
  const std::string& unfinished() const { return line_; }
  // Ends the unfinished line where it stands (a prompt just answered), so
  // that what the node sends next starts a line of its own.
  std::string takeUnfinished() {
    std::string l = std::move(line_);
    line_.clear();
    return l;
  }
  // True when the node asks for the callsign, on the unfinished line or on
  // the last line completed.
  static bool asksLogin(std::string_view line);

  // A line longer than this is cut there: a node sending no line ends
  // cannot make the logger hold its stream.
  static constexpr size_t kMaxLine = 512;

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  State state_ = State::Data;
  unsigned char verb_ = 0;
  // Each option is refused once: a node repeating its offers, and not
  // reading, can never fill the line with refusals and hold up a write.
  std::bitset<256> refusedDo_, refusedWill_;
  std::string line_;
};

}  // namespace qz
