/*
 * Plays and records 16-bit clips through ALSA on a worker thread, which keeps pace by the
 * monotonic clock rather than by how fast the device takes or gives samples. Starting either one
 * first stops whatever ran before, so there is one worker and one open device at a time. Two
 * atomic flags carry the stop request to the worker and its running state back, and a mutex guards
 * the recorded clip. Built without ALSA, the opener gives null.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/monotonic_clock.h"
#include "platform/voice_device.h"

#ifdef QZ_HAVE_ALSA
#include <alsa/asoundlib.h>

namespace qz {

namespace {

// How far ahead of real time samples are handed to the device.
constexpr double kLeadSeconds = 0.010;
// The longest piece moved in one call, which bounds how long a stop request waits between checks.
// At 48000 Hz it is 96 frames, plus the one added below so that a very low rate still moves
// something.
constexpr double kSliceSeconds = 0.002;

void quietErrors(const char*, int, const char*, int, const char*, ...) {}

// The caller owns the handle returned and must close it; null means the open or the setup failed,
// with nothing left open.
snd_pcm_t* openPcm(const std::string& device, snd_pcm_stream_t stream, int rate, int channels) {
  snd_lib_error_set_handler(quietErrors);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, device.c_str(), stream, 0) < 0) return nullptr;
  // Small buffers: what is queued in the device is what a stop cannot take back.
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1,
                         40'000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

class AlsaVoice : public VoiceDevice {
 public:
  explicit AlsaVoice(std::string device) : device_(std::move(device)) {}
  // A thread still joinable when destroyed would terminate the program, so it is joined here.
  ~AlsaVoice() override { stop(); }

  bool play(const SoundClip& clip) override {
    // Joins the former worker before thread_ is assigned again, and drops any recording not yet
    // collected.
    stop();
    // Zero channels would divide by zero in the frame count below.
    if (clip.channels < 1 || clip.rate < 1) return false;
    snd_pcm_t* pcm = openPcm(device_, SND_PCM_STREAM_PLAYBACK, clip.rate, clip.channels);
    if (!pcm) return false;
    // Both flags are set before the thread starts: stop() left stop_ true, which would end the
    // loop at once, and playing() must be true as soon as this returns.
    stop_ = false;
    active_ = true;
    // The clip is captured by copy, so the caller may let go of its own.
    thread_ = std::thread([this, pcm, clip] {
      const size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
      const double start = monotonicNow();
      size_t at = 0;
      while (at < frames && !stop_) {
        // The frame that may be reached by now. At 48000 Hz, 0.1 s after the start, it is 0.11 *
        // 48000 = 5280; with 5184 already written, 96 are allowed.
        const double due = (monotonicNow() - start + kLeadSeconds) * clip.rate;
        const size_t allowed = due > static_cast<double>(at) ? static_cast<size_t>(due) - at : 0;
        if (allowed == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        const size_t n =
            std::min({allowed, frames - at, static_cast<size_t>(kSliceSeconds * clip.rate) + 1});
        // ALSA counts frames while the vector counts samples, hence the factor: frame 100 of a
        // stereo clip begins at sample 200.
        const snd_pcm_sframes_t written =
            snd_pcm_writei(pcm, clip.samples.data() + at * static_cast<size_t>(clip.channels), n);
        if (written < 0) {
          // After a recovered underrun the position has not moved, so the same frames are offered
          // again.
          if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) break;
          continue;
        }
        at += static_cast<size_t>(written);
      }
      // Handed over a little ahead: the clip ends when its length has passed
      // (a device with no clock of its own would drain at once).
      const double end = start + static_cast<double>(frames) / clip.rate;
      while (!stop_ && monotonicNow() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // A stop discards what is still queued; a clip that ran its length lets the device play it
      // out.
      if (stop_) {
        snd_pcm_drop(pcm);
      } else {
        snd_pcm_drain(pcm);
      }
      snd_pcm_close(pcm);
      // Cleared last, so playing() turns false only once the device is closed.
      active_ = false;
    });
    return true;
  }

  // Also true while a recording runs, as both share the flag.
  bool playing() override { return active_; }

  bool record(int rate, int channels) override {
    stop();
    snd_pcm_t* pcm = openPcm(device_, SND_PCM_STREAM_CAPTURE, rate, channels);
    if (!pcm) return false;
    stop_ = false;
    active_ = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      recorded_ = SoundClip{rate, channels, {}};
    }
    thread_ = std::thread([this, pcm, rate, channels] {
      const double start = monotonicNow();
      size_t at = 0;
      std::vector<std::int16_t> slice;
      while (!stop_) {
        // No faster than real time, whatever the device gives.
        const double due = (monotonicNow() - start) * rate;
        // Compared before subtracting, because the unsigned difference would wrap when the
        // position is ahead.
        const size_t allowed = due > static_cast<double>(at) ? static_cast<size_t>(due) - at : 0;
        if (allowed == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        const size_t n = std::min(allowed, static_cast<size_t>(kSliceSeconds * rate) + 1);
        slice.assign(n * static_cast<size_t>(channels), 0);
        const snd_pcm_sframes_t got = snd_pcm_readi(pcm, slice.data(), n);
        if (got < 0) {
          if (snd_pcm_recover(pcm, static_cast<int>(got), 1) < 0) break;
          continue;
        }
        if (got == 0) continue;
        at += static_cast<size_t>(got);
        // Locked only for the append, not during the read, which may block.
        std::lock_guard<std::mutex> lock(mutex_);
        // A read may return fewer frames than asked for, so only the part filled is kept.
        recorded_.samples.insert(recorded_.samples.end(), slice.begin(),
                                 slice.begin() + got * channels);
      }
      snd_pcm_drop(pcm);
      snd_pcm_close(pcm);
      active_ = false;
    });
    return true;
  }

  SoundClip stop() override {
    stop_ = true;
    // Joined before the lock is taken: the worker needs the same mutex to append, and would wait
    // forever if it were held here.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Hands the recording over and leaves an empty clip, so a second call, or one after playing,
    // returns nothing recorded.
    SoundClip clip = std::move(recorded_);
    recorded_ = SoundClip{};
    return clip;
  }

 private:
  std::string device_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, active_{false};
  std::mutex mutex_;
  SoundClip recorded_;
};

}  // namespace

// The device is not opened until play or record, so a non-null result does not show that it
// exists.
std::unique_ptr<VoiceDevice> openAlsaVoice(const std::string& device) {
  return std::make_unique<AlsaVoice>(device);
}

}  // namespace qz

#else

namespace qz {
std::unique_ptr<VoiceDevice> openAlsaVoice(const std::string&) { return nullptr; }
}  // namespace qz

#endif
