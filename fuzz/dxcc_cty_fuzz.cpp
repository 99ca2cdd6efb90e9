// DXCC.CTY: the countries and prefixes, and the country lookups of the
// logging screen and the station form over what was read.
#include "core/reference_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("DXCC.CTY", qz::fuzz::bytesOf(data, size));
  qz::fuzz::PromptHost host;
  qz::ReferenceData reference;
  try {
    if (!qz::LoadDxccCty(
            host, path, {}, [] {}, reference))
      return 0;
  } catch (const qz::test::ScriptExhausted&) {
    return 0;
  }
  for (const char* call : {"G4ABC", "KH6AB/P", "KG4AB", "KG4ABC", "DL/G4ABC", "EA8AA", "VP2E/W1AW",
                           "IH9A", "/", "", "A"}) {
    reference.lookupCall(call);
    reference.lookupOwnCall(call);
  }
  for (int n = 0; n <= reference.countryCount() + 1; ++n) reference.country(n);
  return 0;
}
