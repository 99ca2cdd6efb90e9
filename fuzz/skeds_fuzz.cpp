// The skeds file NAME.MMO: the list loaded from it, the list window and the
// reminder that looks for a due sked.
#include "fuzz_support.h"
#include "logger/skeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("FUZZ.MMO", qz::fuzz::bytesOf(data, size));
  qz::SkedBook book;
  qz::SkedLoad(book, path);
  qz::fuzz::PromptHost host;
  for (const char* now : {"0000", "1200", "2359"}) qz::SkedList(host.screen(), book, now, {});
  for (int now : {0, 1159, 1200, 2359}) qz::DueSked(book, now);
  return 0;
}
