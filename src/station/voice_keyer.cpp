/*
 * Plays and records the numbered voice messages, each kept as a WAV file in one folder. Playing
 * loads the whole file into a clip first, then keys the transmitter and hands the clip to the
 * sound device. Recording takes a clip from the same device and writes it beside the old file
 * before replacing it. Both block until the message ends or a key settles it, and both report
 * failures on row 25. The sound device is opened at first need and shared by later calls.
 */
#include "station/voice_keyer.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace qz {

namespace {

// How often the end of a message and the abort keys are looked at.
constexpr double kPollSeconds = 0.002;
// The longest message read: a voice keyer's messages last seconds.
constexpr int kMaxSeconds = 300;

}  // namespace

// The error texts are written to follow a file name, as in "F3.WAV not found". A readable file
// without samples gives an empty clip, not nullopt.
std::optional<SoundClip> ReadWav(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = std::filesystem::exists(path) ? "cannot be read" : "not found";
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate < 4000 ||
      info.samplerate > 192000) {
    sf_close(file);
    error = "is no voice message";
    return std::nullopt;
  }
  SoundClip clip;
  clip.rate = info.samplerate;
  clip.channels = info.channels;
  // Read as far as the samples go, whatever the header claims, up to the
  // longest message a voice keyer holds.
  const size_t most = static_cast<size_t>(kMaxSeconds * info.samplerate) * info.channels;
  // libsndfile counts frames here, one sample per channel, so a full stereo block is 4096 frames
  // but 8192 samples.
  std::vector<std::int16_t> block(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_short(file, block.data(), 4096);
    if (got <= 0) break;
    clip.samples.insert(clip.samples.end(), block.begin(), block.begin() + got * info.channels);
    // At 16000 Hz mono the limit is 300 * 16000 = 4800000 samples. It is a multiple of the channel
    // count, so the cut never splits a frame.
    if (clip.samples.size() >= most) {
      clip.samples.resize(most);
      break;
    }
  }
  sf_close(file);
  return clip;
}

bool WriteWav(const std::string& path, const SoundClip& clip, std::string& error) {
  // The temporary file lies in the same folder, so the rename stays within one file system and the
  // old message survives until then.
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot be written";
    return false;
  }
  SF_INFO info{};
  info.samplerate = clip.rate;
  info.channels = clip.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // The last argument 0 leaves the descriptor open after sf_close, since fdatasync still needs it.
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, 0);
  bool ok = file != nullptr;
  if (ok) {
    const sf_count_t frames = static_cast<sf_count_t>(clip.samples.size()) / clip.channels;
    ok = sf_writef_short(file, clip.samples.data(), frames) == frames;
    // The close comes before "&& ok" so that it runs even after a short write; the same order is
    // used for the descriptor below.
    ok = sf_close(file) == 0 && ok;
  }
  ok = ok && ::fdatasync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  error = "cannot be written";
  return false;
}

std::string VoiceFolder(const Configuration& config, const std::string& contestFile) {
  if (!config.devices.voiceFolder.empty()) {
    const std::string& f = config.devices.voiceFolder;
    // "~/calls" with HOME=/home/op gives "/home/op/calls". Only a leading "~/" is expanded; "~"
    // alone stays as it is.
    if (f.rfind("~/", 0) == 0) {
      const char* home = std::getenv("HOME");
      return std::string(home ? home : "") + f.substr(1);
    }
    return f;
  }
  return (std::filesystem::path(contestFile).parent_path() / "VOICE").string();
}

VoiceKeyer::VoiceKeyer(Host& host, std::string folder, std::function<bool(bool)> ptt)
    : host_(host), folder_(std::move(folder)), ptt_(std::move(ptt)) {}

std::string VoiceKeyer::path(int n) const {
  return (std::filesystem::path(folder_) / ("F" + std::to_string(n) + ".WAV")).string();
}

void VoiceKeyer::say(const std::string& message) {
  Screen& s = host_.screen();
  s.message(25, 2, message.substr(0, 68), messageFg, messageBg);
  host_.pause(1);
}

// A failed open leaves sound_ empty, so the next message tries again.
bool VoiceKeyer::device() {
  if (!sound_) sound_ = host_.openVoice();
  if (!sound_) say("No sound card for the voice keyer");
  return sound_ != nullptr;
}

void VoiceKeyer::Play(int n) {
  if (n < 1 || n > 9) return;
  std::string error;
  const std::optional<SoundClip> clip = ReadWav(path(n), error);
  const std::string name = "F" + std::to_string(n) + ".WAV";
  if (!clip) {
    say(name + " " + error);
    return;
  }
  // File and device are checked before PTT, so a missing message never keys the transmitter.
  if (!device()) return;
  TickHold hold(host_);
  Screen& s = host_.screen();
  s.put(24, 35, " Voice Keyer, Esc to quit ", bright, window);
  if (ptt_ && !ptt_(true)) {
    s.blank(24, 35, 26, messageFg, messageBg);
    say("The transmitter cannot be keyed for " + name);
    return;
  }
  if (!sound_->play(*clip)) {
    // From here on each way out must let the transmitter go again.
    if (ptt_) ptt_(false);
    s.blank(24, 35, 26, messageFg, messageBg);
    say("No sound output for " + name);
    return;
  }
  while (sound_->playing()) {
    if (host_.abortKeyTyped()) {
      sound_->stop();
      host_.flushKeys();
      break;
    }
    host_.nap(kPollSeconds);
  }
  sound_->stop();
  if (ptt_) ptt_(false);
  s.blank(24, 35, 26, messageFg, messageBg);
}

void VoiceKeyer::Record(int n) {
  if (n < 1 || n > 9 || !device()) return;
  const std::string name = "F" + std::to_string(n) + ".WAV";
  TickHold hold(host_);
  Screen& s = host_.screen();
  s.message(25, 2, "Recording " + name + " - Enter keeps it, Esc keeps the old one", messageFg,
            messageBg);
  if (!sound_->record(kVoiceRecordRate, 1)) {
    say("No sound input to record " + name);
    return;
  }
  Key k;
  // Extended keys and other characters are ignored while the recording runs on.
  do {
    k = host_.readKey();
  } while (k.isExtended() || (k.ch != chr::Enter && k.ch != chr::Esc));
  // The device is stopped for Esc too; the clip is then simply dropped before any file is touched.
  SoundClip clip = sound_->stop();
  s.blank(25, 1, 79, messageFg, messageBg);
  if (k.ch == chr::Esc) return;
  std::error_code ec;
  // A failure here is not reported by itself: WriteWav then cannot create its file and gives the
  // message.
  std::filesystem::create_directories(folder_, ec);
  std::string error;
  if (!WriteWav(path(n), clip, error)) say(name + " " + error);
}

}  // namespace qz
