// Backups, the second file, the rate display, the quick memory and the
// printer audit, as typed commands and keys of the logging screen.
#include <cmath>
#include <utility>

#include "core/operating_time.h"
#include "logger/commands.h"
#include "services/backup.h"
#include "services/printer_audit.h"
#include "services/rate.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// Typed commands get a CommandContext whose logging pointer can be null, and answer with an action
// that tells the screen what comes next. Keys go through ServicesKey, which answers nothing for a
// key it does not take. The remaining functions are work that other steps call for: CommitQso runs
// ServicesCommitWork once a record is on disk, and EditQso runs AuditEdit once a change is
// written. A quick memory call that cannot go into the field at once waits in ctx.retrievedCall
// until TakeRetrievedCall collects it.
constexpr int kQuickMemoryKey = 199;    // "-", "_", Alt-Y
constexpr int kQuickMemoryHotKey = 12;  // Alt-W, F11

CommandAction action(CommandAction::Kind kind, const char* word) { return {kind, 0, word}; }

// Null both without command settings and when they hold no configuration, so callers test the
// result before use.
Configuration* configOf(LoggingContext& ctx) {
  return ctx.commandSettings ? ctx.commandSettings->config : nullptr;
}
bool auditOn(LoggingContext& ctx) {
  Configuration* c = configOf(ctx);
  return c && c->audit;
}
// The flag reads inverted: config->rate set means the display is off. Without a configuration the
// answer is false and the rate is shown.
bool rateOff(LoggingContext& ctx) {
  Configuration* c = configOf(ctx);
  return c && c->rate;
}
std::string printerOf(LoggingContext& ctx) {
  Configuration* c = configOf(ctx);
  return c ? c->devices.printer : HostDevices{}.printer;
}

// The records go in as a pointer to the live log, not a copy, so the inputs must be used before
// the log changes.
RateInputs rateInputs(LoggingContext& ctx) {
  RateInputs in;
  in.qsos = ctx.log.count();
  in.records = &ctx.log.qsos;
  const double seconds = std::round(ctx.host.timeOfDay());
  in.now = nowSeconds(ctx.host.date(), seconds);
  in.accB = ctx.operatingTime.accBAtStart();
  in.periodStart = ctx.operatingTime.periodStart();
  in.runGap = ctx.operatingTime.runGap();
  in.headerQsos = ctx.operatingTime.headerQsoCount();
  in.points = ctx.log.totals.points;
  in.qsoCount = ctx.log.totals.qsos;
  in.dupes = ctx.log.totals.dupes;
  in.mults = ctx.log.totals.mults;
  // CommitQso clears firstQsoThisRun at the first QSO and sets it back if that QSO's write is
  // given up, so a QSO that never reached the file does not count here.
  in.loggedThisRun = !ctx.firstQsoThisRun;
  in.realTime = ctx.run.realTime;
  return in;
}

RateWindow rateWindow(LoggingContext& ctx) {
  const WindowColours& w = ctx.windows.colours;
  RateWindow window;
  window.reportsFixed = ctx.run.rstAlways == 'Y';
  window.colours = {7, w.window, w.headerFg(), w.headerBg()};
  return window;
}

void showRate(LoggingContext& ctx, bool full) {
  ShowRate(ctx.host.screen(), rateWindow(ctx), rateInputs(ctx), ctx.rateMultWorth, full,
           rateOff(ctx), ctx.editor.HotKey);
}

// A message of the commands on row 25 from column 2.
void message(CommandContext& ctx, const std::string& text) {
  Screen& s = ctx.host.screen();
  // Blanked first, so that a shorter text leaves no tail of the message before it.
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
  s.put(25, 2, text, ctx.messageFg, ctx.messageBg);
}

AuditColours auditColours(LoggingContext& ctx) {
  return {ctx.colours.messageFg, ctx.colours.messageBg};
}

// Outside logging there is no contest file to copy: nothing runs, but the answer is still
// NewEntry.
CommandAction backup(CommandContext& ctx, BackupKind kind, const char* word) {
  if (!ctx.logging) return action(CommandAction::NewEntry, word);
  LoggingContext& l = *ctx.logging;
  Configuration* config = configOf(l);
  const std::string driveA = config ? config->driveADirectory() : std::string();
  RunBackup(ctx.host, kind, l.file, ctx.run.contest, driveA, {ctx.messageFg, ctx.messageBg},
            ctx.soundOn);
  return action(CommandAction::NewEntry, word);
}

