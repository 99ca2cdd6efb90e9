// The key decoder: terminal bytes in chunks (each chunk's first byte gives
// the time since the one before, in milliseconds), keys out.
#include "fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = qz::fuzz::bytesOf(data, size);
  qz::KeyDecoder decoder;
  double now = 0;
  while (!bytes.empty()) {
    now += qz::fuzz::takeChoice(bytes) / 1000.0;
    const size_t wanted = 1 + qz::fuzz::takeChoice(bytes) % 16;
    const size_t chunk = std::min(bytes.size(), wanted);
    decoder.feed(bytes.substr(0, chunk), now);
    bytes.remove_prefix(chunk);
    while (decoder.next(now)) {
    }
  }
  now += 1;
  while (decoder.next(now)) {
  }
  if (decoder.pending()) std::abort();  // a sequence held for ever would swallow keys
  return 0;
}
