/*
 * Sounds a distinct sequence of beep elements for the outcome of a callsign check or for a new
 * multiplier. A dupe is dealt with before the sound switch is tested and hands that switch to
 * ErrorBeep.
 */
#include "scoring/alerts.h"

#include "toolkit/error_beep.h"

namespace qz {

void CallAlert(Host& host, bool soundOn, CallStatus status,
               const std::function<void()>& showStation) {
  if (status == CallStatus::Dupe) {
    ErrorBeep(host, soundOn, true);
    ErrorBeep(host, soundOn, true);
    return;
  }
  if (!soundOn) return;
  host.tone().silence(kShortTicks);
  if (status == CallStatus::New) {
    AlertDit(host);
    AlertDah(host);
    AlertDit(host);
    return;
  }
  AlertDit(host);
  AlertDit(host);
  AlertDit(host);
  AlertDah(host);
  // Not reached with the sound off; an empty function is skipped.
  if (showStation) showStation();
}

void MultAlert(Host& host, bool soundOn) {
  if (!soundOn) return;
  AlertPause(host);
  AlertDah(host);
  AlertDah(host);
  AlertPause(host);
  AlertDit(host);
  AlertDah(host);
  AlertDit(host);
  AlertDit(host);
}

}  // namespace qz