// Quick memory: the callsign field's text stored with the radio's frequency.
CommandResult storeQuickMemory(LoggingContext& ctx, const CommandRequest& request) {
  const std::string& call = request.fieldText;
  // The dupe mark is judged for the band and mode in use at the moment of storing, and is kept
  // with the entry.
  const bool dupe = DupeCheck(ctx.log, call, ctx.run.band, ctx.run.modeIndex, true).dupe;
  ctx.quickMemory.store(call, ctx.rigReading ? ctx.rigReading() : RigReading{}, dupe);
  return {CommandResult::NewEntry, "", ""};
}

CommandResult showQuickMemory(LoggingContext& ctx, const CommandRequest& request) {
  const WindowColours& w = ctx.windows.colours;
  QuickMemoryColours colours{w.normalFg(), w.window, w.emphasisFg(), w.headerFg(), w.headerBg()};
  QuickMemoryChoice choice = ShowQuickMemory(ctx.host, ctx.quickMemory, colours);
  // Starts with the text the field already held, so closing the list or choosing nothing loses no
  // typing.
  CommandResult result{CommandResult::ReopenField, "", request.fieldText};
  switch (choice.kind) {
    case QuickMemoryChoice::Nothing:
      break;
    case QuickMemoryChoice::Retrieved: {
      // The radio is tuned before RigPendingChange is asked below, since that question is about
      // the frequency just set.
      if (ctx.rigTuneToEntry) ctx.rigTuneToEntry(choice.entry);
      std::string call = QuickMemoryCall(choice.entry);
      while (!call.empty() && call.back() == ' ') call.pop_back();
      // Into the field now when it is empty, else into the next entry's empty field.
      if (request.fieldText.empty())
        result.fieldText = call;
      else
        ctx.retrievedCall = call;
      // The radio may have changed the mode with the frequency.
      ctx.host.screen().put(24, 27, ctx.run.modeIndex == 1 ? " CW " : "SSB ", ctx.colours.screenFg,
                            ctx.colours.screenBg);
      // A frequency on another band changes the band now, before the QSO can
      // be logged; the call comes back in the field of the redrawn screen.
      if (std::optional<CommandResult> change = RigPendingChange(ctx);
          change && change->kind == CommandResult::ToLoop) {
        // Returning the change drops result, and with it a call placed in result.fieldText, so the
        // call is parked instead. When the field held text, it was parked above already.
        if (request.fieldText.empty()) ctx.retrievedCall = call;
        return *change;
      }
      break;
    }
    // The list stood in the top-left window: the score window comes back there.
    case QuickMemoryChoice::ClearField:
      result.fieldText.clear();
      ctx.windows.ScoreWin();
      break;
    case QuickMemoryChoice::Closed:
      ctx.windows.ScoreWin();
      break;
  }
  return result;
}

}  // namespace

CommandAction DumpCommand(CommandContext& ctx) { return backup(ctx, BackupKind::Dump, "DUMP"); }

CommandAction FastDumpCommand(CommandContext& ctx) {
  return backup(ctx, BackupKind::FastDump, "FASTDUMP");
}

CommandAction LoadCommand(CommandContext& ctx) {
  if (ctx.logging)
    LoadSecondFile(ctx.host, ctx.logging->secondFile, {ctx.messageFg, ctx.messageBg}, ctx.soundOn);
  return action(CommandAction::NewEntry, "LOAD");
}

CommandAction RateCommand(CommandContext& ctx) {
  // The flag flips outside logging too; only clearing the window needs the logging screen.
  if (Configuration* config = ctx.settings.config) {
    config->rate = !config->rate;
    // The rebuilt screen has no window where the rate stood.
    if (config->rate && ctx.logging)
      ClearRateWindow(ctx.host.screen(), rateWindow(*ctx.logging), ctx.logging->colours.screenFg,
                      ctx.logging->colours.screenBg);
  }
  return action(CommandAction::FullRedraw, "RATE");
}

