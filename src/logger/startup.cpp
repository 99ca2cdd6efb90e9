#include "logger/startup.h"

#include <fcntl.h>

#include <filesystem>
#include <system_error>

#include "core/contest_text.h"
#include "core/durable_file.h"
#include "core/edit_journal.h"
#include "logger/end_of_run.h"
#include "logger/setup_questions.h"
#include "logger/startup_rules.h"
#include "logger/startup_screens.h"
#include "scoring/window_set.h"
#include "station/port_dialogs.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// The contest types a new contest is shown; this logger always writes type 16.
const char* const kContestTypes[12] = {"RSGB IOTA Contest",
                                       "ARRL DX Contest - both sides",
                                       "RSGB Contests   - both sides",
                                       "UBA  Contest    - both sides",
                                       "IARU Region 1 CW & SSB Field Day",
                                       "SAC  Contest    - DX side",
                                       "Helvetia, PACC  - DX side",
                                       "King of Spain   - DX side",
                                       "RSGB CW & SSB Field Day",
                                       "RSGB Commonwealth Contest",
                                       "CQ WW, WPX & 16Om Contests",
                                       "IARU HF Championship"};

constexpr long long kMemoryNeeded = 1'000'000;

void beep(LoggerSession& session) { ErrorBeep(session.host, session.soundOn); }

// The program ends with the screen in plain colours.
void endScreen(Screen& s) {
  s.setPalette0(0);
  s.color(7, 0);
  s.clear();
}

void failure(LoggerSession& session, int row, int col, const std::string& text) {
  Screen& s = session.host.screen();
  endScreen(s);
  s.put(row, col, text, 7, 0);
  session.file.close();
  session.failed = true;
}

std::string dataPath(const StartupParts& parts, const std::string& name) {
  return parts.dataFile ? parts.dataFile(name) : name;
}

// A new contest of a station whose letter has QSOs in the shared log (a
// replacement computer): its file, header and station lines included, comes
// from the stream, and the start-up goes on as for an existing contest.
// False when the run ends here: the letter is in use, or the file cannot be written.
bool takeFromSharedLog(LoggerSession& session, const std::string& path, bool& exists) {
  const Configuration& config = session.config;
  if (config.share.empty()) return true;
  session.share = OpenShareSession(config.share, config.node, session.run.contest, path);
  if (!session.share) return true;  // no letter: the logging screen says so
  Screen& s = session.host.screen();
  const RunColours& c = session.run.colours;
  s.put(6, 48, "Reading the shared log", c.valueFg(), c.window);
  SharedLog& log = *session.share->log;
  log.settle(10);
  s.blank(6, 48, 30, c.normalFg(), c.window);
  if (!log.refusal().empty()) {
    failure(session, 12, 2, ShareRefusalMessage(log));
    beep(session);
    return false;
  }
  const std::string text = ContestTextFromStream(log);
  if (text.empty()) return true;
  std::string error;
  if (!writeNewFile(path, O_EXCL, text, error)) {
    failure(session, 12, 10, cannotWriteMessage(path, error));
    beep(session);
    return false;
  }
  syncDirectoryOf(path);
  exists = true;
  return true;
}

