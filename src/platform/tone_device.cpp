#include "platform/tone_device.h"

namespace qz {

namespace {
std::unique_ptr<ToneDevice> played(std::unique_ptr<ToneOutput> output) {
  if (!output) return nullptr;
  return std::make_unique<TonePlayer>(std::move(output));
}
}  // namespace

std::unique_ptr<ToneDevice> makeToneDevice(const std::string& output, int consoleFd) {
  std::unique_ptr<ToneDevice> device;
  if (output == "auto") {
    device = played(openAlsaOutput());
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
