/*
 * Carries out the last steps of a run in a fixed order: the writes first, then the end message,
 * then a cleared screen. The results of the two writes are held until the screen is clear, because
 * a warning drawn earlier would be wiped. They also decide the return value.
 */
#include "logger/end_of_run.h"

#include "core/configuration.h"
#include "core/write_retry.h"
#include "logger/startup_screens.h"

namespace qz {

// Here true means not saved, so EndOfRun passes its results negated. With only the settings lost
// and row 12, the heading takes row 12 and the settings line row 13.
void ShowNotSaved(Screen& s, int row, const std::string& contest, bool header, bool settings) {
  if (!header && !settings) return;
  s.put(row++, 2, "Not saved - every QSO is in " + contest + ".ALL:", 15, 0);
  if (header) s.put(row++, 4, "its first line (the QSO count and the operating time)", 7, 0);
  if (settings)
    s.put(row, 4, std::string(kConfigurationFile) + " (the settings and the CW messages)", 7, 0);
}

bool EndOfRun(Host& host, RunState& run, const EndOfRunSteps& steps) {
  Screen& s = host.screen();
  // The random reports change the report style only for the run: the file keeps the operator's.
  if (run.randomWasOn) run.rstAlways = run.savedRstAlways;

  // A step that is not set counts as done.
  const bool header = !steps.rewriteHeader ||
                      tryWithRetry(host, run.contest + ".ALL", steps.rewriteHeader, kEscEnds);
  const bool settings = !steps.writeConfiguration || steps.writeConfiguration(run);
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
  ShowNotSaved(s, 12, run.contest, !header, !settings);
  s.color(7, 0);
  s.locate(24, 1);
  return header && settings;
}

}  // namespace qz
