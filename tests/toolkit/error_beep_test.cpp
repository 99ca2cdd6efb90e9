/*
 * Checks the error and field beeps by comparing the tones recorded by a TestHost with the expected
 * pitches and lengths. Each case takes a fresh host, so its event list starts empty.
 */
#include "toolkit/error_beep.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

using test::TestHost;
using test::ToneEvent;

// Turns events into pairs in playing order; a pitch of 0 marks a silence.
std::vector<std::pair<double, double>> sounds(const TestHost& host) {
  std::vector<std::pair<double, double>> out;
  for (const ToneEvent& e : host.tones.events) out.emplace_back(e.hz, e.ticks);
  return out;
}

TEST(ErrorBeep, DitDitPauseWhenSoundOn) {
  TestHost host;
  ErrorBeep(host, true);
  std::vector<std::pair<double, double>> expected = {
      {690, 0.6}, {0, 0.6}, {690, 0.6}, {0, 0.6}, {0, 1.8}};
  auto got = sounds(host);
  // Stops the test on a wrong count, because the loop below indexes got by the expected length.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].first, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(got[i].second, expected[i].second) << i;
  }
}

TEST(ErrorBeep, SoundOffSilencesAllButADupe) {
  TestHost quiet;
  ErrorBeep(quiet, false);
  EXPECT_TRUE(quiet.tones.events.empty());

  TestHost dupe;
  // The third argument marks a dupe, which sounds all five events even with sound off.
  ErrorBeep(dupe, false, true);
  EXPECT_EQ(dupe.tones.events.size(), 5u);
}

TEST(ErrorBeep, FieldBeepIsTwoShortTonesAt700Hz) {
  TestHost host;
  FieldBeep(host);
  auto got = sounds(host);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].first, 700);
  EXPECT_EQ(got[1].first, 0);
  EXPECT_EQ(got[2].first, 700);
  EXPECT_EQ(got[3].first, 0);
  for (auto& s : got) EXPECT_DOUBLE_EQ(s.second, 0.6);
}

}  // namespace
}  // namespace qz
