#include "logger/startup_parts.h"

#include "core/operator_file.h"
#include "scoring/log_load.h"
#include "toolkit/error_beep.h"

namespace qz {

StartupParts StandardStartupParts() {
  StartupParts parts;
  parts.loadLog = [](LoggerSession& session) {
    LoadDisplay display;
    display.errorBeep = [&session] { ErrorBeep(session.host, session.soundOn); };
    LoadResult result = LoadContestFile(session.log, contestFileName(session.run.contest),
                                        session.host, display);
    if (result.ok()) return true;
    session.file.close();
    session.failed = true;
    return false;
  };
  parts.readOperator = [](LoggerSession& session) {
    session.run.currentOperator = readLastOperator(operatorFileName(session.run.contest));
    return session.run.currentOperator;
  };
  parts.writeOperator = [](LoggerSession& session, const std::string& call) {
    std::string error;
    if (!noteOperator(operatorFileName(session.run.contest), session.run.currentOperator, call,
                      session.log.nextQso, error)) {
      Screen& s = session.host.screen();
      s.put(25, 2, "Cannot write " + operatorFileName(session.run.contest) + " - " + error, 15, 0);
      ErrorBeep(session.host, session.soundOn);
      session.host.pause(3);
      s.blank(25, 1, 70, 0, 0);
    }
  };
  parts.rewriteHeader = [](LoggerSession& session, std::string& error) {
    Host& host = session.host;
    ContestHeader header =
        session.operatingTime.rewriteHeader(host.date(), host.timeOfDay(), session.log.nextQso);
    return session.file.writeHeader(header, error);
  };
  return parts;
}

}  // namespace qz
