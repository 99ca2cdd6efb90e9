/*
 * Plays the alerts on a test host that records tones, then compares the recording with a tune
 * written as text. The conversion takes a tone together with the short silence behind it and
 * checks pitch and gap on the way, so the tests need to compare strings only. An alert that stays
 * silent gives an empty string.
 */
#include "scoring/alerts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_host.h"

namespace qz {
namespace {

// Tick lengths such as 0.6 have no exact binary form, so they are compared with a small tolerance.
bool near(double a, double b) { return a > b - 1e-9 && a < b + 1e-9; }

// The recorded tones as Morse-like text: "." dit, "-" dah, " " pause and
// "_" a lone short silence, so a test reads the tune.
std::string tune(const std::vector<test::ToneEvent>& events) {
  std::string out;
  for (size_t i = 0; i < events.size(); ++i) {
    const test::ToneEvent& e = events[i];
    bool silence = e.hz == 0 || e.hz == 32767;
    if (!silence) {
      EXPECT_DOUBLE_EQ(e.hz, 690);
      // The bounds test comes first because the last tone may have nothing behind it.
      bool followed = i + 1 < events.size() &&
                      (events[i + 1].hz == 0 || events[i + 1].hz == 32767) &&
                      near(events[i + 1].ticks, 0.6);
      EXPECT_TRUE(followed) << "tone " << i << " without its short silence";
      if (near(e.ticks, 0.6))
        out += '.';
      else if (near(e.ticks, 1.8))
        out += '-';
      else
        out += '?';
      ++i;  // the silence belongs to the element
    } else {
      // Only silences not already consumed by a tone get here: 0.6, then tones of 0.6, 1.8 and 0.6
      // with their gaps, read "_.-.".
      out += near(e.ticks, 1.8) ? ' ' : near(e.ticks, 0.6) ? '_' : '?';
    }
  }
  return out;
}

TEST(Alerts, CallAlertTunes) {
  struct Case {
    bool sound;
    CallStatus status;
    const char* tune;
    bool stationWindow;
  };
  const Case cases[] = {
      {true, CallStatus::New, "_.-.", false},
      {true, CallStatus::WorkedBefore, "_...-", true},
      {true, CallStatus::Dupe, ".. .. ", false},
      {false, CallStatus::Dupe, ".. .. ", false},  // a dupe is heard even with the sound off
      {false, CallStatus::New, "", false},
      {false, CallStatus::WorkedBefore, "", false},
  };
  for (const Case& c : cases) {
    test::TestHost host;
    bool shown = false;
    CallAlert(host, c.sound, c.status, [&] { shown = true; });
    EXPECT_EQ(tune(host.tones.events), c.tune) << static_cast<int>(c.status) << c.sound;
    EXPECT_EQ(shown, c.stationWindow);
  }
}

TEST(Alerts, MultAlertTune) {
  test::TestHost host;
  MultAlert(host, true);
  EXPECT_EQ(tune(host.tones.events), " -- .-..");
  test::TestHost quiet;
  MultAlert(quiet, false);
  EXPECT_TRUE(quiet.tones.events.empty());
}

}  // namespace
}  // namespace qz
