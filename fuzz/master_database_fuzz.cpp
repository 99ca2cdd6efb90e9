// MASTER.DTA, the callsign database of the partial check: the pair index and
// the blocks read for a few fragments.
#include "fuzz_support.h"
#include "scoring/master_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("MASTER.DTA", qz::fuzz::bytesOf(data, size));
  qz::ScpDatabase database;
  if (!database.open(path)) return 0;
  std::vector<std::string> matches;
  for (const char* fragment : {"AA", "G4A", "/P", "ZZ9", "4X", "A", "DL1ABCDEF", "Q/"})
    database.search(fragment, matches, 50);
  std::int64_t start = 0, length = 0;
  for (int pair : {-1, 0, 1, 1368, 1369}) database.block(pair, start, length);
  return 0;
}
