#pragma once
// The logging screen: the commit loop that runs for the whole contest, one
// entry per QSO on row 23, and the commit that makes a QSO part of the log.
#include <functional>
#include <string>

#include "core/contest_file.h"
#include "core/operating_time.h"
#include "core/reference_data.h"
#include "logger/logging_screen_windows.h"
#include "platform/host.h"
#include "scoring/dupe_engine.h"
#include "scoring/exchange.h"
#include "scoring/log_store.h"
#include "scoring/qso_points.h"
#include "toolkit/field_editor.h"

namespace qz {

// What a country lookup of a callsign found; number 0 for nothing.
struct CountryFound {
  int number = 0;
  std::string name, continent, key;
};

// The settings of the run the loop works with (band, mode, report style, time).
struct LoggingRun {
  std::string contest;  // shown at the right of row 25
  int band = 3;         // 1 to 5 = 10 .. 80 m
  std::string modeText = "CW";
  int modeIndex = 1;  // 1 CW, 2 SSB
  std::string modeCategory = "CW";  // "CW", "SSB" or "MIX"
  bool multiOp = false;
  char rstAlways = 'Y';  // every report 59(9)
  bool randomRst = false;
  bool realTime = true;
  std::string logDate;  // dd-mm-yy, when not real-time
  int lastHour = -1, lastMinute = -1;
};

// Everything the loop reads and writes, each piece owned elsewhere.
struct LoggingContext {
  LoggingContext(Host& h, FieldEditorShared& e, int& ins, LoggingRun& r, ContestLog& l,
                 ContestFile& f, OperatingTime& t, LoggingWindows& w)
      : host(h), editor(e), insert(ins), run(r), log(l), file(f), operatingTime(t), windows(w) {}
  Host& host;
  FieldEditorShared& editor;
  int& insert;
  LoggingRun& run;
  ContestLog& log;
  ContestFile& file;
  OperatingTime& operatingTime;
  LoggingWindows& windows;

  OwnStation own;
  bool soundOn = true;
  EntryColours colours;
  MessageColours messageColours;
  int titleFg = 14, headerBg = 7;  // the column header of row 14
  std::function<CountryFound(const std::string& call)> lookupCountry;
  IslandNameFn islandName;
  std::function<int()> randomDigit;  // 0 to 9, for the random report
  // The date question after a day change or OFFLINE; the setup questions after BAND.
  std::function<void()> askLogDate;
  std::function<bool()> setupQuestions;  // false: the run ended there

  // State of the loop across entries.
  EntryState entry;
  std::string savedCall;       // put back after a window command
  std::string lastLoggedCall;  // the callsign of the last committed QSO
  std::string lastIotaLookedUp;
  RandomReport randomReport;
  bool firstQsoThisRun = true;
};

// Takes the country lookup and the island names from the reference data,
// which must outlive the context.
void useReferenceData(LoggingContext& ctx, const ReferenceData& data);

enum class LoopExit { End, LimitReached };

// Runs the logging screen until END or the QSO limit ends the program.
LoopExit RunLoggingScreen(LoggingContext& ctx);

// Draws the fixed parts of the logging screen: column header and windows.
void DrawLoggingScreen(LoggingContext& ctx);

// What one entry came back with.
struct EntryOutcome {
  enum Kind { Qso, NewEntry, LoopCommand, DayChange, End } kind = Qso;
  std::string command;  // LoopCommand: RATE, COLOUR, RESET, CW, SSB, BAND, B10 .. B160
};
EntryOutcome RunEntry(LoggingContext& ctx);

// The commit of a complete entry: scored, stored, appended to the contest
// file (asking the operator to retry a failed write), header rewritten.
// False when the QSO limit ends the program.
bool CommitQso(LoggingContext& ctx);

// The metre text of band 1 to 5 ("20"); "" outside.
std::string entryBandMetres(int band);

// The QSO number as the entry line shows it: " 007", then "1234".
std::string entryQsoNumber(int qso);

// The island-needed hint of a station whose last QSO gave reference, for the
// current band; empty when nothing is to be shown.
std::string islandNeededHint(const ContestLog& log, const std::string& reference, int band,
                             const std::string& modeCategory);

}  // namespace qz
