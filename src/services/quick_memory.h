#pragma once
// The quick memory: up to 40 callsign-and-frequency pairs the operator stores
// while tuning the band and later retrieves to put the radio back there.
// Entry layout: the rig's mode code, its VFO digit, the frequency text
// right-aligned in 11 characters, then the callsign (or "QSY").
#include <array>
#include <string>

#include "platform/host.h"

namespace qz {

inline constexpr int kQuickMemorySize = 40;

// What the radio says when an entry is stored; blanks without a radio.
struct RigReading {
  char modeCode = ' ';
  char vfo = ' ';
  std::string frequency;  // the frequency display text
};

// The parts of an entry.
std::string QuickMemoryFrequency(const std::string& entry);  // characters 3 to 13
std::string QuickMemoryCall(const std::string& entry);       // characters 14 on

class QuickMemory {
 public:
  // StoreQuickMemory: call is the callsign field's text, or "QSY" before a
  // tuning command; dupe is the log's verdict on it (a dupe is not stored).
  // False when nothing was stored.
  bool store(const std::string& call, const RigReading& rig, bool dupe);
  // Entry 1 (the newest) to 40; empty beyond the stored ones.
  const std::string& entry(int i) const;
  int count() const;
  // Removes entry i (later ones move up) and remembers it until the next store.
  std::string retrieve(int i);
  const std::string& pending() const { return pending_; }

 private:
  std::array<std::string, kQuickMemorySize> entries_;
  std::string pending_;
};

struct QuickMemoryColours {
  int text = 7, window = 1, bright = 15;
  int titleFg = 4, titleBg = 7;
};

struct QuickMemoryChoice {
  enum Kind {
    Nothing,     // the list is empty
    Closed,      // closed: the multiplier display is to be drawn again
    ClearField,  // closed by a letter or digit, which empties the callsign field
    Retrieved,   // entry is to be tuned to; its callsign goes to the field
  } kind = Nothing;
  std::string entry;
};

// ShowQuickMemory: the list in the window of the top-left multiplier display,
// eight to a page, the newest at the bottom, with Up and Down to select,
// Enter to retrieve and Esc (or any other key) to quit.
QuickMemoryChoice ShowQuickMemory(Host& host, QuickMemory& memory,
                                  const QuickMemoryColours& colours);

}  // namespace qz
