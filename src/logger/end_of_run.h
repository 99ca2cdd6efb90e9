#pragma once
// The end of a run (END and its synonyms): the header rewritten, the
// configuration written, the end message shown, the screen left clean.
#include <functional>
#include <string>

#include "logger/run_state.h"
#include "platform/host.h"

namespace qz {

struct EndOfRunSteps {
  // Rewrites line 1 of the contest file; false with the reason when it failed.
  std::function<bool(std::string& error)> rewriteHeader;
  // Writes QZCONFIG.TXT from the run's settings (called after the report style is restored).
  std::function<void(const RunState&)> writeConfiguration;
  // Closes the contest file and anything else still open.
  std::function<void()> closeFiles;
  std::string endMessagePath;  // IOTAEND.MSG
  // The closing score window, drawn last on the cleared screen so that it is
  // what the run leaves behind.
  std::function<void()> closingDisplay;
};

void EndOfRun(Host& host, RunState& run, const EndOfRunSteps& steps);

}  // namespace qz
