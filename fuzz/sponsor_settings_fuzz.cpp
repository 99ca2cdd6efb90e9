// QZCHECK.TXT: the sponsor's lines of the post-contest program's exit screen.
#include "checker/sponsor_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::check::parseSponsorSettings(qz::fuzz::bytesOf(data, size));
  return 0;
}
