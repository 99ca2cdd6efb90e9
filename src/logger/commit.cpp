// The commit: the one place where a QSO becomes part of the log.
#include <functional>
#include <string>
#include <vector>

#include "core/write_retry.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logger/shared_session.h"
#include "scoring/alerts.h"
#include "scoring/log_load.h"
#include "scoring/log_record.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

int numberOr(const std::string& digits, int fallback) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  return std::stoi(digits);
}

void notLoggedMessage(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
  s.put(25, 2, "Not logged - Enter on the callsign tries again", ctx.colours.messageFg,
        ctx.colours.messageBg);
}

// The last QSO is in memory but could not be written: the log is built again
// from the records before it, exactly as a load of the file would build it.
void forgetUnwrittenQso(LoggingContext& ctx) {
  if (ctx.share) {
    MergeSharedLog(ctx);  // from the records on disk, this station's and the others'
    return;
  }
  std::vector<std::string> lines(kFirstQsoLine - 1);
  for (int n = 1; n < ctx.log.count(); ++n) lines.push_back(ctx.log.record(n));
  LoadDisplay display;
  display.row = 25;
  display.col = 2;
  LoadQsos(ctx.log, lines, ctx.host, display);
}

}  // namespace

void LogFullMessage(LoggingContext& ctx, const std::string& text) {
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
  s.put(25, 2, text, ctx.colours.messageFg, ctx.colours.messageBg);
  ErrorBeep(ctx.host, ctx.soundOn);
  ctx.host.pause(5);
}

bool CommitQso(LoggingContext& ctx) {
  Host& host = ctx.host;
  Screen& s = host.screen();
  const EntryState& e = ctx.entry;
  const RunState& run = ctx.run;

  if (ctx.log.count() >= kQsoLimit) {  // a full log loaded from the file takes no more
    LogFullMessage(ctx, "Log full - " + e.call + " not logged. " + std::string(kLogFullAdvice));
    return true;
  }

  // The file is open before anything changes in memory: after the command
  // shell, or a write that failed on a medium that went away, it is opened
  // again here; the operator who cannot wait goes back with the QSO kept.
  const std::string fileName =
      ctx.file.path().empty() ? contestFileName(ctx.run.contest) : ctx.file.path();
  if (!ctx.file.isOpen() &&
      !tryWithRetry(host, fileName, [&](std::string& error) {
        return ctx.file.open(fileName, error) && ctx.file.finishLastLine(error);
      })) {
    ctx.keptEntry = ctx.entry;
    notLoggedMessage(ctx);
    return true;
  }

  const Date today = host.date();
  const double now = host.timeOfDay();
  QsoStamp stamp =
      QsoStampOf(run.realTime, today, now, run.logDate, numberOr(e.hour, 0), numberOr(e.minute, 0));
  QsoEntry q;
  q.call = e.call;
  q.band = run.band;
  q.mode = run.modeIndex;
  q.date = stamp.date;
  q.time = stamp.time;
  q.rstSent = e.rstSent;
  q.rstRcvd = e.rstRcvd;
  q.serial = e.serial;
  q.iota = e.iota;
  q.dupe = e.dupe;
  q.newMult = e.newMult && !e.dupe;
  q.countryKey = e.countryKey;

  // Points, totals, worked tables and the record in memory.
  s.color(ctx.colours.emphasisFg, ctx.colours.emphasisBg);
  LoggedQso logged = LogQso(ctx.log, q, ctx.own, &s);
  if (ctx.share) {
    // The log holds every station's QSOs; this one takes this station's next number.
    const int own = static_cast<int>(ctx.share->own.size());
    setField(logged.record, rec::QsoNumber, QsoNumberField(own));
    ctx.log.qsos.back() = logged.record;
    ctx.log.nextQso = own + 1;
  }
  if (logged.newMult) MultAlert(host, ctx.soundOn);
  ctx.windows.IotaWin(e.iota);

  // The header is made now so that it goes down with the record; should the
  // operator give the QSO up, the operating time is as if it never came.
  const OperatingTime timeBefore = ctx.operatingTime;
  const bool firstBefore = ctx.firstQsoThisRun;
  if (ctx.firstQsoThisRun) {
    ctx.operatingTime.startPeriod(today, now);
    ctx.firstQsoThisRun = false;
  }
  ContestHeader header = ctx.operatingTime.rewriteHeader(today, now, ctx.log.nextQso);

  // The record and the header on disk, with one sync, before anything else is
  // accepted; a failed write is asked again until it is done, so the QSO in
  // memory is never lost from the file. A write that fails closes the file,
  // so that the next try opens it afresh (a stick pulled out and put back
  // needs a new descriptor).
  auto reopened = [&](const std::function<bool(std::string&)>& write) {
    return [&, write](std::string& error) {
      if (!ctx.file.isOpen() && !ctx.file.open(fileName, error)) return false;
      if (write(error)) return true;
      ctx.file.close();
      return false;
    };
  };
  // Once the record is on disk only the header is tried again.
  bool recordOnDisk = false;
  const bool written = tryWithRetry(host, fileName, reopened([&](std::string& error) {
    if (recordOnDisk) return ctx.file.writeHeader(header, error);
    ContestFile::QsoWrite w = ctx.file.appendQso(logged.record, header, error);
    recordOnDisk = w != ContestFile::QsoWrite::RecordFailed;
    return w == ContestFile::QsoWrite::Done;
  }));
  // Esc at the prompt gives the QSO up: the log in memory goes back to what
  // the file holds, and the QSO stays on the entry line to be logged later.
  // A header the operator gives up on is rewritten with the next QSO or at END.
  if (!written && !recordOnDisk) {
    ctx.operatingTime = timeBefore;
    ctx.firstQsoThisRun = firstBefore;
    forgetUnwrittenQso(ctx);
    ctx.keptEntry = e;
    DrawLoggingScreen(ctx);
    notLoggedMessage(ctx);
    return true;
  }
  ctx.lastLoggedCall = e.call;
  // On disk: only now does it go to the other stations.
  if (ctx.share) ShareCommitted(ctx, logged.record, formatHeader(header));

  if (ctx.log.nextQso > kQsoLimit - 4) {
    s.message(25, 1, " Warning! - You're close to the QSO limit          ", ctx.colours.messageFg,
              ctx.colours.messageBg);
    ErrorBeep(host, ctx.soundOn);
    host.pause(2);
  }
  if (ctx.log.nextQso > kQsoLimit) {
    LogFullMessage(ctx, "The log is full with QSO " + std::to_string(kQsoLimit) + " - the run ends");
    return false;
  }
  ctx.windows.LogWinToEnd();
  ServicesCommitWork(ctx, logged.record);
  return true;
}

}  // namespace qz
