// QZHELP.TXT: the help pager's lines, paged through with its keys.
#include "fuzz_support.h"
#include "logger/help_pager.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("QZHELP.TXT", qz::fuzz::bytesOf(data, size));
  std::vector<std::string> lines;
  qz::ReadHelpLines(path, lines);
  qz::fuzz::PromptHost host("");
  for (int scan : {81, 81, 80, 73, 72, 79, 71, 81})  // PgDn, Down, PgUp, Up, End, Home
    host.pressExtended(scan);
  host.type("\x1b");
  qz::HelpPagerState state;
  try {
    qz::HelpPager(host, state, path, {}, 15, 0);
  } catch (const qz::test::ScriptExhausted&) {
  }
  return 0;
}
