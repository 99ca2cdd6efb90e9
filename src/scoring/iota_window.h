#pragma once
// The IOTA status window (top right): where one island reference is still
// needed, by band and mode.
#include <functional>
#include <string>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"

namespace qz {

// The station's categories from the station form.
struct EntryCategories {
  std::string mode = "MIX";     // "CW", "SSB" or "MIX"
  std::string operators = "S";  // "S" single or "M" multi-operator
  // Both mode columns are shown for a mixed-mode or multi-operator entry.
  bool bothModes() const { return operators == "M" || mode == "MIX"; }
};

// The name of a five-character reference ("EU005"), "" when there is none.
using IslandNameOf = std::function<std::string(const std::string& reference)>;

// Shows the window for a reference as typed (EU5 is read as EU005). A blank
// reference shows nothing; an invalid one sounds the error beep (when the
// sound is on) and shows nothing. Returns true when the window was drawn.
bool IotaWin(Host& host, const ContestLog& log, const WindowColours& colours,
             const std::string& reference, int band, const EntryCategories& categories,
             const IslandNameOf& islandName, bool soundOn);

}  // namespace qz
