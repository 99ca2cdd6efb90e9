/*
 * Falls through the choices by null pointers: an output that cannot be opened or given a thread
 * yields null, and SilentTone takes the place of a null at the end, so the caller always gets a
 * device.
 */
#include "platform/tone_device.h"

#include <system_error>

namespace qz {

namespace {
std::unique_ptr<ToneDevice> played(std::unique_ptr<ToneOutput> output) {
  if (!output) return nullptr;
  try {
    return std::make_unique<TonePlayer>(std::move(output));
  } catch (const std::system_error&) {
    return nullptr;  // no thread to play on (a process limit): silence, as for no device
  }
}
}  // namespace

std::unique_ptr<ToneDevice> makeToneDevice(const std::string& output, int consoleFd) {
  std::unique_ptr<ToneDevice> device;
  if (output == "auto") {
    device = played(openAlsaOutput());
    // Opened only when the audio output gave no player, so the two are not held together.
    if (!device) device = played(openSpeakerOutput(consoleFd));
  } else if (output == "alsa") {
    device = played(openAlsaOutput());
  } else if (output == "speaker") {
    device = played(openSpeakerOutput(consoleFd));
  }
  if (!device) device = std::make_unique<SilentTone>();
  return device;
}

}  // namespace qz
