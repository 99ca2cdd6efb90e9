#pragma once
// The logging screen: the commit loop that runs for the whole contest, one
// entry per QSO on row 23, and the commit that makes a QSO part of the log.
#include <functional>
#include <optional>
#include <string>

#include "core/contest_file.h"
#include "core/operating_time.h"
#include "core/reference_data.h"
#include "logger/clock_tick.h"
#include "logger/help_pager.h"
#include "logger/run_state.h"
#include "logger/skeds.h"
#include "platform/host.h"
#include "scoring/dupe_engine.h"
#include "scoring/exchange.h"
#include "scoring/log_store.h"
#include "scoring/partial_check.h"
#include "scoring/qso_points.h"
#include "scoring/window_set.h"
#include "services/quick_memory.h"
#include "services/second_file.h"
#include "spots/cluster.h"
#include "spots/spot_store.h"
#include "toolkit/field_editor.h"

namespace qz {

struct CommandSettings;  // logger/commands.h
struct ShareSession;     // logger/shared_session.h
class Rig;               // station/rig.h
class Keyer;             // station/keyer.h
class VoiceKeyer;        // station/voice_keyer.h

// What a country lookup of a callsign found; number 0 for nothing.
struct CountryFound {
  int number = 0;
  std::string name, continent, key;
};

// The spot picked from the band map: its island is the entry's preset while
// the callsign field holds its call.
struct SpotPick {
  std::string call, island;
};

// Row 25's word on the cluster connection, shown a few seconds.
struct ClusterStatus {
  std::string waiting;  // to be shown when the loop is next in a logging field
  std::string shown;
  double shownAt = 0;
};

// Everything the loop reads and writes, each piece owned elsewhere.
struct LoggingContext {
  LoggingContext(Host& h, FieldEditorShared& e, int& ins, RunState& r, ContestLog& l,
                 ContestFile& f, OperatingTime& t, WindowSet& w)
      : host(h), editor(e), insert(ins), run(r), log(l), file(f), operatingTime(t), windows(w) {}
  Host& host;
  FieldEditorShared& editor;
  int& insert;
  RunState& run;
  ContestLog& log;
  ContestFile& file;
  OperatingTime& operatingTime;
  WindowSet& windows;

  OwnStation own;
  bool soundOn = true;
  EntryColours colours;
  MessageColours messageColours;
  int titleFg = 14, headerBg = 7;  // the column header of row 14
  std::function<CountryFound(const std::string& call)> lookupCountry;
  IslandNameFn islandName;
  IslandListedFn islandListed;  // unset: every reference counts as listed
  std::function<int()> randomDigit;  // 0 to 9, for the random report
  // The date question after a day change or OFFLINE; the setup questions after BAND.
  std::function<void()> askLogDate;
  std::function<bool()> setupQuestions;  // false: the run ended there
  // Takes the colours of the settings again (after RESET puts back the defaults).
  std::function<void()> applyColours;

  // State of the loop across entries.
  EntryState entry;
  std::string savedCall;       // put back after a window command
  std::string lastLoggedCall;  // the callsign of the last committed QSO
  std::string lastIotaLookedUp;
  RandomReport randomReport;
  bool firstQsoThisRun = true;
  // A complete QSO that could not be committed (its file could not be opened
  // again and the operator went back): the next entry starts with it.
  std::optional<EntryState> keptEntry;
  CommandSettings* commandSettings = nullptr;  // the configuration the typed commands change

  // The parts around the loop keep what they need of it below, each in its own
  // section.

  // Help, skeds, the clock and the partial checks.
  HelpPagerState help;
  SkedBook skeds;
  ClockState clock;
  PartialCheckState partial;
  int autoCheck = 1;  // QZ_AUTO while no configuration is attached

  // The keyer and the settings dialogs.
  Keyer* keyer = nullptr;  // none: the keyer's keys and commands do nothing
  // In an SSB QSO the memory keys play recorded messages; none: they send CW.
  VoiceKeyer* voiceKeyer = nullptr;
  // After a new rig line setting: the rig's open string rebuilt and its port closed.
  std::function<void()> lineSettingsChanged;

  // Rig control.
  Rig* rig = nullptr;             // the run's radio; null: no rig control at all
  bool callFieldHasText = false;  // the callsign field as the editor last handed it back

  // The log shared with other stations; null when this station logs alone.
  ShareSession* share = nullptr;

  // The edit mode.
  int editingQso = 0;  // the QSO whose edit form is open, 0 when none

  // Rate, backups, the second file, the quick memory and the printer audit.
  // The keyer's #N takes secondFile.LookupName(call): the name of the station
  // from the loaded .LST file (the previous one while none is loaded).
  SecondFile secondFile;
  QuickMemory quickMemory;
  std::string retrievedCall;  // retrieved while the field held text: for the next empty field
  float rateMultWorth = 0;    // the rate window's multiplier worth, kept while there is none
  // The radio's mode code, VFO digit and frequency text for a quick-memory
  // entry (the rig control's); unset: blanks.
  std::function<RigReading()> rigReading;
  // Tunes the radio to a retrieved quick-memory entry (the rig control's
  // RigTuneToEntry); unset: nothing is tuned.
  std::function<void(const std::string& entry)> rigTuneToEntry;

  // DX cluster spots and the band map.
  Cluster* cluster = nullptr;  // the node of QZ_CLUSTER; null: none configured
  SpotStore spots;
  SpotPick spotPick;
  ClusterStatus clusterStatus;
  // Where the run notes that it took spots (beside the contest file); empty: not noted.
  std::string spotsRecordPath;
  bool spotsRecorded = false;
};

// Takes the country lookup and the island names from the reference data,
// which must outlive the context.
void useReferenceData(LoggingContext& ctx, const ReferenceData& data);

enum class LoopExit { End, LimitReached };

// Runs the logging screen until END, or until the QSO limit ends the run (the
// end of the run follows either way). A log already full when the screen
// starts is said to be so; the commands still work, QSOs are refused.
LoopExit RunLoggingScreen(LoggingContext& ctx);

// Hands the windows what they show from the run: band, layout, categories.
void syncWindows(LoggingContext& ctx);

// Clears the screen and draws the fixed parts of the logging screen: column
// header and windows.
void DrawLoggingScreen(LoggingContext& ctx);

// What one entry came back with.
struct EntryOutcome {
  enum Kind { Qso, NewEntry, LoopCommand, DayChange, End } kind = Qso;
  std::string command;  // LoopCommand: RATE, COLOUR, RESET, CW, SSB, BAND, B10 .. B160
};
EntryOutcome RunEntry(LoggingContext& ctx);

// The commit of a complete entry: scored, stored, appended to the contest
// file (asking the operator to retry a failed write), header rewritten.
// False when the QSO limit ends the run. A full log takes no QSO: the
// operator is told which one was not logged.
bool CommitQso(LoggingContext& ctx);

// What the operator is told to do once the log is full.
inline constexpr const char* kLogFullAdvice = "END and use another contest name";
// A message about the full log on row 25, with the error beep and a pause.
void LogFullMessage(LoggingContext& ctx, const std::string& text);

// The QSO number as the entry line shows it: " 007", then "1234".
std::string entryQsoNumber(int qso);

// The island-needed hint of a station whose last QSO gave reference, for the
// current band; empty when nothing is to be shown.
std::string islandNeededHint(const ContestLog& log, const std::string& reference, int band,
                             const std::string& modeCategory);

}  // namespace qz
