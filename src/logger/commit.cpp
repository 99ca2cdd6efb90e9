// The commit: the one place where a QSO becomes part of the log.
#include <string>

#include "core/write_retry.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "scoring/alerts.h"
#include "scoring/log_record.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

int numberOr(const std::string& digits, int fallback) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  return std::stoi(digits);
}

}  // namespace

bool CommitQso(LoggingContext& ctx) {
  Host& host = ctx.host;
  Screen& s = host.screen();
  const EntryState& e = ctx.entry;
  const RunState& run = ctx.run;

  if (ctx.log.count() >= kQsoLimit) {  // a full log loaded from the file takes no more
    s.color(7, 0);
    s.clear();
    return false;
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
  if (logged.newMult) MultAlert(host, ctx.soundOn);
  ctx.windows.IotaWin(e.iota);

  if (ctx.firstQsoThisRun) {
    ctx.operatingTime.startPeriod(today, now);
    ctx.firstQsoThisRun = false;
  }
  ContestHeader header = ctx.operatingTime.rewriteHeader(today, now, ctx.log.nextQso);

  // The record and the header on disk, with one sync, before anything else is
  // accepted; a failed write is asked again until it is done, so the QSO in
  // memory is never lost from the file.
  const std::string fileName = ctx.file.path();
  writeWithRetry(host, fileName, [&](std::string& error) {
    return ctx.file.appendQso(logged.record, header, error);
  });
  ctx.lastLoggedCall = e.call;

  if (ctx.log.nextQso > kQsoLimit - 4) {
    s.put(25, 1, " Warning! - You're close to the QSO limit          ", ctx.colours.messageFg,
          ctx.colours.messageBg);
    ErrorBeep(host, ctx.soundOn);
    host.pause(2);
  }
  if (ctx.log.nextQso > kQsoLimit) {
    s.color(7, 0);
    s.clear();
    return false;
  }
  ctx.windows.LogWinToEnd();
  ServicesCommitWork(ctx, logged.record);
  return true;
}

}  // namespace qz
