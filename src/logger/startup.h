#pragma once
// The logger's run: start-up from the command line through contest selection,
// the station form, the island message and the setup questions; then the
// logging screen; then the end of the run.
#include <functional>
#include <memory>
#include <string>

#include "core/configuration.h"
#include "core/contest_file.h"
#include "core/contest_text.h"
#include "core/operating_time.h"
#include "core/reference_data.h"
#include "core/station_form.h"
#include "logger/run_state.h"
#include "logger/setup_questions.h"
#include "logger/shared_session.h"
#include "platform/host.h"
#include "scoring/log_store.h"
#include "station/rig.h"
#include "toolkit/field_editor.h"

namespace qz {

struct LoggerSession;

// The parts of a run that live elsewhere in the logger.
struct StartupParts {
  // Reads QZCONFIG.TXT into the session: colours, background, report style,
  // sound, and the name and address the station form starts from.
  std::function<void(LoggerSession&)> readConfiguration;
  // Writes QZCONFIG.TXT; false (with the reason shown) when it could not.
  std::function<bool(LoggerSession&)> writeConfiguration;
  std::function<bool(LoggerSession&)> loadReference;  // false: a reference file is missing
  std::function<OwnCountry(LoggerSession&, const std::string&)> lookupOwnCall;
  std::function<bool(LoggerSession&)> loadLog;  // false: the load ended the program
  std::function<std::string(LoggerSession&)> readOperator;
  std::function<void(LoggerSession&, const std::string&)> writeOperator;
  std::function<bool(LoggerSession&, std::string& error)> rewriteHeader;
  // The radio question of rig control, after the port questions chose a rig port.
  std::function<void(LoggerSession&)> radioQuestion;
  // The path of a shipped file such as IOTA.MSG.
  std::function<std::string(const std::string&)> dataFile;
};

// Everything a run owns, handed to the logging screen.
struct LoggerSession {
  explicit LoggerSession(Host& h) : host(h) {}
  Host& host;
  RunState run;
  FieldEditorShared editor;
  int insert = 0;  // the editor's insert mode, shared by every field
  bool soundOn = true;
  int background = 32;  // palette value of the configured screen background
  bool failed = false;  // the run ended on a failure
  ContestFile file;
  ContestHeader header;  // as read at start-up
  // The contest file as read when it was opened, kept until the log is loaded
  // from it, so a start reads the file once (contestText views contestBytes).
  std::string contestBytes;
  ContestText contestText;
  OperatingTime operatingTime{ContestHeader{}};  // set from the header at start-up
  StationForm station;
  Configuration config;
  ReferenceData reference;
  ContestLog log;
  Rig rig;             // the radio on the rig port, from the radio question to the end of the run
  StartupParts parts;  // what the run is built from, kept for BAND, MODE and END
  // The shared log when a new contest was looked up in it at start-up (a
  // replacement computer); the logging screen goes on with it.
  std::unique_ptr<ShareSession> share;
};

// The hooks the setup questions need, for asking them again from the logging
// screen (BAND, MODE: SetupQuestions; OFFLINE or a day change: DateQuestion).
SetupHooks SessionSetupHooks(LoggerSession& session);

// Why the logging screen handed the run back.
enum class LoggingExit {
  End,    // END: the end-of-run sequence follows
  Ended,  // the screen already ended the program (its message is shown)
};

// The logging screen, plugged in by the program.
class LoggingScreen {
 public:
  virtual ~LoggingScreen() = default;
  virtual LoggingExit run(LoggerSession& session) = 0;
};

// Stands in for the logging screen until it is built: a notice, a key, END.
class LoggingNotBuilt : public LoggingScreen {
 public:
  LoggingExit run(LoggerSession& session) override;
};

// The eight colour entries of the run: the plain colours, or black and white.
void SetColourEntries(Screen& screen, bool monochrome);

// Start-up up to the logging screen; false when the run ended on the way
// (QUIT or END typed, or a failure with its message on the screen).
bool StartUp(LoggerSession& session, const std::string& argument);

// The whole run; the exit status of the program: 0 unless a failure ended it
// or the header or the settings could not be written at its end.
int RunLogger(Host& host, const std::string& argument, StartupParts parts, LoggingScreen& screen);

// The end-of-run sequence of the session (header, configuration, end
// message); false when the header or the settings could not be written.
bool EndSession(LoggerSession& session);

}  // namespace qz
