// The key line on the real clock: every DTR change the keyer makes through
// the host's serial seam is recorded with the monotonic time it happened at,
// and the Morse is read back from the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "key_line_recording.h"
#include "platform/monotonic_clock.h"
#include "station/keyer.h"
#include "support/test_host.h"

namespace qz {
namespace {

class RealClockHost : public test::TestHost {
 public:
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
};

TEST(KeyLineOnTheRealClock, MarksAndSpacesHaveTheirComputedLengths) {
  RealClockHost host;
  Configuration config;
  config.speed = 40;
  config.weight = 60;
  config.keyCal = 100;
  config.cwPort = 1;
  config.devices.com[0] = "/dev/ttyKEY";
  config.messages[0] = "PARIS 73";
  Keyer keyer(host, config);
  keyer.SendMessage(kSendKeyBase, MessageInputs{});

  const test::FakeSerial& line = *host.serialLines.at("/dev/ttyKEY");
  const KeyerTiming& t = keyer.timing();
  const double unit = countSeconds(t.unit);
  const std::vector<test::KeyedSpan> spans = test::keyedSpans(line);
  EXPECT_EQ(test::decodeMorse(spans, unit), "PARIS 73");

  // The computed lengths: the weighted marks, the gap before an element, and
  // the letter gap (2 units) and word space (3 units) before that gap.
  const double dit = countSeconds(t.ditCount), dah = countSeconds(t.dahCount),
               gap = countSeconds(t.gapCount), letter = gap + 2 * unit, word = letter + 3 * unit;
  // The keyer waits to absolute deadlines, so each change of the line is due
  // at the sum of the computed lengths before it. It is never early. A loaded
  // machine wakes it late now and then (the next span is then shorter by as
  // much), but a keyer whose timing is off drifts further from the schedule
  // with every element: at 40 WPM a unit 5 % off is 60 ms behind by the middle
  // of this message. The benchmark holds it to a tight bound on a quiet machine.
  // The spans are measured from the first key-down, but the keyer's chain of
  // deadlines may start up to its late slack (2 ms) before it: a first
  // key-down woken that late keeps the chain, so every change after it is
  // that much nearer the key-down than the sum of the lengths.
  constexpr double kEarly = 0.0005 + 0.002, kBehind = 0.010;
  double due = 0, at = 0;
  std::vector<double> lateness;
  for (const test::KeyedSpan& s : spans) {
    const double want = s.mark ? (s.seconds < 2 * unit ? dit : dah)
                               : (s.seconds < 2 * unit     ? gap
                                  : s.seconds < 4.5 * unit ? letter
                                                           : word);
    due += want;
    at += s.seconds;
    EXPECT_GT(at, due - kEarly) << (s.mark ? "mark " : "space ") << want << " ended early";
    lateness.push_back(at - due);
  }
  ASSERT_FALSE(lateness.empty());
  std::nth_element(lateness.begin(), lateness.begin() + lateness.size() / 2, lateness.end());
  EXPECT_LT(lateness[lateness.size() / 2], kBehind) << "the keyer drifts from its schedule";
  EXPECT_FALSE(line.dtr);
}

}  // namespace
}  // namespace qz