// Contest selection: the name asked or given, a new file created or an
// existing one recognised. False when the run ended here.
bool selectContest(LoggerSession& session, const CommandLine& line) {
  Host& host = session.host;
  Screen& s = host.screen();
  RunState& run = session.run;
  const RunColours& c = run.colours;

  s.put(6, 5, "Contest Name", c.emphasisFg(), c.window);
  if (!line.contest.empty()) {
    run.contest = line.contest;
    s.put(6, 20, run.contest, c.valueFg(), c.window);
  } else {
    std::string name;
    int curpos = 0, endkey = 0;
    // A field left by "-" or a hot key is edited again with what was typed so far.
    while (endkey == 0 || name.empty()) {
      int keycode = 0, alldig = 0;
      XXINPUT(host, session.editor, name, "N", 1, static_cast<int>(kContestNameLength), 6, 20,
              curpos, endkey, keycode, alldig, session.insert, 0, c.valueFg(), c.window, 1);
      name = cleanContestName(name);
    }
    if (isQuitWord(name)) {
      endScreen(s);
      return false;
    }
    run.contest = name;
  }

  // The contest's file whatever the case of its name; two that differ only
  // by case are refused rather than one of them guessed.
  const FileByName found = findIgnoringCase(contestFileName(run.contest));
  if (found.ambiguous()) {
    failure(session, 12, 1, found.clashMessage());
    beep(session);
    return false;
  }
  const std::string path = found.path;
  std::error_code ec;
  bool exists = found.exists;
  if (!exists && !takeFromSharedLog(session, path, exists)) return false;
  if (!exists) {
    s.put(8, 33, std::string("16 = ") + kContestTypes[0], c.emphasisFg(), c.window);
    for (int i = 1; i < 12; ++i) s.put(8 + i, 38, kContestTypes[i], c.normalFg(), c.window);
    s.put(8, 11, "Press any key", c.emphasisFg(), c.window);
    s.put(9, 11, "to continue.", c.emphasisFg(), c.window);
    host.readKey();
    for (int row = 7; row <= 19; ++row) s.blank(row, 5, 74, c.normalFg(), c.window);
  }
  // The station form's invitation to finish with TAB.
  s.put(19, 32, "Press ", c.emphasisFg(), c.window);
  s.put(19, 38, "TAB", c.valueFg(), c.window);
  s.put(19, 41, " to finish", c.emphasisFg(), c.window);
  if (!exists) {
    s.put(6, 48, "Creating new file", c.valueFg(), c.window);
    host.pause(2);
    std::string error;
    if (!ContestFile::create(path, kVersionMark, error)) {
      failure(session, 12, 10, "Cannot create " + path + " - your disk is write-protected.");
      beep(session);
      return false;
    }
    s.blank(6, 48, 30, c.normalFg(), c.window);
  }

  std::string& bytes = session.contestBytes;
  std::string error;
  // An edit cut short by a crash is finished from its journal before the
  // file is read; a file the journal cannot be written into cannot be logged in.
  if (settleEditJournal(path, error) == JournalFound::Failed) {
    failure(session, 12, 10, cannotWriteMessage(path, error));
    beep(session);
    return false;
  }
  if (!readFileWhole(path, bytes, error)) {
    failure(session, 12, 1, cannotReadMessage(path, error));
    return false;
  }
  // The same reading as the post-contest program's: a file one refuses, both do.
  ContestText& text = session.contestText;
  text = readContestText(bytes);
  if (!text.accepted()) {
    failure(session, 12, 1, contestTextMessage(text, path));
    return false;
  }
  // A contest file that is there but read-only (a write-protected medium, no
  // permission) is said to be so: it is the operator's log, not a foreign file.
  if (!session.file.open(path, error)) {
    failure(session, 12, 10, cannotWriteMessage(path, error));
    beep(session);
    return false;
  }
  run.directory = std::filesystem::current_path(ec).string();
  session.header = parseHeader(text.lines[0]);
  session.station.lines = stationLinesOf(text.lines);
  return true;
}

}  // namespace

LoggingExit LoggingNotBuilt::run(LoggerSession& session) {
  Screen& s = session.host.screen();
  s.color(7, 0);
  s.clear();
  s.put(12, 10, "The logging screen is not built yet - press any key to end the run.", 15, 0);
  session.host.readKey();
  return LoggingExit::End;
}

SetupHooks SessionSetupHooks(LoggerSession& session) {
  const StartupParts& parts = session.parts;
  SetupHooks setup;
  if (parts.loadLog) setup.loadLog = [&session] { return session.parts.loadLog(session); };
  if (parts.readOperator) {
    setup.readOperator = [&session] { return session.parts.readOperator(session); };
  }
  if (parts.writeOperator) {
    setup.writeOperator = [&session](const std::string& call) {
      session.parts.writeOperator(session, call);
    };
  }
  setup.errorBeep = [&session] { beep(session); };
  setup.askPorts = [&session] {
    PortQuestionHooks ports;
    ports.errorBeep = [&session] { beep(session); };
    if (session.parts.radioQuestion)
      ports.radioQuestion = [&session] { session.parts.radioQuestion(session); };
    const RunColours& c = session.run.colours;
    AskPorts(session.host, session.editor, session.insert, session.config, {c.text, c.window},
             ports);
  };
  return setup;
}

void SetColourEntries(Screen& s, bool monochrome) {
  for (int entry = 0; entry < 8; ++entry) {
    bool dark = entry <= 2 || entry == 4;
    s.setPaletteEntry(entry, monochrome ? (dark ? 0 : 7) : entry);
  }
  // A black-and-white run shows no colour at all: the bright colours become bright white.
  for (int entry = 8; entry < 16; ++entry)
    s.setPaletteEntry(entry, monochrome ? 63 : Screen::defaultPaletteValue(entry));
}