CommandAction AuditCommand(CommandContext& ctx) {
  // Lives until the function returns, so the hold also spans the beep and the pause.
  TickHold tickHeld(ctx.host);
  const std::string printer =
      ctx.settings.config ? ctx.settings.config->devices.printer : HostDevices{}.printer;
  // The printer's state only picks the wording: the audit is switched on below either way.
  message(ctx,
          PrinterReady(ctx.host, printer) ? "Printer is ready" : "Audit On - Put Printer On-line");
  ErrorBeep(ctx.host, ctx.soundOn);
  ctx.host.pause(3);
  if (ctx.settings.config) ctx.settings.config->audit = true;
  return action(CommandAction::NewEntry, "AUDIT");
}

CommandAction NoAuditCommand(CommandContext& ctx) {
  TickHold tickHeld(ctx.host);
  message(ctx, "You may switch off the Printer");
  ErrorBeep(ctx.host, ctx.soundOn);
  if (ctx.settings.config) ctx.settings.config->audit = false;
  ctx.host.pause(3);
  return action(CommandAction::NewEntry, "NOAUDIT");
}

std::optional<CommandResult> ServicesKey(LoggingContext& ctx, const CommandRequest& request) {
  if (request.kind != CommandRequest::Key) return std::nullopt;
  // The key code counts only when no hot key came with it: hot key 5 with key code 199 is not
  // taken here, while hot key 12 is taken whatever its code.
  if (request.hotKey == kQuickMemoryHotKey ||
      (request.hotKey == 0 && request.keyCode == kQuickMemoryKey))
    return storeQuickMemory(ctx, request);
  if (request.hotKey == 0 && request.keyCode == scan::F10) return showQuickMemory(ctx, request);
  return std::nullopt;
}

void RateClockWork(LoggingContext& ctx) {
  Screen& s = ctx.host.screen();
  // Drawing the rate can move the cursor and change the colours; all four values are read before
  // it and put back after, so a field being typed in carries on where it was.
  const int row = s.row(), column = s.col(), fg = s.fg(), bg = s.bg();
  showRate(ctx, false);
  s.locate(row, column);
  s.color(fg, bg);
}

void RateScreenWork(LoggingContext& ctx) {
  // In an empty log nextQso is 1 and nothing is drawn; after the first QSO it is 2.
  if (ctx.log.nextQso > 1) showRate(ctx, true);
}

// Not reached for a QSO whose write was given up, nor for the one that fills the log, as CommitQso
// returns earlier in both cases.
void ServicesCommitWork(LoggingContext& ctx, const std::string& record) {
  showRate(ctx, true);
  if (auditOn(ctx))
    PrintAuditLine(ctx.host, printerOf(ctx), kAuditQso, record, ctx.secondFile.info(),
                   auditColours(ctx));
}

void AuditEdit(LoggingContext& ctx, int kind, int qso) {
  // Records are numbered from 1 to count(), so the range is checked before record(qso) is read.
  if (!auditOn(ctx) || qso < 1 || qso > ctx.log.count()) return;
  PrintAuditLine(ctx.host, printerOf(ctx), kind, ctx.log.record(qso),
                 kind == kAuditQso ? ctx.secondFile.info() : std::string(), auditColours(ctx));
  // After an edit line the second file's text is dropped, so it cannot turn up on the audit line
  // of a later QSO.
  if (kind != kAuditQso) ctx.secondFile.clearInfo();
}

// Reading empties the store, so a retrieved call is handed out once.
std::string TakeRetrievedCall(LoggingContext& ctx) { return std::exchange(ctx.retrievedCall, {}); }

void ShowStationName(LoggingContext& ctx, const std::string& call) {
  if (!ctx.secondFile.loaded()) return;
  // The lookup leaves its result in ctx.secondFile, where found() and info() read it and where the
  // audit line picks it up later.
  ctx.secondFile.LookupName(call);
  if (!ctx.secondFile.found()) return;
  ctx.host.screen().put(24, 12, " " + ctx.secondFile.info() + " ", ctx.windows.colours.emphasisFg(),
                        ctx.colours.screenBg);
}

}  // namespace qz
