/*
 * Builds the set of callbacks a run calls for its configuration, reference data, log, operator and
 * header, each one joining the session to the module that does the work. Settings are spread from
 * the configuration into the session at the start and gathered back before they are written. The
 * log load uses up the contest text kept since the file was opened. Where a callback here reports
 * a failure, it writes the reason on row 25 and beeps.
 */
#include "logger/startup_parts.h"

#include "core/data_files.h"
#include "core/operator_file.h"
#include "core/reference_data.h"
#include "scoring/log_load.h"
#include "station/rig_setup.h"
#include "toolkit/error_beep.h"

namespace qz {

StartupParts StandardStartupParts(std::function<std::string(const std::string&)> dataFile) {
  StartupParts parts;
  parts.readConfiguration = [](LoggerSession& session) {
    Configuration& config = session.config;
    // The monochrome flag goes into the read, so it must be set in the session before this is
    // called.
    config = readConfiguration(session.host, session.run.colours.monochrome);
    session.run.colours.window = config.colours.window;
    session.background = config.colours.backgroundPalette;
    session.run.rstAlways = config.rst;
    session.soundOn = config.sound;
    session.insert = config.insertMode ? 1 : 0;
    session.station.configName = config.name;
    session.station.configAddress = config.address;
  };
  parts.writeConfiguration = [](LoggerSession& session) {
    Configuration& config = session.config;
    // The session holds the values in force during the run, so they are copied back first; without
    // this the file would get the settings as they were read. The colours are not copied back.
    config.rst = session.run.rstAlways;
    config.sound = session.soundOn;
    config.insertMode = session.insert != 0;  // the setting in force, which "," and "." change
    config.name = session.station.configName;
    config.address = session.station.configAddress;
    std::string error;
    if (writeConfiguration(config, error)) return true;
    Screen& s = session.host.screen();
    s.message(25, 2, std::string("Cannot write ") + kConfigurationFile + " - " + error, 15, 0);
    ErrorBeep(session.host, session.soundOn);
    // Holds the message on the screen before the row is blanked again.
    session.host.pause(3);
    s.blank(25, 1, 70, 0, 0);
    return false;
  };
  // The path finder is captured by value, since this callback outlives the call that made it. When
  // IOTA.REF fails, DXCC.CTY is not tried.
  parts.loadReference = [dataFile](LoggerSession& session) {
    const RunColours& c = session.run.colours;
    ReferenceColours colours{c.normalFg(), c.valueFg(), c.emphasisFg(), c.window};
    auto beep = [&session] { ErrorBeep(session.host, session.soundOn); };
    return LoadIotaRef(session.host, dataFile("IOTA.REF"), colours, session.reference) &&
           LoadDxccCty(session.host, dataFile("DXCC.CTY"), colours, beep, session.reference);
  };
  parts.lookupOwnCall = [](LoggerSession& session, const std::string& call) {
    // Searches the session's reference data, so loadReference has to come first.
    CountryInfo country = session.reference.lookupOwnCall(call);
    return OwnCountry{country.identifier, country.continent, country.key};
  };
  parts.dataFile = dataFile;
  parts.radioQuestion = [](LoggerSession& session) {
    const RunColours& c = session.run.colours;
    RigDialogLook look;
    look.textFg = c.normalFg();
    look.valueFg = c.valueFg();
    look.windowBg = c.window;
    RigSetupDialog(session.host, session.editor, session.insert, session.rig, session.config, look);
  };
  parts.loadLog = [](LoggerSession& session) {
    LoadDisplay display;
    display.errorBeep = [&session] { ErrorBeep(session.host, session.soundOn); };
    // The file as read when it was opened (its QSO lines are as they were:
    // only the station lines have been written since).
    const bool read = !session.contestText.lines.empty();
    // With no lines held in memory the log is read from the file's path instead.
    LoadResult result =
        read ? LoadContestText(session.log, session.contestText, session.file.path(),
                               session.host, display)
             : LoadContestFile(session.log, session.file.path(), session.host, display);
    // The last line is finished only after a good load, and still needs the held text, which is
    // why that is released further down.
    std::string error;
    // The first append of the run must start a line of its own.
    bool finished =
        result.ok() && session.file.finishLastLine(error, read ? &session.contestText : nullptr);
    // The text holds views into the bytes, so the views go first. Both are released on success and
    // on failure.
    session.contestText = ContestText{};
    session.contestBytes = std::string();
    if (finished) return true;
    // Only a failure to finish the last line is reported here; a failed load just passes through
    // to the close below.
    if (result.ok()) {
      Screen& s = session.host.screen();
      s.blank(25, 1, kCols, 7, 0);
      s.put(25, 2, "Cannot finish " + session.file.path() + " - " + error, 15, 0);
      ErrorBeep(session.host, session.soundOn);
    }
    session.file.close();
    // Marks the end as a failure, which a bare false would not tell apart from a run that was
    // quit.
    session.failed = true;
    return false;
  };
  parts.readOperator = [](LoggerSession& session) {
    // Kept in the run as well as returned, because writeOperator passes it on beside the new call.
    session.run.currentOperator = readLastOperator(operatorFileName(session.run.contest));
    return session.run.currentOperator;
  };
  parts.writeOperator = [](LoggerSession& session, const std::string& call) {
    std::string error;
    // A failed write is shown but not returned, so the caller carries on without knowing of it.
    if (!noteOperator(operatorFileName(session.run.contest), session.run.currentOperator, call,
                      session.log.nextQso, error)) {
      Screen& s = session.host.screen();
      s.message(25, 2, "Cannot write " + operatorFileName(session.run.contest) + " - " + error, 15,
                0);
      ErrorBeep(session.host, session.soundOn);
      session.host.pause(3);
      s.blank(25, 1, 70, 0, 0);
    }
  };
  parts.rewriteHeader = [](LoggerSession& session, std::string& error) {
    Host& host = session.host;
    // Built from the clock and the next QSO number at the moment of the call. The error text is
    // filled by whichever step fails, the reopening or the write.
    ContestHeader header =
        session.operatingTime.rewriteHeader(host.date(), host.timeOfDay(), session.log.nextQso);
    // Left closed by the command shell or a failed write: opened again for the last rewrite.
    if (!session.file.isOpen() && !session.file.open(contestFileName(session.run.contest), error))
      return false;
    return session.file.writeHeader(header, error);
  };
  return parts;
}

}  // namespace qz
