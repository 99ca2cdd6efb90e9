// Sidetone mode into a WAV file: the tone's frequency and the length of every
// mark and space read back from the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/tone_device.h"
#include "station/keyer.h"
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
std::vector<SoundRun> runsOf(const std::vector<int>& s, int rate) {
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
  return runs;
}

TEST(SidetoneIntoWav, FrequencyAndElementLengths) {
  test::TempDir dir;
  WavHost host((dir.path() / "cw.wav").string());
  Configuration config;
  config.speed = 25;
  config.weight = 50;
  config.cwTest = true;
  config.cwPort = 1;  // sidetone mode never keys it
  config.messages[0] = "TEST";
  Keyer keyer(host, config);
  keyer.SendMessage(kSendKeyBase, MessageInputs{});
  EXPECT_TRUE(host.serialLines.empty());

  const std::vector<int> samples = samplesOf(dir.read("cw.wav"));
  const int rate = host.rate();
  std::vector<SoundRun> runs = runsOf(samples, rate);
  while (!runs.empty() && !runs.front().tone) runs.erase(runs.begin());
  const KeyerTiming& t = keyer.timing();
  auto seconds = [&](const SoundRun& r) { return static_cast<double>(r.end - r.begin) / rate; };
  const double dit = tickSeconds(t.dit), dah = tickSeconds(t.dah), gap = tickSeconds(t.gap),
               letter = gap + tickSeconds(t.letterGap());

  // T E S T: - . ... -
  const std::vector<std::pair<bool, double>> want = {
      {true, dah}, {false, letter}, {true, dit}, {false, letter}, {true, dit}, {false, gap},
      {true, dit}, {false, gap},    {true, dit}, {false, letter}, {true, dah}};
  ASSERT_GE(runs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(runs[i].tone, want[i].first) << i;
    EXPECT_NEAR(seconds(runs[i]), want[i].second, 0.0005) << i;
  }

  // The frequency from the zero crossings of every mark.
  double crossings = 0, toneSeconds = 0;
  for (const SoundRun& r : runs) {
    if (!r.tone) continue;
    for (size_t i = r.begin + 1; i < r.end; ++i)
      if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings += 0.5;
    toneSeconds += seconds(r);
  }
  EXPECT_NEAR(crossings / toneSeconds, kSidetoneHz, 10);
}

}  // namespace
}  // namespace qz
