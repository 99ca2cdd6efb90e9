#pragma once
// The station window (top right): the last QSO with one station on each band.
#include <string>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/window_colours.h"

namespace qz {

// Needs a callsign of at least 3 characters; a shorter one sounds the error
// beep (when the sound is on) and shows nothing. Returns true when drawn.
bool StationWin(Host& host, const ContestLog& log, const WindowColours& colours,
                const std::string& callsign, bool soundOn);

}  // namespace qz
