// The contest file as the logger loads it: the shared reading of the bytes,
// then every QSO stored, chained, listed and counted into the in-memory log.
#include "core/contest_file.h"
#include "core/contest_text.h"
#include "fuzz_support.h"
#include "scoring/log_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = qz::fuzz::bytesOf(data, size);
  const qz::ContestText text = qz::readContestText(bytes);
  qz::contestTextMessage(text, "FUZZ.ALL");
  qz::fuzz::PromptHost host;
  qz::ContestLog log;
  try {
    qz::LoadContestText(log, text, "FUZZ.ALL", host);
  } catch (const qz::test::ScriptExhausted&) {
  }
  return 0;
}
