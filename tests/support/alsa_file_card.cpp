/*
 * Turns ALSA's default device into a pair of raw files for as long as an object lives, and makes a
 * tone to send through it. The constructor writes the configuration and points ALSA_CONFIG_PATH at
 * it; hear() fills the input before a recording, and played() reads the output back afterwards.
 */
#include "support/alsa_file_card.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qz::test {

AlsaFileCard::AlsaFileCard(const std::filesystem::path& folder)
    : output((folder / "played.raw").string()), input((folder / "heard.raw").string()) {
  const std::string config = (folder / "asound.conf").string();
  std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm \"quiet\"\n  file \"" << output
                        << "\"\n  infile \"" << input
                        << "\"\n  format \"raw\"\n}\npcm.quiet { type null }\n";
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

AlsaFileCard::~AlsaFileCard() { unsetenv("ALSA_CONFIG_PATH"); }

std::vector<std::int16_t> AlsaFileCard::played() const {
  std::ifstream in(output, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // An odd last byte is left out by the halving.
  std::vector<std::int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

void AlsaFileCard::hear(const std::vector<std::int16_t>& samples) const {
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * 2));
}

SoundClip GlidingTone(double seconds, int rate) {
  SoundClip clip{rate, 1, {}};
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The phase grows with t squared, so the pitch is 300 + 800 t: 300 Hz at the start, 620 Hz at
    // 0.4 s.
    clip.samples.push_back(
        static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * (300 + 400 * t) * t)));
  }
  return clip;
}

}  // namespace qz::test
