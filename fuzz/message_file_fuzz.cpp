// IOTA.MSG and IOTAEND.MSG: the message files shown at start and at the end.
#include "fuzz_support.h"
#include "logger/startup_screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qz::fuzz::inputFile("IOTA.MSG", qz::fuzz::bytesOf(data, size));
  for (bool monochrome : {false, true}) {
    qz::RunColours colours;
    colours.monochrome = monochrome;
    qz::fuzz::PromptHost host;
    try {
      qz::ShowMessageFile(host, colours, path);
    } catch (const qz::test::ScriptExhausted&) {
    }
  }
  return 0;
}
