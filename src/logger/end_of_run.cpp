#include "logger/end_of_run.h"

#include "logger/startup_screens.h"

namespace qz {

void EndOfRun(Host& host, RunState& run, const EndOfRunSteps& steps) {
  Screen& s = host.screen();
  // The random reports change the report style only for the run: the file keeps the operator's.
  if (run.randomWasOn) run.rstAlways = run.savedRstAlways;

  std::string error;
  if (steps.rewriteHeader && !steps.rewriteHeader(error)) {
    s.blank(25, 1, kCols, 7, 0);
    s.put(25, 2, "Cannot write " + run.contest + ".ALL - " + error, 15, 0);
    host.pause(5);
  }
  if (steps.writeConfiguration) steps.writeConfiguration(run);
  s.setPalette0(0);

  if (ShowMessageFile(host, run.colours, steps.endMessagePath)) {
    s.put(5, 53, run.contest + ".ALL", run.colours.text, 0);
    s.put(11, 28, run.contest + ".LOG", run.colours.text, 0);
    s.locate(24, 51);  // after "Press any key to continue "
    host.readKey();
  }
  s.color(7, 0);
  s.clear();
  if (steps.closeFiles) steps.closeFiles();
  if (steps.closingDisplay) steps.closingDisplay();
  s.color(7, 0);
  s.locate(24, 1);
}

}  // namespace qz
