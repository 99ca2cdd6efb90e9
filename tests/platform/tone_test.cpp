/*
 * Tests sound output at three levels: a recorder that writes WAV files, a player that queues
 * segments for an output, and a factory that turns a choice string into a device. Recordings are
 * read back into samples, whose pitch and level are then measured over chosen stretches. The
 * player is driven through a fake output that blocks in play until the test grants a permit or
 * stops it, so order and interruption can be observed without sound. Test and fake output share
 * one record guarded by a mutex.
 */
#include "platform/tone_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "support/test_host.h"
#include "support/wav_tone.h"

namespace qz {
namespace {

// A rate of 0 marks a file that readWav did not accept. declaredBytes comes from the header and is
// kept apart from samples, so that a test can compare the announced length with the data really
// present.
struct Wav {
  int rate = 0, channels = 0, bits = 0;
  unsigned long declaredBytes = 0;
  std::vector<std::int16_t> samples;
};

// Builds a little-endian number from its highest byte down: the bytes 40 1F (hex) give 1F first,
// then 1F40, which is 8000. The cast to unsigned char keeps a byte of 80 hex or more from being
// sign-extended over the higher bits. The caller must make sure that the bytes lie within b.
unsigned long le(const std::string& b, size_t at, int bytes) {
  unsigned long v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Relies on the plain 44-byte header, with the data chunk straight after a 16-byte format chunk,
// because the fields are taken from fixed offsets. A shorter or different file returns the default
// Wav.
Wav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w;
  w.channels = static_cast<int>(le(b, 22, 2));
  w.rate = static_cast<int>(le(b, 24, 4));
  w.bits = static_cast<int>(le(b, 34, 2));
  w.declaredBytes = le(b, 40, 4);
  // Reads to the end of the file, not to the declared length, and leaves out an odd last byte.
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<std::int16_t>(le(b, i, 2)));
  return w;
}

// Frequency from the rising zero crossings of a stretch of samples.
double frequency(const std::vector<std::int16_t>& s, size_t from, size_t count, int rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < from + count; ++i) {
    // The pair of < and >= counts a crossing once even when a sample is exactly 0, and finds none
    // in pure silence.
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // n crossings enclose n - 1 whole periods: 11 crossings between samples 100 and 900 at rate 8000
  // give 10 * 8000 / 800 = 100 Hz. With fewer than two crossings the divisor would be 0, hence the
  // return above.
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Works in int because the magnitude of -32768 does not fit into 16 bits. An empty stretch gives
// 0.
int peak(const std::vector<std::int16_t>& s, size_t from, size_t count) {
  int p = 0;
  for (size_t i = from; i < from + count; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

TEST(WavTone, RecordsTonesAndSilencesWithTheirLengths) {
  test::TempDir dir;
  {
    // The inner block destroys the recorder before the file is read back, so the checks see the
    // finished recording.
    auto wav = WavTone::create("alerts.wav", 8000);
    ASSERT_TRUE(wav);
    wav->tone(690, 18.2);     // one second
    wav->silence(9.1);        // half a second
    wav->tone(32767, 9.1);    // the programs' way of asking for silence
    wav->tone(1000, 9.1);
  }
  Wav w = readWav("alerts.wav");
  ASSERT_EQ(w.rate, 8000);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  // 18.2 + 3 * 9.1 = 45.5 ticks, which is 2.5 seconds or 20000 samples.
  ASSERT_EQ(w.samples.size(), 8000u * 5 / 2);
  EXPECT_EQ(w.declaredBytes, w.samples.size() * 2);
  EXPECT_NEAR(frequency(w.samples, 0, 8000, 8000), 690, 690 * 0.01);
  // Leaves out 100 samples at both ends of the first tone, where it fades.
  EXPECT_GT(peak(w.samples, 100, 7800), 5000);
  // These 8000 samples span both kinds of silence, 4000 from silence() and 4000 from the 32767 Hz
  // tone.
  EXPECT_EQ(peak(w.samples, 8000, 8000), 0);
  EXPECT_NEAR(frequency(w.samples, 16000, 4000, 8000), 1000, 10);
}

TEST(WavTone, ShortElementsAddUpWithoutDriftAndEdgesFade) {
  test::TempDir dir;
  const int rate = 22050;
  {
    auto wav = WavTone::create("dits.wav", rate);
    ASSERT_TRUE(wav);
    for (int i = 0; i < 100; ++i) {
      wav->tone(690, 0.6);
      wav->silence(0.6);
    }
  }
  Wav w = readWav("dits.wav");
  // An element lasts about 726.92 samples. Rounding them one by one to 727 would give 145400
  // samples, while the exact total rounds to 145385.
  EXPECT_EQ(static_cast<long long>(w.samples.size()), std::llround(200 * 0.6 / kTicksPerSecond * rate));
  // Each tone starts and ends quietly: no click.
  EXPECT_LT(std::abs(w.samples[0]), 200);
  EXPECT_LT(std::abs(w.samples[1]), 500);
  size_t toneEnd = static_cast<size_t>(std::llround(0.6 / kTicksPerSecond * rate));
  EXPECT_LT(std::abs(w.samples[toneEnd - 1]), 200);
}

TEST(WavTone, UnwritablePathGivesNoDevice) {
  EXPECT_FALSE(WavTone::create("/nonexistent-dir/x.wav"));
}

// An output that records what it was asked to play; each segment waits for
// the test to let it finish, or for stop.
class RecordingOutput : public ToneOutput {
 public:
  // Lives in the test because the player owns the output. It must be declared before the player,
  // so that it outlives the thread's last use of it. m guards the other fields, and released
  // counts the permits for segments to finish.
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::vector<ToneSegment> played;
    int released = 0;
    int idles = 0;
  };
  explicit RecordingOutput(Shared& s) : s_(s) {}
  // Records the segment before waiting, so the test can tell that it has started. The five-second
  // limit keeps a failed test from hanging.
  void play(const ToneSegment& segment, const std::atomic<bool>& stop) override {
    std::unique_lock lock(s_.m);
    s_.played.push_back(segment);
    s_.cv.notify_all();
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop && s_.released == 0 && std::chrono::steady_clock::now() < giveUp)
      s_.cv.wait_for(lock, std::chrono::milliseconds(1));  // stop is no notification
    // A stopped segment leaves its permit unspent, which lets a test tell a natural end from an
    // interruption.
    if (s_.released > 0 && !stop) --s_.released;
  }
  void idle() override {
    std::lock_guard lock(s_.m);
    ++s_.idles;
  }

 private:
  Shared& s_;
};

TEST(TonePlayer, PlaysInOrderAndStopDropsTheRest) {
  RecordingOutput::Shared shared;
  TonePlayer player(std::make_unique<RecordingOutput>(shared));
  player.tone(690, 18.2);
  player.silence(9.1);
  player.tone(32767, 9.1);
  player.beep();
  {
    std::unique_lock lock(shared.m);
    shared.cv.wait_for(lock, std::chrono::seconds(5), [&] { return !shared.played.empty(); });
  }
  // The first second is playing, the rest is waiting behind it.
  EXPECT_GT(player.queuedSeconds(), 1.5);
  {
    std::lock_guard lock(shared.m);
    // Two permits let the first two segments finish, while the third stays blocked in play until
    // stop.
    shared.released = 2;
  }
  shared.cv.notify_all();
  {
    std::unique_lock lock(shared.m);
    shared.cv.wait_for(lock, std::chrono::seconds(5), [&] { return shared.played.size() >= 3; });
  }
  player.stop();  // interrupts the third, drops the beep
  // Must come before the lock: play and idle need the same mutex to finish.
  player.drain();
  std::lock_guard lock(shared.m);
  ASSERT_EQ(shared.played.size(), 3u);
  EXPECT_EQ(shared.played[0].hz, 690);
  EXPECT_NEAR(shared.played[0].seconds, 1.0, 1e-9);
  EXPECT_EQ(shared.played[1].hz, 0);
  EXPECT_EQ(shared.played[2].hz, 0);  // 32767 Hz is silence
  EXPECT_EQ(player.queuedSeconds(), 0);
}

TEST(TonePlayer, StopWhenIdleDoesNotSilenceTheNextTone) {
  RecordingOutput::Shared shared;
  TonePlayer player(std::make_unique<RecordingOutput>(shared));
  // If this stop were remembered, the beep would be cut short and its permit would still be there
  // at the end.
  player.stop();
  {
    std::lock_guard lock(shared.m);
    shared.released = 1;
  }
  player.beep();
  player.drain();
  std::lock_guard lock(shared.m);
  ASSERT_EQ(shared.played.size(), 1u);
  EXPECT_EQ(shared.played[0].hz, kBeepHz);
  EXPECT_EQ(shared.released, 0);  // it played to its end, not cut by the old stop
}

TEST(ToneDevice, MachineWithoutSoundStaysSilentAndQuiet) {
  test::TempDir dir;
  // Whatever the machine has, nothing may reach the screen (stderr).
  int saved = dup(2);
  int log = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(log, 0);
  // Redirects the descriptor itself, so output written by C libraries is caught as well as
  // std::cerr.
  dup2(log, 2);
  for (const char* choice : {"auto", "alsa", "speaker", "none", "bogus"}) {
    auto device = makeToneDevice(choice, -1);
    ASSERT_TRUE(device) << choice;
    device->tone(690, 0.6);
    device->stop();
  }
  dup2(saved, 2);
  close(saved);
  close(log);
  EXPECT_EQ(dir.read("stderr.txt"), "");
  auto none = makeToneDevice("none", -1);
  EXPECT_TRUE(dynamic_cast<SilentTone*>(none.get()));
}

TEST(ToneDevice, AFileIsNeverASoundChoice) {
  test::TempDir dir;
  // A choice naming a file opened it for writing: a setting wiped the contest.
  const std::string contest(56 * 13, 'x');
  { std::ofstream("NAME.ALL", std::ios::binary) << contest; }
  // The link's name ends in .wav but leads to the contest data, so a check of the extension alone
  // would not protect it.
  ASSERT_EQ(symlink("NAME.ALL", "link.wav"), 0);
  for (const char* choice : {"wav:NAME.ALL", "wav:link.wav", "wav:new.wav"}) {
    auto device = makeToneDevice(choice, -1);
    EXPECT_TRUE(dynamic_cast<SilentTone*>(device.get())) << choice;
    device->beep();
  }
  EXPECT_EQ(dir.read("NAME.ALL"), contest);
  EXPECT_FALSE(std::ifstream("new.wav").good());
}

TEST(WavTone, ARecordingNeverWritesOverAFile) {
  test::TempDir dir;
  { std::ofstream("NAME.ALL", std::ios::binary) << "QSOs"; }
  ASSERT_EQ(symlink("NAME.ALL", "link.wav"), 0);
  // Goes to the recorder directly, without the factory: an existing file is refused by its own
  // name and through a link.
  EXPECT_FALSE(WavTone::create("NAME.ALL"));
  EXPECT_FALSE(WavTone::create("link.wav"));
  EXPECT_EQ(dir.read("NAME.ALL"), "QSOs");
}

}  // namespace
}  // namespace qz
