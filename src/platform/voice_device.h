#pragma once
// Recorded sound in and out (the voice keyer's messages): a clip of 16-bit
// samples played on the sound output, or recorded from the sound input,
// each on a thread of its own so the program can stop it at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz {

struct SoundClip {
  int rate = 22050;  // samples a second
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
};

class VoiceDevice {
 public:
  virtual ~VoiceDevice() = default;
  // Starts playing the clip; false when there is no sound output.
  virtual bool play(const SoundClip& clip) = 0;
  virtual bool playing() = 0;
  // Starts recording; false when there is no sound input.
  virtual bool record(int rate, int channels) = 0;
  // Ends playing or recording at once; the clip recorded so far.
  virtual SoundClip stop() = 0;
};

// The sound card through ALSA ("default"); null when ALSA is not built in.
// The samples are handed over no more than a few milliseconds ahead of real
// time, and taken no faster than it, so that a stop is heard at once
// whatever the device buffers.
std::unique_ptr<VoiceDevice> openAlsaVoice(const std::string& device = "default");

}  // namespace qz
