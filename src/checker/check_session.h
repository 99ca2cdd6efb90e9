#pragma once
// The state of one interactive run of the post-contest program and the screen
// pieces every job shares: the colour table, the prompt line, the notice, the
// title and menu screens.
#include <array>
#include <string>

#include "checker/check_log.h"
#include "platform/host.h"

namespace qz::check {

inline constexpr const char* kNothingToDo = "No QSOs logged - Nothing to do";

struct CheckSession {
  explicit CheckSession(Host& h) : host(h) {}

  Host& host;
  bool monochrome = false;
  std::string contest;          // NAME, upper case
  bool nameFromCommandLine = false;
  CheckLog log;                 // station lines and QSO store from the last count
  CheckTotals totals;
  std::string countedFile;      // the contest file the totals belong to
  bool counted = false;
  bool recountWanted = false;   // set by the record editor

  std::string fileName;          // NAME.ALL as found on the medium (any case); empty: not looked for
  std::string contestFile() const { return fileName.empty() ? contest + ".ALL" : fileName; }
  // Colour table entry n: 0 to 7 in colour, 0 0 0 7 0 7 7 7 in monochrome.
  int table(int n) const;

  Screen& screen() { return host.screen(); }
  // Writes 48 blanks on row 7 from column 31, then the message there.
  void prompt(const std::string& message);
  // The prompt, then a plain line of input after it.
  std::string ask(const std::string& question, int maxLength = 8);
  // The prompt followed by a pause.
  void tell(const std::string& message, double seconds);
  // The notice for a log without QSOs; true when the job has nothing to do.
  bool nothingToDo();
  // The "every 20 lines" counter of the report jobs at row 7, column 70.
  void showProgress(int lines);

  void drawTitle();
  void drawMenu();
  void beep() { host.tone().beep(); }
};

}  // namespace qz::check
