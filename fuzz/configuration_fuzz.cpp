// QZCONFIG.TXT: the settings read from its lines, written back and read
// again. What one run writes, the next must read to the same settings.
#include <cstdlib>

#include "core/configuration.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines = qz::fuzz::linesOf(qz::fuzz::bytesOf(data, size));
  for (bool monochrome : {false, true}) {
    std::vector<std::string> faulty;
    qz::Configuration first = qz::parseConfiguration(lines, monochrome, &faulty);
    const std::string written = qz::formatConfiguration(first);
    std::vector<std::string> faultyAgain;
    qz::Configuration again =
        qz::parseConfiguration(qz::fuzz::linesOf(written), monochrome, &faultyAgain);
    if (qz::formatConfiguration(again) != written || !faultyAgain.empty()) std::abort();
    first.reset();
    qz::formatConfiguration(first);
  }
  return 0;
}
