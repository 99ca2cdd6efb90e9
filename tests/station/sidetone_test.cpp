// Sidetone mode as it is heard: into a WAV file, and through the system's
// audio output into a sound server that plays in real time. The length of
// every mark and space is read back from the samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/monotonic_clock.h"
#include "platform/tone_device.h"
#include "station/keyer.h"
#include "support/audio_sinks.h"
#include "support/test_host.h"
#include "support/wav_tone.h"

namespace qz {
namespace {

class WavHost : public test::TestHost {
 public:
  explicit WavHost(const std::string& path) : wav_(WavTone::create(path)) {}
  ToneDevice& tone() override { return *wav_; }
  int rate() const { return wav_->rate(); }

 private:
  std::unique_ptr<WavTone> wav_;
};

// The real clock and the real audio output.
class SoundCardHost : public test::TestHost {
 public:
  SoundCardHost() : tone_(makeToneDevice("alsa", -1)) {}
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  ToneDevice& tone() override { return *tone_; }
  bool silent() const { return dynamic_cast<SilentTone*>(tone_.get()) != nullptr; }

 private:
  std::unique_ptr<ToneDevice> tone_;
};

std::vector<int> samplesOf(const std::string& bytes) {
  std::vector<int> out;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return out;
}

struct SoundRun {
  bool tone;
  size_t begin, end;  // samples
};

// Runs of sound and of silence; a silence is at least a millisecond of zeros.
// Leading and trailing silence (before the first mark, after the last) is dropped.
template <typename Sample>
std::vector<SoundRun> runsOf(const std::vector<Sample>& s, int rate) {
  const size_t quiet = static_cast<size_t>(rate / 1000);
  std::vector<SoundRun> runs;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i;
    if (s[i] == 0) {
      while (j < s.size() && s[j] == 0) ++j;
      if (j - i >= quiet || runs.empty()) {
        runs.push_back({false, i, j});
      } else {
        runs.back().end = j;  // a sample that rounded to zero inside a tone
      }
    } else {
      while (j < s.size() && s[j] != 0) ++j;
      if (!runs.empty() && runs.back().tone) {
        runs.back().end = j;
      } else {
        runs.push_back({true, i, j});
      }
    }
    i = j;
  }
  while (!runs.empty() && !runs.front().tone) runs.erase(runs.begin());
  while (!runs.empty() && !runs.back().tone) runs.pop_back();
  return runs;
}

struct Span {
  bool tone;
  double seconds;
};

// What the sidetone of text should sound like: each element's mark followed
// by the element gap, the letter gap after each letter, the word space for a
// blank; the silences in a row heard as one.
std::vector<Span> heard(const std::string& text, const KeyerTiming& t) {
  std::vector<Span> spans;
  auto add = [&](bool tone, double ticks) {
    if (!tone && !spans.empty() && !spans.back().tone) {
      spans.back().seconds += tickSeconds(ticks);
    } else {
      spans.push_back({tone, tickSeconds(ticks)});
    }
  };
  for (char c : text) {
    if (c == ' ') {
      add(false, t.wordSpace);
      continue;
    }
    for (char e : MorsePattern(c)) {
      add(true, e == '-' ? t.dah : t.dit);
      add(false, t.gap);
    }
    add(false, t.letterGap());
  }
  while (!spans.empty() && !spans.back().tone) spans.pop_back();
  return spans;
}

void expectSpans(const std::vector<SoundRun>& runs, const std::vector<Span>& want, int rate,
                 double tolerance) {
  ASSERT_EQ(runs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const double seconds = static_cast<double>(runs[i].end - runs[i].begin) / rate;
    EXPECT_EQ(runs[i].tone, want[i].tone) << i;
    EXPECT_NEAR(seconds, want[i].seconds, tolerance)
        << (want[i].tone ? "mark " : "space ") << i << " of " << want.size();
  }
}

Configuration sidetoneSettings(int speed, const std::string& message) {
  Configuration config;
  config.speed = speed;
  config.weight = 50;
  config.cwTest = true;
  config.cwPort = 1;  // sidetone mode never keys it
  config.messages[0] = message;
  return config;
}

class SidetoneAtSpeed : public testing::TestWithParam<int> {};

TEST_P(SidetoneAtSpeed, IntoAWavFile) {
  test::TempDir dir;
  WavHost host((dir.path() / "cw.wav").string());
  Configuration config = sidetoneSettings(GetParam(), "TEST 5");
  Keyer keyer(host, config);
  keyer.SendMessage(kSendKeyBase, MessageInputs{});
  EXPECT_TRUE(host.serialLines.empty());

  const std::vector<int> samples = samplesOf(dir.read("cw.wav"));
  const std::vector<SoundRun> runs = runsOf(samples, host.rate());
  expectSpans(runs, heard("TEST 5", keyer.timing()), host.rate(), 0.0005);

  // The frequency from the zero crossings of every mark.
  double crossings = 0, toneSeconds = 0;
  for (const SoundRun& r : runs) {
    if (!r.tone) continue;
    for (size_t i = r.begin + 1; i < r.end; ++i)
      if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings += 0.5;
    toneSeconds += static_cast<double>(r.end - r.begin) / host.rate();
  }
  EXPECT_NEAR(crossings / toneSeconds, kSidetoneHz, 10);
}

// Sends the message in sidetone mode on the real clock through the audio
// output, and waits until the output has played it all.
KeyerTiming sendAloud(int speed, const std::string& message) {
  SoundCardHost host;
  EXPECT_FALSE(host.silent()) << "the audio output could not be opened";
  Configuration config = sidetoneSettings(speed, message);
  Keyer keyer(host, config);
  keyer.SendMessage(kSendKeyBase, MessageInputs{});
  while (host.tone().queuedSeconds() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return keyer.timing();
}

// A device that takes samples as fast as they come: the output's queue runs
// dry after every element while the keyer waits for the next, and what it
// writes then is heard ahead of the next mark.
TEST_P(SidetoneAtSpeed, ThroughTheAudioOutputIntoAFile) {
  if (std::string why = test::AlsaFileCapture::missing(); !why.empty()) GTEST_SKIP() << why;
  test::TempDir dir;
  test::AlsaFileCapture capture(dir.path());
  const KeyerTiming timing = sendAloud(GetParam(), "TEST 5");
  expectSpans(runsOf(capture.samples(), test::kSinkRate), heard("TEST 5", timing), test::kSinkRate,
              0.001);
}

// A sound server plays on its own clock, as a sound card does.
TEST_P(SidetoneAtSpeed, ThroughTheAudioOutputInRealTime) {
  if (std::string why = test::PulseSink::missing(); !why.empty()) GTEST_SKIP() << why;
  test::TempDir dir;
  test::PulseSink sink(dir.path());
  if (!sink.running()) GTEST_SKIP() << sink.error();
  if (!sink.startRecording()) GTEST_SKIP() << "parec could not record the sound server";
  const KeyerTiming timing = sendAloud(GetParam(), "TEST 5");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the device's own buffer
  expectSpans(runsOf(sink.stopRecording(), test::kSinkRate), heard("TEST 5", timing),
              test::kSinkRate, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Wpm, SidetoneAtSpeed, testing::Values(20, 30, 40));

}  // namespace
}  // namespace qz
