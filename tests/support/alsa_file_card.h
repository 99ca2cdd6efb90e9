#pragma once
// ALSA's file plugin as the sound card, for the voice keyer's tests: what is
// played lands in an output file, what is recorded comes from an input file.
// Set for the life of the object through ALSA_CONFIG_PATH.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/voice_device.h"

namespace qz::test {

class AlsaFileCard {
 public:
  // Its files and its configuration go in folder.
  explicit AlsaFileCard(const std::filesystem::path& folder);
  ~AlsaFileCard();
  AlsaFileCard(const AlsaFileCard&) = delete;
  AlsaFileCard& operator=(const AlsaFileCard&) = delete;

  // The samples played so far (raw 16-bit, as the plugin wrote them).
  std::vector<std::int16_t> played() const;
  // What the sound input will give when recorded from.
  void hear(const std::vector<std::int16_t>& samples) const;

  const std::string output, input;
};

// A voice message stand-in: a tone gliding up, every sample different from its neighbours.
SoundClip GlidingTone(double seconds, int rate = 16000);

}  // namespace qz::test
