#pragma once
// The partial-call check: the callsigns of the log that begin (prefix) or end
// (suffix) with the fragment typed so far, and with the super check partial
// the callsigns of MASTER.DTA holding it, each marked good or worked on the
// current band (and mode), in a window over the score window.
#include <string>
#include <vector>

#include "platform/host.h"
#include "scoring/log_store.h"
#include "scoring/master_database.h"
#include "scoring/window_colours.h"

namespace qz {

enum class CheckKind { Prefix = 1, Suffix = 2 };

inline constexpr size_t kMaxMatches = 120;
inline constexpr size_t kMaxShown = 32;

// The log's QSOs whose callsign fits search (normalised, without blanks):
// prefix, those beginning with it, from its LeadPairCode list; suffix, those
// ending with it (normalised when they hold "/"), from its TailPairCode list.
// Each adds its callsign (12), band digit and mode digit to matches, up to
// kMaxMatches in all. The whole list is walked, so a call logged late is not
// missed behind the first matches of a busy pair.
void SearchLog(const ContestLog& log, const std::string& search, CheckKind kind,
               std::vector<std::string>& matches);

// The display list of the match table: one entry per callsign, the callsign
// (12) and "0" when one of its QSOs is on band (and for a mixed-mode entry
// also on mode), else "1" (good); at most kMaxShown entries. The calls of the
// log come first, then those only the database holds, each in callsign order.
std::vector<std::string> DisplayList(std::vector<std::string> matches, char bandDigit,
                                     char modeDigit, const std::string& modeCategory);

// The window of a check: row 1, column 1, 10 x 44, the entries in columns of
// eight rows, good ones in emphasis, worked ones in lower case.
void DrawPartialWindow(Screen& screen, const WindowColours& colours, const std::string& title,
                       const std::vector<std::string>& display);

// The entry i (from 1) of the display list as the window shows it.
int PartialRow(int i);
int PartialCol(int i);

// The database, its state and what the last check showed.
struct PartialCheckState {
  ScpDatabase database;
  bool databaseMissing = false;  // until the next SUPER
  bool oneShot = false;          // Alt-U or "=" for this entry
  std::string lastChecked;       // the text of the last automatic check
  std::vector<std::string> display;
  std::string databasePath;  // empty: MASTER.DTA in the current directory
};

struct PartialCheckContext {
  Host& host;
  const ContestLog& log;
  PartialCheckState& state;
  const WindowColours& colours;
  int autoSetting = 1;  // QZ_AUTO: 2 takes the database in
  int band = 3;
  char modeDigit = '0';
  std::string modeCategory = "CW";
  bool soundOn = true;
  int messageFg = 15, messageBg = 0;
};

// Opens MASTER.DTA as the check's database; on failure " MASTER.DTA not
// found. " on row 25 and the database is marked missing.
bool ScpOpen(PartialCheckContext& ctx);

// The check of the typed text; an empty text only sounds the error beep.
void PartialCheck(PartialCheckContext& ctx, const std::string& text, CheckKind kind);

}  // namespace qz
