// The contest file as the logger starts on it: the reading both programs
// share, the header and station lines, every QSO stored, chained, listed and
// counted into the in-memory log, and the file made ready for the first append.
#include "core/contest_file.h"
#include "core/contest_text.h"
#include "fuzz_support.h"
#include "scoring/log_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = qz::fuzz::bytesOf(data, size);
  const qz::ContestText text = qz::readContestText(bytes);
  qz::contestTextMessage(text, "FUZZ.ALL");
  if (!text.accepted()) return 0;
  qz::parseHeader(text.lines[0]);
  qz::stationLinesOf(text.lines);
  qz::fuzz::PromptHost host;
  qz::ContestLog log;
  try {
    if (!qz::LoadContestText(log, text, "FUZZ.ALL", host).ok()) return 0;
  } catch (const qz::test::ScriptExhausted&) {
    return 0;
  }
  qz::ContestFile file;
  std::string error;
  if (file.open(qz::fuzz::inputFile("FUZZ.ALL", bytes), error)) file.finishLastLine(error, &text);
  return 0;
}
