#pragma once
// The typed commands and the special keys of the callsign field: every word
// typed there and every key the loop does not handle itself comes here.
#include <functional>
#include <optional>
#include <string>

#include "core/configuration.h"
#include "logger/logging_screen.h"
#include "logger/run_state.h"

namespace qz {

class Rig;  // station/rig.h

// --- The loop's view -------------------------------------------------------

struct CommandRequest {
  enum Kind {
    Word,     // a word left with Enter or Space (or typed at the time prompt)
    Key,      // a special key reported by the field editor
    EditQso,  // a QSO number typed in the callsign field
    Qsy,      // a frequency in kHz typed in the callsign field
  } kind = Word;
  std::string word;
  int keyCode = 0;
  int hotKey = 0;
  int number = 0;         // EditQso, Qsy
  std::string fieldText;  // the callsign field when the key came
  bool fromTimePrompt = false;
  bool fromExchange = false;  // Key: from a field of the exchange, not the callsign field
};

struct CommandResult {
  enum Kind {
    NotACommand,  // the word goes on as a callsign
    ReopenField,  // back to the callsign field with fieldText (empty: cleared)
    NewEntry,
    ToLoop,  // loopCommand is performed by the commit loop
    EndRun,
    EndsQso,  // a keyer message ended the QSO: go on as after Enter
  } kind = NotACommand;
  // ToLoop: "B10" .. "B80" (band change), "B160" (refused: error beep and
  // redraw), "BAND" (setup questions from the band question), "RESET",
  // "COLOUR", "RATE" (everything redrawn) or another command word (the logging
  // screen redrawn; after "DOS" and "OFFLINE" the shell and the date question
  // have been run already).
  std::string loopCommand;
  std::string fieldText;
};

// Words go to the dispatch below, over ctx.run and ctx.commandSettings; while
// no settings are attached the configuration is neither changed nor written.
CommandResult DispatchCommand(LoggingContext& ctx, const CommandRequest& request);

// --- The command dispatch itself --------------------------------------------

// What the commands change beside the run.
struct CommandSettings {
  Configuration* config = nullptr;  // lock, sound and the RESET of the file
  // Writes QZCONFIG.TXT with what the run keeps elsewhere (the station form's
  // name and address, the report style, the sound) and shows its own failure;
  // unset: *config is written as it is.
  std::function<void()> writeConfiguration;
  std::string operatorFile;  // empty: the contest name + .OPR
};

// What the commands read and change.
struct CommandContext {
  CommandContext(Host& h, RunState& r, bool& sound, int& ins, CommandSettings& s)
      : host(h), run(r), soundOn(sound), insert(ins), settings(s) {}
  Host& host;
  RunState& run;  // mode, report style, random switch, real time, operator
  bool& soundOn;
  int& insert;  // the working QZ_MODE
  CommandSettings& settings;
  std::string ownCall;  // line 2 of the contest file
  int nextQso = 1;
  int messageFg = 15, messageBg = 0;  // row 25
  // The logging screen, for the commands that work on its windows; null when
  // a word is dispatched without one.
  LoggingContext* logging = nullptr;
};

// What the logging loop does after a typed word.
struct CommandAction {
  enum Kind {
    NotACommand,     // the text goes on as a callsign
    NewEntry,        // a fresh entry
    Redraw,          // the logging screen drawn again
    FullRedraw,      // everything from the keyer calibration on (RESET, COLOUR, RATE)
    BandChange,      // band 1 to 5, then the logging screen
    BandRefused,     // 160 m: error beep, then the logging screen
    SetupQuestions,  // BAND, MODE: the setup questions from the band question
    DateQuestion,    // OFFLINE
    CommandShell,    // DOS
    EndRun,          // END
    Refused,         // the own callsign, or a window left open (the sked list):
                     // the field is cleared and re-opened
  } kind = NotACommand;
  int band = 0;         // BandChange
  std::string command;  // the command word that was performed
  bool operator==(const CommandAction&) const = default;
};

// A word left with Enter or Space in the callsign field. Synonyms and band
// words are taken as the field editor maps them, so words from elsewhere
// (the radio's band and mode changes) need no mapping first.
CommandAction DispatchWord(CommandContext& ctx, const std::string& word);

// A word typed at the time prompt of a log kept afterwards, exactly as typed:
// BAND, END, HELP, ONLINE and the band words act, every other word of the
// prompt starts a new entry.
CommandAction DispatchTimeWord(CommandContext& ctx, const std::string& word);

// The station never works itself: the typed callsign against the own one,
// both normalised for station identity. True (with the beep, the message and
// its pause) when they are the same station.
bool OwnCallRefused(CommandContext& ctx, const std::string& call);

// The switches, settings and the operator change.
CommandAction SoundCommand(CommandContext& ctx);     // SOUND: on, then one error beep
CommandAction NoSoundCommand(CommandContext& ctx);   // NOSOUND
CommandAction LockCommand(CommandContext& ctx);      // LOCK: the insert lock on
CommandAction UnlockCommand(CommandContext& ctx);    // UNLOCK
CommandAction OnlineCommand(CommandContext& ctx);    // ONLINE: real-time logging
CommandAction OfflineCommand(CommandContext& ctx);   // OFFLINE: a typed date and times
CommandAction RstCommand(CommandContext& ctx);       // RST: reports always 59(9) or not
CommandAction RandomCommand(CommandContext& ctx);    // RANDOM: the random report generator
CommandAction ResetCommand(CommandContext& ctx);     // RESET: defaults, file written
CommandAction OperatorCommand(CommandContext& ctx);  // OPR...: a new operator

// The commands whose work belongs elsewhere in the logger; each is the one
// place its work goes and starts a new entry until then.

// Help, skeds and the partial checks (commands_help.cpp).
CommandAction HelpCommand(CommandContext& ctx);
CommandAction MemoCommand(CommandContext& ctx);
CommandAction SuperCommand(CommandContext& ctx);
CommandAction PrefixCommand(CommandContext& ctx);

// The keyer and the settings dialogs (commands_keyer.cpp).
CommandAction TuneCommand(CommandContext& ctx);
CommandAction CalibrateCommand(CommandContext& ctx);
CommandAction CwZeroCommand(CommandContext& ctx);
CommandAction CwTestCommand(CommandContext& ctx);
CommandAction DataBitsCommand(CommandContext& ctx);
CommandAction StopBitsCommand(CommandContext& ctx);
CommandAction BpsCommand(CommandContext& ctx);
CommandAction ParityCommand(CommandContext& ctx);
CommandAction ColourCommand(CommandContext& ctx);

// Rig control (commands_rig.cpp).
CommandAction LinkCommand(CommandContext& ctx);
CommandAction StepCommand(CommandContext& ctx);

// The band map and the cluster node (commands_cluster.cpp).
CommandAction BandMapCommand(CommandContext& ctx);
CommandAction ClusterCommand(CommandContext& ctx);

// Backups, the second file, the rate display and the printer audit
// (commands_services.cpp).
CommandAction DumpCommand(CommandContext& ctx);
CommandAction FastDumpCommand(CommandContext& ctx);
CommandAction LoadCommand(CommandContext& ctx);
CommandAction RateCommand(CommandContext& ctx);
CommandAction AuditCommand(CommandContext& ctx);
CommandAction NoAuditCommand(CommandContext& ctx);

// --- Special keys, typed QSO numbers and frequencies --------------------------
// A special key of the callsign field (or of an exchange field, for the keyer)
// is offered to each part in turn; each answers nothing for a key not its own.

// The message, speed and keyboard-mode keys (commands_keyer.cpp).
std::optional<CommandResult> KeyerKey(LoggingContext& ctx, const CommandRequest& request);

// The partial-check, help and sked keys (commands_help.cpp).
std::optional<CommandResult> HelpKey(LoggingContext& ctx, const CommandRequest& request);

// The edit-mode keys: Up, Down, PgUp, PgDn, F1, F2 on an empty field (commands_edit.cpp).
std::optional<CommandResult> EditModeKey(LoggingContext& ctx, const CommandRequest& request);

// The arrow-key stepping and the other rig keys (commands_rig.cpp).
std::optional<CommandResult> RigKey(LoggingContext& ctx, const CommandRequest& request);

// F12: the band map (commands_cluster.cpp).
std::optional<CommandResult> BandMapKey(LoggingContext& ctx, const CommandRequest& request);

// The quick memory and the other service keys (commands_services.cpp).
std::optional<CommandResult> ServicesKey(LoggingContext& ctx, const CommandRequest& request);

// A typed QSO number below the next one (commands_edit.cpp).
CommandResult EditQsoRequest(LoggingContext& ctx, const CommandRequest& request);

// A typed frequency in kHz (commands_rig.cpp).
CommandResult QsyRequest(LoggingContext& ctx, const CommandRequest& request);

// --- What the parts give each other -------------------------------------------

// True while a radio is linked: a typed number in the frequency ranges then
// asks "Edit or QSY" (commands_rig.cpp).
bool RigLinked(LoggingContext& ctx);

// The keyer's calibration at the start of the logging screen and at every
// full redraw (commands_keyer.cpp).
void KeyerCalibration(LoggingContext& ctx);

// A message paused at the callsign goes on when the callsign field is left
// with text (commands_keyer.cpp).
enum class KeyerResume { NothingPaused, Sent, EndsQso };
KeyerResume KeyerFieldEnds(LoggingContext& ctx, const std::string& fieldText);

// The once-a-second work of the clock tick that belongs to the rig: the poll
// (commands_rig.cpp).
void RigClockWork(LoggingContext& ctx);
// True while the poll has handed the logging screen a band or mode change it
// has not performed yet; the clock tick ends after the poll then.
bool RigChangePending(LoggingContext& ctx);

// The band or mode change the radio handed on, performed now as if typed;
// nothing while none is pending (commands_rig.cpp).
std::optional<CommandResult> RigPendingChange(LoggingContext& ctx);

// The radio to a quick-memory entry (mode code, VFO digit, frequency text);
// true when the radio's mode, and with it the logging screen's, changed
// (commands_rig.cpp).
bool RigTuneToEntry(LoggingContext& ctx, const std::string& entry);

// Hands the logging screen the run's radio, with the quick memory's view of
// it (its reading for a stored entry, the tuning to a retrieved one).
void AttachRig(LoggingContext& ctx, Rig& rig);

// The once-a-second work of the cluster: the node read and answered, its
// spots into the store, row 25 told of the connection (commands_cluster.cpp).
void ClusterClockWork(LoggingContext& ctx);

// The rate display's refresh without its frame, called by the clock tick
// every ten seconds; the cursor and colours stay (commands_services.cpp).
void RateClockWork(LoggingContext& ctx);

// The printer audit line of an edit of QSO qso, of the edit's kind 0, 1 or 2
// (commands_services.cpp).
void AuditEdit(LoggingContext& ctx, int kind, int qso);

// The rate window of a logging screen just drawn (commands_services.cpp).
void RateScreenWork(LoggingContext& ctx);

// After a committed QSO: the rate window, then its audit line when the audit
// is on (commands_services.cpp).
void ServicesCommitWork(LoggingContext& ctx, const std::string& record);

// The callsign retrieved from the quick memory for an entry's empty field,
// taken once (commands_services.cpp).
std::string TakeRetrievedCall(LoggingContext& ctx);

// A callsign entered with Enter or Space: its name from the second file,
// shown on row 24 when one is found (commands_services.cpp).
void ShowStationName(LoggingContext& ctx, const std::string& call);

}  // namespace qz
