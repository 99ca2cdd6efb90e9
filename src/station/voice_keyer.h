#pragma once
// The voice keyer of an SSB QSO: the memory keys play F1.WAV .. F9.WAV of the
// voice folder on the sound output with the transmitter keyed (PTT) for the
// message's length; Shift and the key records a new message from the sound
// input until Enter (Esc keeps the old one); Esc stops a message at once.
// The WAV files are read and written through libsndfile; their bytes are
// untrusted.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/configuration.h"
#include "platform/host.h"

namespace qz {

// The rate new messages are recorded at: speech on a transmitter needs no more.
inline constexpr int kVoiceRecordRate = 16000;

// A WAV file's samples as 16-bit; nullopt with error set when it cannot be read.
std::optional<SoundClip> ReadWav(const std::string& path, std::string& error);
// Writes the clip as a 16-bit WAV file, synced, in place of the old one only
// once it is whole.
bool WriteWav(const std::string& path, const SoundClip& clip, std::string& error);

class VoiceKeyer {
 public:
  // folder: where F1.WAV .. F9.WAV are; ptt keys the transmitter (true) or
  // lets it go, false when it cannot.
  VoiceKeyer(Host& host, std::string folder, std::function<bool(bool)> ptt);

  std::string path(int n) const;
  // Plays message n (1 to 9) and returns when it is done or Esc stopped it.
  void Play(int n);
  // Records message n until Enter; Esc keeps the old message.
  void Record(int n);

  int text = 7, window = 1, bright = 15, messageFg = 15, messageBg = 0;

 private:
  bool device();
  void say(const std::string& message);

  Host& host_;
  std::string folder_;
  std::function<bool(bool)> ptt_;
  std::unique_ptr<VoiceDevice> sound_;
};

// The folder of the voice messages: QZ_VOICE when set, else VOICE beside the contest file.
std::string VoiceFolder(const Configuration& config, const std::string& contestFile);

}  // namespace qz
