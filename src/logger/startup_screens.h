#pragma once
// The full screens of start-up and of the end of a run: the banner, the island
// message IOTA.MSG and the end message IOTAEND.MSG.
#include <string>

#include "logger/run_state.h"
#include "platform/host.h"

namespace qz {

inline constexpr const char* kVersionMark = "V1.00";

// The banner: a frame over the contest-selection screen with the program's name and version.
void DrawBanner(Screen& screen, const RunColours& colours);

// Shows a message file (at most 22 lines, a line of 77 characters or more left
// out) in a frame over the whole screen with "Press any key to continue ".
// False, with nothing shown, when the file cannot be read. The caller waits.
bool ShowMessageFile(Host& host, const RunColours& colours, const std::string& path);

}  // namespace qz
