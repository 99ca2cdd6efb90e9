#pragma once
// The spot lines a DX cluster node sends ("DX de SPOTTER:  FREQ  CALL
// comment  HHMMZ"), as the common node programs write them: spacing, the
// frequency's decimals, a grid square after the time and a spotter's "-#"
// vary. Every other line of the node is not a spot. Lines are untrusted bytes.
#include <optional>
#include <string>
#include <string_view>

namespace qz {

struct SpotLine {
  std::string spotter;  // as sent, "-#" and the like included
  long hertz = 0;       // the frequency the spot gives, in hertz
  std::string call;     // upper case
  std::string comment;  // blanks at both ends removed, control bytes dropped
  std::string time;     // "HHMM" (UTC) when the line gave one, else empty
};

// The spot of one line (without its line end); nothing for any other line.
std::optional<SpotLine> ParseSpotLine(std::string_view line);

}  // namespace qz
