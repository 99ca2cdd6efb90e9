/*
 * Plays alert sounds on the host's tone output, from small elements called one after another.
 */
#include "toolkit/error_beep.h"

namespace qz {

void AlertDit(Host& host) {
  host.tone().tone(kAlertHz, kShortTicks);
  host.tone().silence(kShortTicks);
}

void AlertDah(Host& host) {
  host.tone().tone(kAlertHz, kLongTicks);
  host.tone().silence(kShortTicks);
}

void AlertPause(Host& host) { host.tone().silence(kLongTicks); }

void ErrorBeep(Host& host, bool soundOn, bool dupe) {
  if (!soundOn && !dupe) return;
  AlertDit(host);
  AlertDit(host);
  // The second dit already ends in silence, so 0.6 + 1.8 = 2.4 ticks of quiet follow.
  AlertPause(host);
}

void FieldBeep(Host& host) {
  constexpr double hz = 700;
  for (int i = 0; i < 2; ++i) {
    host.tone().tone(hz, kShortTicks);
    host.tone().silence(kShortTicks);
  }
}

}  // namespace qz
