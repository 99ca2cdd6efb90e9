#pragma once
// The words of the callsign field: short band words, command synonyms and the
// command words that end the field without the callsign checks.
#include <optional>
#include <string>

namespace qz {

// "20M" -> "B20", "7C" -> "40C" ...; nothing for any other text.
std::optional<std::string> bandWord(const std::string& text);
// "C" -> "CW", "QUIT" -> "END" ...; other texts come back unchanged.
std::string commandSynonym(const std::string& text);
bool isCommandWord(const std::string& text);

}  // namespace qz
