#include "platform/tone_device.h"

#ifdef QZ_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdarg>

namespace qz {

namespace {

// ALSA reports its troubles on stderr, which is the screen here: keep quiet.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput : public ToneOutput {
 public:
  AlsaOutput(snd_pcm_t* pcm, unsigned rate) : pcm_(pcm), rate_(rate) {}
  ~AlsaOutput() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }

  void play(const ToneSegment& segment, const std::atomic<bool>& stop) override {
    seconds_ += segment.seconds;
    long long end = std::llround(seconds_ * rate_);
    long long count = end - samples_;
    samples_ = std::max(samples_, end);
    if (count <= 0) return;
    std::vector<std::int16_t> samples = synthesize(segment, static_cast<int>(rate_), count);
    // Written in slices of 5 ms, so that stop() cuts a long tone short.
    const size_t slice = rate_ / 200;
    for (size_t at = 0; at < samples.size();) {
      if (stop) {
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
        return;
      }
      size_t n = std::min(slice, samples.size() - at);
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples.data() + at, n);
      if (written < 0) {
        if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return;
        continue;
      }
      at += static_cast<size_t>(written);
    }
  }

  void idle() override {
    // Nothing is written here: a silence queued now would be heard ahead of
    // the next mark, which the keyer queues on its own clock. The device
    // plays out what it holds and fills its buffer with silence itself.
    seconds_ = 0;
    samples_ = 0;
  }

 private:
  snd_pcm_t* pcm_;
  unsigned rate_;
  double seconds_ = 0;
  long long samples_ = 0;
};

// A device starts playing with its first sample, so that a short beep is
// heard without more samples behind it, and fills what it has played with
// silence, so that it never plays old samples again while it waits for the
// next tone. A device that cannot fill its own silence still starts at once.
void playAtOnce(snd_pcm_t* pcm) {
  snd_pcm_sw_params_t* sw = nullptr;
  if (snd_pcm_sw_params_malloc(&sw) < 0) return;
  for (bool fillSilence : {true, false}) {
    snd_pcm_uframes_t boundary = 0;
    if (snd_pcm_sw_params_current(pcm, sw) < 0 ||
        snd_pcm_sw_params_get_boundary(sw, &boundary) < 0 ||
        snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) < 0)
      break;
    if (fillSilence && (snd_pcm_sw_params_set_silence_threshold(pcm, sw, 0) < 0 ||
                        snd_pcm_sw_params_set_silence_size(pcm, sw, boundary) < 0))
      continue;
    if (snd_pcm_sw_params(pcm, sw) == 0) break;
  }
  snd_pcm_sw_params_free(sw);
}

}  // namespace

std::unique_ptr<ToneOutput> openAlsaOutput() {
  snd_lib_error_set_handler(quietErrors);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a busy device fails at once.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  const unsigned rate = 48000;
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1,
                         60000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  playAtOnce(pcm);
  return std::make_unique<AlsaOutput>(pcm, rate);
}

}  // namespace qz

#else

namespace qz {
std::unique_ptr<ToneOutput> openAlsaOutput() { return nullptr; }
}  // namespace qz

#endif