bool StartUp(LoggerSession& session, const std::string& argument) {
  const StartupParts& parts = session.parts;
  Host& host = session.host;
  Screen& s = host.screen();
  RunState& run = session.run;

  CommandLine line = parseCommandLine(argument);
  run.colours.monochrome = line.monochrome;
  SetColourEntries(s, line.monochrome);
  if (parts.readConfiguration) parts.readConfiguration(session);
  if (line.monochrome) {
    run.colours.window = 0;
  } else {
    s.setPalette0(session.background);
  }

  s.color(7, 0);
  s.clear();
  if (host.freeMemory() <= kMemoryNeeded) {
    failure(session, 10, 10, "Not enough EMS memory available to run QZIOTA");
    s.put(12, 1, "DEVICE=C:\\WINDOWS\\EMM386.EXE is required in your CONFIG.SYS file", 7, 0);
    return false;
  }

  DrawBanner(s, run.colours);
  if (!selectContest(session, line)) return false;

  StationFormHooks hooks;
  hooks.loadReference = [&] { return !parts.loadReference || parts.loadReference(session); };
  if (parts.lookupOwnCall) {
    hooks.lookupOwnCall = [&](const std::string& call) {
      return parts.lookupOwnCall(session, call);
    };
  }
  hooks.errorBeep = [&] { beep(session); };
  StationFormColours formColours{run.colours.text, run.colours.window};
  std::string error;
  switch (RunStationForm(host, session.editor, session.insert, formColours, hooks, session.station,
                         session.file, error)) {
    case StationFormResult::Finished:
      break;
    case StationFormResult::Quit:
      endScreen(s);
      session.file.close();
      return false;
    case StationFormResult::MissingReference:
      failure(session, 12, 2, "The Country/Prefix reference file DXCC.CTY");
      s.put(13, 2, "or the IOTA reference file IOTA.REF is missing", 7, 0);
      return false;
    case StationFormResult::WriteFailed:
      failure(session, 12, 10, cannotWriteMessage(session.file.path(), error));
      beep(session);
      return false;
  }
  const StationLines& station = session.station.lines;
  run.modeCategory = ModeCategory(station.modeCategory);
  run.multiOp = station.singleMulti == "M";

  if (wantsIslandMessage(station.ownIota) &&
      ShowMessageFile(host, run.colours, dataPath(parts, "IOTA.MSG"))) {
    host.readKey();
  }

  // The header as read at the opening: the form does not change line 1.
  session.operatingTime = OperatingTime(session.header);

  DrawBanner(s, run.colours);
  if (SetupQuestions(host, session.editor, session.insert, run, SessionSetupHooks(session)) ==
      SetupResult::Ended) {
    session.file.close();
    return false;
  }
  s.color(7, 0);
  s.clear();
  return true;
}

bool EndSession(LoggerSession& session) {
  const StartupParts& parts = session.parts;
  EndOfRunSteps steps;
  if (parts.rewriteHeader) {
    steps.rewriteHeader = [&](std::string& error) { return parts.rewriteHeader(session, error); };
  }
  if (parts.writeConfiguration) {
    steps.writeConfiguration = [&](const RunState&) { return parts.writeConfiguration(session); };
  }
  steps.closeFiles = [&] { session.file.close(); };
  steps.endMessagePath = dataPath(parts, "IOTAEND.MSG");
  steps.closingDisplay = [&session] {
    WindowSet windows(session.host, session.log);
    windows.colours = windowColoursOf(session.config.colours, session.run.colours.monochrome);
    windows.band = session.run.band;
    windows.ScoreWin(true);
  };
  return EndOfRun(session.host, session.run, steps);
}

int RunLogger(Host& host, const std::string& argument, StartupParts parts, LoggingScreen& screen) {
  LoggerSession session(host);
  session.parts = std::move(parts);
  bool logging = false;
  try {
    if (!StartUp(session, argument)) return session.failed ? 1 : 0;
    logging = true;
    if (screen.run(session) == LoggingExit::End && !EndSession(session)) session.failed = true;
  } catch (const EndRequested&) {
    // The terminal closed or SIGTERM came: what could be finished was logged,
    // every logged QSO is on disk already. The header and the settings are
    // kept as END keeps them, without asking; nobody is left to read an end
    // message, but what could not be saved is what the run leaves behind.
    if (logging) {
      std::string error;
      const bool header =
          !session.parts.rewriteHeader || session.parts.rewriteHeader(session, error);
      const bool settings =
          !session.parts.writeConfiguration || session.parts.writeConfiguration(session);
      if (!header || !settings) {
        Screen& s = session.host.screen();
        s.color(7, 0);
        s.clear();
        ShowNotSaved(s, 1, session.run.contest, !header, !settings);
        session.failed = true;
      }
    }
    session.file.close();
  }
  return session.failed ? 1 : 0;
}

}  // namespace qz
