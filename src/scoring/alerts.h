#pragma once
// The alert tunes that tell the operator by ear what a callsign or a QSO
// means. They share the elements (dit, dah, pause) of the error beep.
#include <functional>

#include "platform/host.h"

namespace qz {

enum class CallStatus { New, WorkedBefore, Dupe };

// After a callsign has been accepted and dupe-checked. A dupe always gives the
// double error beep; otherwise, with the sound on, a short silence and a tune
// for a new station or for one already in the log on another band or mode,
// the latter followed by the station window (showStation).
void CallAlert(Host& host, bool soundOn, CallStatus status,
               const std::function<void()>& showStation);

// After a QSO that is a new multiplier has been logged.
void MultAlert(Host& host, bool soundOn);

}  // namespace qz
