/*
 * Writes each tone as 16-bit samples at the end of a WAV file and then corrects the two sizes in
 * its header. create makes the file with a header for zero samples; tone, silence and beep all
 * pass through append, which keeps the running time in seconds_ and the samples written in
 * samples_.
 */
#include "support/wav_tone.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

namespace qz {

namespace {

// Low byte first, as WAV requires: 0x1234 is stored as 34 12.
void put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v & 255);
  p[1] = static_cast<unsigned char>((v >> 8) & 255);
}
void put32(unsigned char* p, unsigned long v) {
  put16(p, static_cast<unsigned>(v & 0xFFFF));
  put16(p + 2, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// pwrite may take only part of the data, so the loop goes on from where it stopped.
bool writeAll(int fd, const void* data, size_t size, off_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = pwrite(fd, p, size, offset);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

std::unique_ptr<WavTone> WavTone::create(const std::string& path, int rate) {
  if (path.empty() || rate < 8000 || rate > 192000) return nullptr;
  // A recording is always a new file: nothing already there is written over.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  unsigned char header[44] = {};
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 while there are no samples.
  put32(header + 4, 36);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  put32(header + 16, 16);
  put16(header + 20, 1);  // PCM
  put16(header + 22, 1);  // mono
  put32(header + 24, static_cast<unsigned long>(rate));
  put32(header + 28, static_cast<unsigned long>(rate) * 2);
  put16(header + 32, 2);
  put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  put32(header + 40, 0);
  if (!writeAll(fd, header, sizeof header, 0)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<WavTone>(new WavTone(fd, rate));
}

WavTone::~WavTone() { ::close(fd_); }

void WavTone::append(const ToneSegment& segment) {
  if (segment.seconds <= 0) return;
  // The end of each segment is placed on the running time line, so that
  // rounding never adds up to a gap or a drift.
  seconds_ += segment.seconds;
  long long end = std::llround(seconds_ * rate_);
  long long count = end - samples_;
  // At rate 8000, three segments of 0.0001 s end at samples 0.8, 1.6 and 2.4, rounded to 1, 2 and
  // 2. The third writes nothing, but its time stays in seconds_.
  if (count <= 0) return;
  std::vector<std::int16_t> samples = synthesize(segment, rate_, count);
  std::vector<unsigned char> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    put16(&bytes[i * 2], static_cast<unsigned>(static_cast<std::uint16_t>(samples[i])));
  if (!writeAll(fd_, bytes.data(), bytes.size(), 44 + samples_ * 2)) return;
  // Counted only after the samples are written, so the header sizes set below never include
  // missing data.
  samples_ = end;
  unsigned char size[4];
  put32(size, static_cast<unsigned long>(36 + samples_ * 2));
  writeAll(fd_, size, 4, 4);
  put32(size, static_cast<unsigned long>(samples_ * 2));
  writeAll(fd_, size, 4, 40);
}

void WavTone::tone(double hz, double ticks) { append(toneSegment(hz, ticks)); }
void WavTone::silence(double ticks) { append(toneSegment(0, ticks)); }
void WavTone::beep() { append({kBeepHz, kBeepSeconds}); }

}  // namespace qz
