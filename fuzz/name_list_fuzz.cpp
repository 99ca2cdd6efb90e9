// A name list (.LST, the second callsign file): loaded into memory or into
// the scratch file on disk as LOAD does, then names looked up in it.
#include "fuzz_support.h"
#include "services/second_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = qz::fuzz::bytesOf(data, size);
  // LOAD asks for the list's name without ".LST" (at most 40 characters).
  const std::string list = qz::fuzz::inputFile("FUZZ.LST", bytes);
  const std::string typed = list.substr(0, list.size() - 4);
  if (typed.size() > 40) std::abort();  // a temporary folder too deep to type
  for (const std::string& line : qz::fuzz::linesOf(bytes)) qz::ParseListLine(line);
  for (const char* place : {"M", "D"}) {
    qz::fuzz::PromptHost host(std::string(place) + "\r" + typed + "\r\r\x1b");
    qz::SecondFile file;
    try {
      qz::LoadSecondFile(host, file, {}, false, (qz::fuzz::inputFolder() / "QZLOAD.TMP").string());
    } catch (const qz::test::ScriptExhausted&) {
    }
    for (const char* call : {"G4ABC", "DL1AB/P", "EA8/G4ABC", "", "/", "K1ABC/MM"})
      file.LookupName(call);
    for (int bucket = 1; bucket <= 678; bucket += 97) file.entries(bucket);
  }
  return 0;
}
