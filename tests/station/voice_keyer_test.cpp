// The voice keyer on the real sound path: ALSA's file plugin stands for the
// sound card, its output file taking what is played and its input file
// giving what is recorded.
#include "station/voice_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/monotonic_clock.h"
#include "support/alsa_file_card.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The real clock; Esc or Enter typed at a moment of it.
class SoundHost : public test::TestHost {
 public:
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  // Asleep, as the real host naps: the tests on the real clock beside these keep their processor.
  void nap(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  // A negative escAt means Esc is not typed. Once the moment has passed each further call answers
  // true, so the key cannot be missed between two polls.
  bool abortKeyTyped() override { return escAt > 0 && monotonicNow() >= escAt; }
  Key readKey() override {
    sleepUntilMonotonic(keyAt);
    return Key::character(keyCh);
  }
  double escAt = -1, keyAt = 0;
  int keyCh = chr::Enter;
};

struct VoiceBench {
  // The order of the members matters: the card writes its configuration into dir, and it has to be
  // in place before voice opens any sound. Destruction runs backwards, so dir goes last.
  test::TempDir dir;
  test::AlsaFileCard card{dir.path()};
  SoundHost host;
  std::vector<std::pair<bool, double>> ptt;  // each change and its moment
  VoiceKeyer voice{host, (dir.path() / "VOICE").string(), [this](bool on) {
                     ptt.push_back({on, monotonicNow()});
                     return true;
                   }};
  void store(int n, const SoundClip& clip) {
    std::filesystem::create_directories(dir.path() / "VOICE");
    std::string error;
    ASSERT_TRUE(WriteWav(voice.path(n), clip, error)) << error;
  }
};

TEST(VoiceKeyer, PlaysTheFilesSamplesWithThePttKeyedThroughout) {
  VoiceBench b;
  const SoundClip clip = test::GlidingTone(0.4);
  b.store(3, clip);
  b.voice.Play(3);
  // GlidingTone gives 0.4 * 16000 = 6400 samples, and neighbours differ, so a lost, doubled or
  // shifted sample breaks the equality.
  EXPECT_EQ(b.card.played(), clip.samples);
  ASSERT_EQ(b.ptt.size(), 2u);
  EXPECT_TRUE(b.ptt[0].first);
  EXPECT_FALSE(b.ptt[1].first);
  EXPECT_GE(b.ptt[1].second - b.ptt[0].second, 0.4) << "keyed for the message's length";
}

TEST(VoiceKeyer, EscStopsTheSoundAtOnce) {
  VoiceBench b;
  b.store(1, test::GlidingTone(2.0));
  const double started = monotonicNow();
  b.host.escAt = started + 0.5;
  b.voice.Play(1);
  // 16000 is GlidingTone's default rate, so the upper limit of 0.520 s below is 8320 samples of
  // the 32000 stored.
  const double played = static_cast<double>(b.card.played().size()) / 16000;
  EXPECT_GT(played, 0.4);
  EXPECT_LE(played, 0.5 + 0.020) << "no more than 20 ms of sound after Esc";
  ASSERT_EQ(b.ptt.size(), 2u);
  EXPECT_FALSE(b.ptt.back().first);
}

TEST(VoiceKeyer, RecordingUntilEnterGivesTheInputBackAndEscKeepsTheOldMessage) {
  VoiceBench b;
  const SoundClip heard = test::GlidingTone(1.5, kVoiceRecordRate);
  b.card.hear(heard.samples);
  b.host.keyAt = monotonicNow() + 0.5;
  b.voice.Record(2);
  std::string error;
  std::optional<SoundClip> kept = ReadWav(b.voice.path(2), error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->rate, kVoiceRecordRate);
  // Enter comes 0.5 s after the clock was read and a fifth of the input is 0.3 s, so a slow start
  // of the recording may cost up to 0.2 s.
  ASSERT_GT(kept->samples.size(), heard.samples.size() / 5);
  ASSERT_LT(kept->samples.size(), heard.samples.size());
  // The three-iterator form reads as many samples from heard as kept has, which the ASSERT_LT
  // above keeps within bounds.
  EXPECT_TRUE(std::equal(kept->samples.begin(), kept->samples.end(), heard.samples.begin()))
      << "the input file, sample for sample";
  EXPECT_TRUE(b.ptt.empty()) << "recording never keys the transmitter";

  // A recording of 0.2 s would differ in length from the first, so the comparison below shows
  // whether it was stored.
  b.host.keyAt = monotonicNow() + 0.2;
  b.host.keyCh = chr::Esc;
  b.voice.Record(2);
  std::optional<SoundClip> again = ReadWav(b.voice.path(2), error);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->samples, kept->samples) << "Esc keeps the old message";
}

TEST(VoiceKeyer, AMissingOrDamagedFileSaysSoAndKeysNothing) {
  VoiceBench b;
  b.voice.Play(4);
  EXPECT_EQ(b.host.screen().text(25, 2, 16), "F4.WAV not found");
  b.store(5, test::GlidingTone(0.1));
  // Opening the stream empties the file just stored, so the path exists but no longer holds a
  // readable WAV.
  std::ofstream(b.voice.path(5), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk";
  b.voice.Play(5);
  EXPECT_EQ(b.host.screen().text(25, 2, 21), "F5.WAV cannot be read");
  EXPECT_TRUE(b.ptt.empty());
}

}  // namespace
}  // namespace qz
