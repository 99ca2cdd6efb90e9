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
  // Writes QZCONFIG.TXT from the run's settings (called after the report
  // style is restored); false when it could not be written.
  std::function<bool(const RunState&)> writeConfiguration;
  // Closes the contest file and anything else still open.
  std::function<void()> closeFiles;
  std::string endMessagePath;  // IOTAEND.MSG
  // The closing score window, drawn last on the cleared screen so that it is
  // what the run leaves behind.
  std::function<void()> closingDisplay;
};

// A header that cannot be written is asked again (R) or done without (Esc):
// the QSOs are in the file already. True when the header and the settings
// were both written; otherwise what was not saved is the last the screen shows.
bool EndOfRun(Host& host, RunState& run, const EndOfRunSteps& steps);

// The closing lines that say what the end of a run could not save, from row
// `row` on: "Not saved - every QSO is in NAME.ALL:" and one line for each.
void ShowNotSaved(Screen& screen, int row, const std::string& contest, bool header, bool settings);

}  // namespace qz
