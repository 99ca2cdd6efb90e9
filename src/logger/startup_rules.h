#pragma once
// The plain rules of start-up: the command line, contest names and the
// station's own island.
#include <cstddef>
#include <string>

namespace qz {

inline constexpr size_t kContestNameLength = 8;

struct CommandLine {
  std::string contest;  // letters and digits only; empty: the name is asked
  bool monochrome = false;
};

// One optional argument: "BW" monochrome without a name, "-NAME" monochrome
// with a name, anything else the name in colour.
CommandLine parseCommandLine(const std::string& argument);

// Upper-cased, with everything but A-Z and 0-9 removed.
std::string cleanContestName(const std::string& text);

// "QUIT" and "END" typed where a name or callsign is asked end the program.
bool isQuitWord(const std::string& text);

// The island message is shown unless the own IOTA reference is blank, EU115 or EU005.
bool wantsIslandMessage(const std::string& ownIota);

}  // namespace qz
