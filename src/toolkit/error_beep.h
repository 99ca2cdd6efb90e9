#pragma once
// The short sounds of refusals and alerts, built from Morse-like elements of a
// 690 Hz tone so the alert tunes of the logger share one timing.
#include "platform/host.h"

namespace qz {

inline constexpr double kAlertHz = 690;
inline constexpr double kShortTicks = 0.6;  // of the 18.2 Hz timer
inline constexpr double kLongTicks = 3 * kShortTicks;

// A tone of the short length then a short silence.
void AlertDit(Host& host);
// A tone of the long length then a short silence.
void AlertDah(Host& host);
// A silence of the long length.
void AlertPause(Host& host);

// The refusal beep of the logger: dit, dit, pause. Silent when the sound is
// switched off, except for a dupe, which the operator must always hear.
void ErrorBeep(Host& host, bool soundOn, bool dupe = false);

// The field editor's own beep: a 700 Hz tone and a silence of the same length, twice.
void FieldBeep(Host& host);

}  // namespace qz
