// A radio parameter file (NAME.QZ): its 19 lines, and the requests built
// from what was read.
#include "fuzz_support.h"
#include "station/radio_file.h"
#include "station/rig_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qz::RadioFileRead read = qz::ReadRadioParameters(qz::fuzz::bytesOf(data, size));
  // Bytes that give no parameters end here, because the reference below may only be bound to a
  // value that exists.
  if (!read.parameters) return 0;
  const qz::RadioParameters& p = *read.parameters;
  // The last figure is the largest a signed 32-bit long holds, 2^31 - 1.
  for (long hertz : {0L, 1800000L, 14025000L, 29999999L, 2147483647L}) {
    qz::TuneBytes(p, hertz, 'A');
    qz::RadioValue(p, hertz);
  }
  // Twelve codes, -1 to 10, go through both the mode lookup and the request bytes.
  for (int code = -1; code <= 10; ++code) {
    qz::ModeOfCode(p, code);
    qz::ModeBytes(p, code);
  }
  for (const char* reply : {"", "FA00014025000;", "IF00014025000     +0000000000301000000 ;",
                            "\xfe\xfe\xe0\x94\x03\x00\x50\x02\x14\x00\xfd"}) {
    qz::DecodeFrequency(p, reply);
    qz::DecodeMode(p, reply);
  }
  return 0;
}
