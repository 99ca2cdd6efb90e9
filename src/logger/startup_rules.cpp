/*
 * Turns the typed argument and names into the form start-up compares and stores, and settles quit
 * words and the island message, without keeping state.
 */
#include "logger/startup_rules.h"

#include <cctype>

namespace qz {

std::string cleanContestName(const std::string& text) {
  std::string name;
  // Unsigned, because toupper is undefined for negative character values.
  for (unsigned char c : text) {
    c = static_cast<unsigned char>(std::toupper(c));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += static_cast<char>(c);
  }
  return name;
}

CommandLine parseCommandLine(const std::string& argument) {
  std::string upper;
  for (unsigned char c : argument) upper += static_cast<char>(std::toupper(c));
  CommandLine line;
  if (upper == "BW") {
    line.monochrome = true;
  } else if (!upper.empty() && upper[0] == '-') {
    // "-bw" gives monochrome with contest BW; "-" alone leaves the name empty, so it is asked.
    line.monochrome = true;
    line.contest = cleanContestName(upper.substr(1));
  } else {
    line.contest = cleanContestName(upper);
  }
  // A contest name is at most eight characters, like the field that asks it.
  if (line.contest.size() > kContestNameLength) line.contest.resize(kContestNameLength);
  return line;
}

// Exact upper case only, so selectContest cleans the name first.
bool isQuitWord(const std::string& text) { return text == "QUIT" || text == "END"; }

bool wantsIslandMessage(const std::string& ownIota) {
  // Trailing blanks go first, so "EU005 " still counts as EU005.
  std::string iota = ownIota;
  while (!iota.empty() && iota.back() == ' ') iota.pop_back();
  return !iota.empty() && iota != "EU115" && iota != "EU005";
}

}  // namespace qz
