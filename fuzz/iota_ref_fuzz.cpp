// IOTA.REF: the island names, and the names looked up by reference.
#include "core/reference_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("IOTA.REF", qz::fuzz::bytesOf(data, size));
  qz::fuzz::PromptHost host;
  qz::ReferenceData reference;
  try {
    if (!qz::LoadIotaRef(host, path, {}, reference)) return 0;
  } catch (const qz::test::ScriptExhausted&) {
    // The load asked for more keys than the host had queued, which ends this input quietly.
    return 0;
  }
  for (const char* ref : {"EU005", "AF004", "OC001", "SA999", "AN000", "XX123", "EU"})
    reference.islandNameOf(ref);
  // Nine continents times five numbers make 45 lookups for each loaded file, negative and zero
  // numbers included.
  for (int continent = 0; continent <= 8; ++continent)
    for (int number : {-1, 0, 1, 999, 1000}) reference.islandName(continent, number);
  return 0;
}
