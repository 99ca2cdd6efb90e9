/*
 * Turns a message memory into the text to send, replacing each macro from the logging inputs and
 * formatting serial numbers for Morse. Two values outlive a call in the caller's MacroMemory, the
 * last expansion and the last name, so one message can affect the next.
 */
#include "station/cw_message.h"

#include <cctype>

namespace qz {

std::string CwNumber(int number, char zero) {
  // Negative numbers count as 0, which with zero character T becomes TTT. Only three zeros are
  // replaced: 10000 gives 1TTT0.
  std::string digits = std::to_string(number < 0 ? 0 : number);
  if (zero != '\0' && zero != '0') {
    int replaced = 0;
    for (char& c : digits) {
      if (replaced == 3) break;
      if (c == '0') {
        c = zero;
        ++replaced;
      }
    }
  }
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), 'T');
  return digits;
}

ExpandedMessage ExpandMacros(const std::string& source, const MessageInputs& in, char zero,
                             MacroMemory& memory) {
  ExpandedMessage out;
  std::string text = source;
  size_t from = 0;
  for (;;) {
    size_t hash = text.find('#', from);
    if (hash == std::string::npos || hash + 1 >= text.size()) break;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[hash + 1])));
    std::string expansion;
    bool ends = false;
    switch (letter) {
      case 'C':
        expansion = in.call;
        break;
      case 'N':
        // An empty name from a lookup also overwrites the remembered one, so nothing is sent for a
        // station not found.
        if (in.name) memory.foundName = *in.name;
        expansion = memory.foundName;
        break;
      case 'R':
        expansion = in.ownCall;
        break;
      case 'T':
        expansion = in.keyerRst;
        break;
      case 'L':
        expansion.clear();
        break;
      case 'S':
        expansion = CwNumber(in.nextQso, zero);
        break;
      case 'P':
        expansion = CwNumber(in.nextQso - 1, zero);
        break;
      case 'E':
        expansion = "\r";
        ends = true;
        break;
      default:
        expansion = memory.lastExpansion;
        break;
    }
    memory.lastExpansion = expansion;
    if (ends) {
      text = text.substr(0, hash) + expansion;
      break;
    }
    text = text.substr(0, hash) + expansion + text.substr(hash + 2);
    if (letter == 'C' && !in.call.empty() && in.inCallField) {
      // With "#C DE" and K1AB, hash is 0 and the pause falls at 5, the blank after the callsign. A
      // later #C replaces an earlier pause.
      out.pausePos = static_cast<int>(hash + 1 + in.call.size());
      out.sentCall = in.call;
    }
    from = hash + expansion.size();
  }
  out.text = std::move(text);
  return out;
}

}  // namespace qz
