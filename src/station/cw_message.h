#pragma once
// The text a message memory sends: its macros expanded from the QSO being
// worked, and the serial numbers as the keyer sends them.
#include <optional>
#include <string>

namespace qz {

// What the macros of a message take from the logging screen.
struct MessageInputs {
  std::string call;          // #C: the callsign field as last entered
  bool inCallField = false;  // the message key was pressed in the callsign field
  std::string ownCall;       // #R
  std::string keyerRst;      // #T: the report as sent ("5NN")
  int nextQso = 1;           // #S; #P is the one before
  // #N: what the name lookup of the second file gave for the callsign (a blank
  // and the name, or empty when no entry matches); none while no second file
  // is loaded, when the name found last is sent again.
  std::optional<std::string> name;
};

// A serial number as sent: up to three zeros, leftmost first, become the zero
// character (none when it is 0 or '\0'), then "T" pads it to three characters
// on the left. 7 with "T" gives TT7, 105 gives 1T5, 40 with "O" gives T4O.
std::string CwNumber(int number, char zero);

struct ExpandedMessage {
  std::string text;      // a carriage return where #E ended it
  int pausePos = 0;      // 1-based: the first character after the callsign; 0 none
  std::string sentCall;  // the callsign as it was expanded for the pause
};

// What the macros left: the previous expansion (for a letter outside the
// table) and the last name found (for #N while no second file is loaded).
struct MacroMemory {
  std::string lastExpansion;
  std::string foundName;
};

// Expands every "#" and letter of text, left to right. An expansion is not
// looked at again, so a callsign or a name holding "#" is sent as it stands.
// A final "#" stays (it sends nothing).
ExpandedMessage ExpandMacros(const std::string& text, const MessageInputs& in, char zero,
                             MacroMemory& memory);

}  // namespace qz
