// The keyer through a real cwdaemon: its sound, captured through ALSA's file
// plugin at the pace of a sound card, read back as Morse.
#include "station/cwdaemon_keyer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/monotonic_clock.h"
#include "station/keyer.h"
#include "support/cwdaemon_capture.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The real clock, and Esc typed at a moment of it.
class RealClockHost : public test::TestHost {
 public:
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  // Asleep, as the real host naps: the tests on the real clock beside these keep their processor.
  void nap(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  bool abortKeyTyped() override {
    if (escAt > 0 && monotonicNow() >= escAt) return true;
    return TestHost::abortKeyTyped();
  }
  double escAt = -1;
};

MessageInputs worked(const std::string& call) {
  MessageInputs in;
  in.call = call;
  in.ownCall = "G3ABC";
  in.keyerRst = "5NN";
  in.nextQso = 7;
  return in;
}

struct DaemonBench {
  test::CwDaemonCapture daemon;
  RealClockHost host;
  Configuration config;
  std::unique_ptr<Keyer> keyer;

  explicit DaemonBench(int speed) {
    config.speed = speed;
    config.devices.keyer = "CWDAEMON";
    config.devices.cwDaemon = daemon.server();
    keyer = std::make_unique<Keyer>(host, config,
                                    std::make_unique<CwDaemonKeyer>(host, daemon.server()));
  }
  // What was heard from sample `from` on, at the speed set now.
  std::string heard(size_t from) {
    daemon.waitForQuiet(0.3);
    std::vector<std::int16_t> s = daemon.samples();
    s.erase(s.begin(), s.begin() + static_cast<long>(std::min(from, s.size())));
    return test::DecodeMorseSound(s, test::CwDaemonCapture::kRate, 1.2 / config.speed);
  }
  // The dit as heard: the shortest marks' median, in seconds.
  double ditHeard(size_t from) {
    std::vector<std::int16_t> s = daemon.samples();
    std::vector<double> marks;
    size_t run = 0;
    const size_t ms = test::CwDaemonCapture::kRate / 1000;
    for (size_t i = from; i + ms <= s.size(); i += ms) {
      bool loud = false;
      for (size_t j = i; j < i + ms; ++j) loud = loud || std::abs(s[j]) > 1500;
      if (loud) {
        ++run;
      } else if (run > 0) {
        marks.push_back(run / 1000.0);
        run = 0;
      }
    }
    std::sort(marks.begin(), marks.end());
    return marks.empty() ? 0 : marks[marks.size() / 4];
  }
};

#define SKIP_WITHOUT_DAEMON(bench) \
  if (!(bench).daemon.running()) GTEST_SKIP() << (bench).daemon.why()

TEST(CwDaemonKeyer, MemoriesAndSpeedKeysReachTheDaemonAtOnce) {
  DaemonBench b(20);
  SKIP_WITHOUT_DAEMON(b);
  for (int speed : {20, 30, 40}) {
    while (b.config.speed < speed) b.keyer->ChangeSpeed(7);  // the ")" key
    const size_t from = b.daemon.samples().size();
    b.keyer->SendMessage(kSendKeyBase + 1, worked("DL1AB"));  // "#C #T #S#E"
    EXPECT_TRUE(b.keyer->takeLogAfterSend()) << speed;
    EXPECT_EQ(b.heard(from), "DL1AB 5NN TT7") << speed;
    EXPECT_NEAR(b.ditHeard(from), 1.2 / speed, 0.2 * 1.2 / speed) << speed;
  }
}

TEST(CwDaemonKeyer, KeyboardModeSendsEachCharacterAsItIsTyped) {
  DaemonBench b(30);
  SKIP_WITHOUT_DAEMON(b);
  b.host.type("cq g3abc? :]\r");
  b.keyer->KeyboardMode(worked(""));
  EXPECT_EQ(b.heard(0), "CQ G3ABC? <(")
      << "the end of work and the go-ahead as the daemon spells them";
}

TEST(CwDaemonKeyer, EscLeavesAtMostOneMoreCharacter) {
  DaemonBench b(40);
  SKIP_WITHOUT_DAEMON(b);
  const std::string text = "PARIS PARIS PARIS PARIS PARIS PARIS";
  b.config.messages[0] = text;
  b.host.escAt = monotonicNow() + 1.0;
  b.keyer->SendMessage(kSendKeyBase, worked(""));
  const std::string heard = b.heard(0);
  const double first = b.daemon.firstSoundTime();
  ASSERT_GT(first, 0);
  // The characters due by the moment of Esc, counted from the first mark.
  size_t due = 0;
  while (due < text.size() && MorseSeconds(text.substr(0, due + 1), 40) <= b.host.escAt - first)
    ++due;
  // The character keyed at Esc is cut short: it may read as another.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(text.substr(0, heard.size() - 1), heard.substr(0, heard.size() - 1))
      << "what was heard begins the message";
  auto letters = [](const std::string& s) { return std::count_if(s.begin(), s.end(), ::isalpha); };
  EXPECT_LE(letters(heard), letters(text.substr(0, due)) + 1) << heard;
  EXPECT_GE(letters(heard), letters(text.substr(0, due)) - 1) << heard;
}

TEST(CwDaemonKeyer, ProsignsAsTheDaemonSpellsThem) {
  EXPECT_EQ(CwDaemonKeyer::Translate("CQ* TU: ]'`"), "CQ? TU< (~'");
  EXPECT_EQ(CwDaemonKeyer::Translate("+-~^;!"), "") << "nothing the daemon reads as a request";
}

}  // namespace
}  // namespace qz
