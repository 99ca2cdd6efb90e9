// One entry of the logging screen: the time, the callsign field with its
// special keys, the callsign's checks and the exchange fields.
#include <algorithm>

#include "logger/auto_check.h"
#include "logger/clock_tick.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "toolkit/field_editor_words.h"
#include "scoring/alerts.h"
#include "scoring/exchange_rules.h"
#include "toolkit/error_beep.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

std::string twoDigits(long n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

bool inKhzRanges(int n) {
  return (n > 1800 && n < 2000) || (n > 3500 && n < 4000) || (n > 7000 && n < 7300);
}

// The callsign checks after Enter, Space or Tab: dupe, hints, alert, country.
void processCall(LoggingContext& ctx, const std::string& call, bool enter) {
  Screen& s = ctx.host.screen();
  EntryState& e = ctx.entry;
  e.call = call;
  e.callGood = validCallsign(call);
  if (call.size() > 2) {
    DupeResult d =
        DupeCheck(ctx.log, call, ctx.run.band, ctx.run.modeIndex, false, &s, ctx.messageColours);
    e.dupe = d.dupe;
    e.workedBefore = d.workedBefore;
    e.lastSerial = d.lastSerial;
    e.lastSerialText = d.lastSerialText;
    e.logIota = d.iota;
    e.dupeIota = d.dupe ? d.iota : std::string();
    e.bandCount = d.bandCount;
    e.nonDupeQsos = d.nonDupeQsos;
    // A station picked from the band map brings the island of its spot,
    // unless the log already has one for it.
    if (!e.dupe && e.logIota.empty() && !ctx.spotPick.island.empty() &&
        call == ctx.spotPick.call)
      e.iota = ctx.spotPick.island;
  }
  if (enter) ShowStationName(ctx, call);
  const int emFg = ctx.colours.emphasisFg, emBg = ctx.colours.emphasisBg;
  if (enter && !e.dupe) {
    std::string hint = islandNeededHint(ctx.log, e.logIota, ctx.run.band, ctx.run.modeCategory);
    if (!hint.empty()) s.put(25, 34, hint, emFg, emBg);
    if (e.bandCount != 1) {
      std::string text = basicNumber(e.bandCount) + "Bands ";
      if (ctx.run.multiOp || ctx.run.modeCategory == "MIX")
        text += " " + basicNumber(e.nonDupeQsos + 1) + "QSOs    ";
      else
        text += std::string(12, ' ');
      s.put(25, 12, text, emFg, emBg);
    }
  }
  if (call.size() > 2 && enter) {
    CallStatus status = e.dupe           ? CallStatus::Dupe
                        : e.workedBefore ? CallStatus::WorkedBefore
                                         : CallStatus::New;
    CallAlert(ctx.host, ctx.soundOn, status, [&] { ctx.windows.StationWin(call); });
    s.color(ctx.colours.screenFg, ctx.colours.screenBg);
  }
  if (call.size() >= 3 && call != e.lookedUpCall) {
    CountryFound c = ctx.lookupCountry ? ctx.lookupCountry(call) : CountryFound{};
    e.countryIndex = c.number;
    e.countryName = c.name;
    e.continent = c.continent;
    e.countryKey = c.key;
    e.lookedUpCall = call;
  }
  if (e.countryIndex != 0) {
    if (!e.dupe && call.size() > 2) e.points = QsoPoints(e.countryKey, e.iota, ctx.own);
    if (e.dupe) {
      e.points = 0;
    } else {
      s.blank(24, 33, 37, ctx.colours.screenFg, ctx.colours.screenBg);
      s.put(24, 35, e.countryName, ctx.colours.screenFg, ctx.colours.screenBg);
    }
  }
}

// "," (and "=", which then acts as ",") leaves the callsign field in
// overwrite, "." in insert, unless the insert lock keeps the setting.
void switchInsertByCheckKey(LoggingContext& ctx, int keyCode) {
  const Configuration* config = ctx.commandSettings ? ctx.commandSettings->config : nullptr;
  if (!config || config->lock) return;
  if (keyCode == 165 || keyCode == 143) ctx.insert = 0;
  if (keyCode == 166) ctx.insert = 1;
}

// A word or key for the dispatch, turned into what the entry does next.
enum class Next { Reopen, NewEntry, Callsign, EndsQso, Loop, End };

Next dispatchOutcome(const CommandResult& r, EntryOutcome& out) {
  switch (r.kind) {
    case CommandResult::NotACommand:
      return Next::Callsign;
    case CommandResult::ReopenField:
      return Next::Reopen;
    case CommandResult::NewEntry:
      return Next::NewEntry;
    case CommandResult::EndsQso:
      return Next::EndsQso;
    case CommandResult::ToLoop:
      out = {EntryOutcome::LoopCommand, r.loopCommand};
      return Next::Loop;
    case CommandResult::EndRun:
      out = {EntryOutcome::End, ""};
      return Next::End;
  }
  return Next::Reopen;
}

}  // namespace

std::string entryQsoNumber(int qso) {
  if (qso >= 1000) return std::to_string(qso);
  std::string digits = std::to_string(qso);
  return " " + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

std::string islandNeededHint(const ContestLog& log, const std::string& reference, int band,
                             const std::string& modeCategory) {
  IotaIdx idx = IotaIndex(reference);
  if (reference.empty() || idx.index <= 0 || idx.index >= static_cast<int>(log.IotaWorked.size()) ||
      band < 1 || band > 5)
    return {};
  const std::string& worked = log.IotaWorked[static_cast<size_t>(idx.index)];
  const char cw = worked[static_cast<size_t>(band - 1)];
  const char ssb = worked[static_cast<size_t>(6 + band - 1)];
  std::string hint = " " + reference + " Needed ";
  if (modeCategory == "CW") return cw == '0' ? hint : std::string();
  if (modeCategory == "SSB") return ssb == '0' ? hint : std::string();
  if (cw == '1' && ssb == '1') return {};
  if (cw == '0' && ssb == '0') return hint + "CW & SSB ";
  return hint + (cw == '0' ? "CW " : "SSB ");
}

namespace {

// A word the dispatch would take as a command rather than a callsign: the
// command words, OPR..., and the band and mode-and-band words, whose digit
// would otherwise let them pass as a callsign (B20, 40C).
bool commandLike(const std::string& text) {
  if (isCommandWord(text) || text.starts_with("OPR")) return true;
  auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view t = text;
  if (t.size() > 1 && t[0] == 'B' && digits(t.substr(1))) return true;
  return t.size() > 1 && (t.back() == 'C' || t.back() == 'S') && digits(t.substr(0, t.size() - 1));
}

}  // namespace

EntryOutcome RunEntry(LoggingContext& ctx) {
  Host& host = ctx.host;
  Screen& s = host.screen();
  RunState& run = ctx.run;
  const EntryColours& col = ctx.colours;
  EntryLayout layout{run.rstAlways == 'Y'};

  // A fresh entry with the default reports of the mode, or the QSO the last
  // commit could not write, as it was typed.
  const bool kept = ctx.keptEntry.has_value();
  ctx.entry = kept ? *ctx.keptEntry : EntryState{};
  ctx.keptEntry.reset();
  EntryState& e = ctx.entry;
  StartEntryChecks(ctx);
  if (!kept) {
    e.rstSent = e.rstRcvd = defaultReport(run.modeText);
    if (run.randomRst && !ctx.randomReport.report.empty()) {
      e.rstSent = ctx.randomReport.report;
      e.keyerRst = ctx.randomReport.keyer;
    } else {
      e.keyerRst = keyerReport(e.rstSent);
    }
  }

  s.blank(kEntryRow, layout.callCol(), layout.clearWidth(), col.entryFg, col.entryBg);
  s.blank(24, 1, 79, col.screenFg, col.screenBg);

  const long long units = host.freeMemory() / 16;
  if (units < 90)
    s.put(25, 2, "Nearly out of memory.     END and use another contest name", col.messageFg,
          col.messageBg);
  const long long capacity = std::min<long long>(units, kQsoLimit - ctx.log.count());
  s.put(24, 76, picture(static_cast<double>(capacity), "#####"), col.screenFg, col.screenBg);

  const std::string& name = run.contest;
  if (!name.empty() && name.size() <= 79)
    s.put(25, 81 - static_cast<int>(name.size()), name, col.messageFg, col.messageBg);
  syncWindows(ctx);
  ctx.windows.ScoreWin();

  s.put(kEntryRow, 1, " " + metresOfBand(run.band) + "m", col.entryFg, col.entryBg);

  if (run.realTime) {
    long secs = static_cast<long>(host.timeOfDay());
    s.put(kEntryRow, 6, twoDigits(secs / 3600) + ":" + twoDigits(secs / 60 % 60), col.entryFg,
          col.entryBg);
  } else if (kept) {
    s.put(kEntryRow, 6, e.hour + ":" + e.minute, col.entryFg, col.entryBg);
  } else {
    TimePrompt t = TimeEntry(host, run.lastHour, run.lastMinute, ctx.soundOn, col);
    if (t.kind == TimePrompt::DayChange) return {EntryOutcome::DayChange, ""};
    if (t.kind == TimePrompt::Command) {
      CommandRequest request;
      request.word = t.command;
      request.fromTimePrompt = true;
      EntryOutcome out{EntryOutcome::NewEntry, ""};
      dispatchOutcome(DispatchCommand(ctx, request), out);
      return out;
    }
    e.hour = t.hour;
    e.minute = t.minute;
  }

  s.put(kEntryRow, 12, entryQsoNumber(ctx.log.nextQso), col.entryFg, col.entryBg);
  // The same rule as the record's mode digit, so the line shows what is stored.
  s.put(24, 27, run.modeIndex == 2 ? "SSB " : " CW ", col.screenFg, col.screenBg);
  // The clock runs in real-time logging only.
  if (run.realTime)
    host.setTick([&ctx] { ClockTick(ctx); });
  else
    host.setTick(nullptr);

  std::string text = kept ? e.call : ctx.savedCall;
  ctx.savedCall.clear();
  if (kept) {  // the exchange as typed; Enter on the callsign commits it again
    if (!layout.reportsFixed) s.put(kEntryRow, layout.rstSentCol(), e.rstSent, col.entryFg, col.entryBg);
    s.put(kEntryRow, layout.rstRcvdCol(), e.rstRcvd, col.entryFg, col.entryBg);
    s.put(kEntryRow, layout.serialCol(), e.serial, col.entryFg, col.entryBg);
    s.put(kEntryRow, layout.iotaCol(), e.iota, col.entryFg, col.entryBg);
  }
  if (text.empty()) text = TakeRetrievedCall(ctx);
  ctx.callFieldHasText = !text.empty();
  int cursor = ctx.insert ? 1 : 0;
  if (run.randomRst && !layout.reportsFixed)
    s.put(kEntryRow, layout.rstSentCol(), e.rstSent, col.entryFg, col.entryBg);

  for (;;) {
    int endKey = 0, keyCode = 0, allDigits = 0;
    ctx.clock.inLoggingField = ctx.clock.inCallField = true;
    XXINPUT(host, ctx.editor, text, "C", 3, 12, kEntryRow, layout.callCol(), cursor, endKey,
            keyCode, allDigits, ctx.insert, ctx.log.nextQso, col.entryFg, col.entryBg,
            ctx.soundOn ? 1 : 0);
    ctx.clock.inLoggingField = ctx.clock.inCallField = false;
    ctx.callFieldHasText = !text.empty();
    const int hotKey = ctx.editor.HotKey;
    ctx.editor.HotKey = 0;
    EntryOutcome out{EntryOutcome::NewEntry, ""};
    CommandRequest key;
    key.kind = CommandRequest::Key;
    key.keyCode = keyCode;
    key.hotKey = hotKey;
    key.fieldText = text;
    Next next = Next::Reopen;

    // A message paused at the callsign goes on with what was typed since.
    if (hotKey == 0 && endKey != 0) {
      const KeyerResume resumed = KeyerFieldEnds(ctx, text);
      if (resumed == KeyerResume::Sent) {
        cursor = 0;
        continue;
      }
      if (resumed == KeyerResume::EndsQso) {
        endKey = 1;
        allDigits = 0;
        next = Next::EndsQso;
      }
    }

    if (hotKey == 10) {  // Alt-X, Alt-Q
      text = "QUIT";
      cursor = 0;
      continue;
    }
    if (text == "QSY" && (hotKey != 0 || endKey != 0 || keyCode != 0)) {
      ctx.windows.ScoreWin();
      return out;
    }
    if (hotKey == 12 || (hotKey == 0 && keyCode == 199)) {
      ctx.windows.MultWin();
      dispatchOutcome(DispatchCommand(ctx, key), out);  // the quick memory keeps the call
      return {EntryOutcome::NewEntry, ""};
    }
    if (hotKey == 0 && endKey == 0) switchInsertByCheckKey(ctx, keyCode);
    if (hotKey != 0) {
      next = dispatchOutcome(DispatchCommand(ctx, key), out);
      if (hotKey == 15) s.blank(25, 1, 40, col.messageFg, col.messageBg);
      if (next == Next::EndsQso) endKey = 1;
    } else if (endKey == 0) {
      switch (keyCode) {
        case 0:  // the editor's pause: the automatic partial check, and a band
                 // or mode change of the radio performed now
          IdlePartialCheck(ctx, text);
          if (text.empty() && RigChangePending(ctx)) {
            next = dispatchOutcome(DispatchCommand(ctx, key), out);
            if (next == Next::Callsign) next = Next::Reopen;
          }
          break;
        case 59:
        case 60:  // F1, F2
          break;
        case 299:  // Esc emptied the field
          ctx.windows.ScoreWin();
          ctx.partial.display.clear();  // no partial-check list to pick from
          break;
        case 73:
        case 81:
          ctx.windows.LogWin(keyCode);
          text.clear();
          cursor = 0;
          break;
        case 61:                       // F3
          ctx.windows.NextMultView();  // with the multiplier and score windows
          break;
        case 62:
        case 63:  // F4, F5: full-screen lists, then the screen again
          if (keyCode == 62)
            ctx.windows.IotaList();
          else
            ctx.windows.BandList();
          ctx.savedCall = text;  // put back into the field of the redrawn screen
          return {EntryOutcome::LoopCommand, "REDRAW"};
        case 64:  // F6
          ctx.windows.IotaWin(text.empty() ? ctx.log.lastIota : text);
          text.clear();
          cursor = 0;
          break;
        case 67:  // F9
          ctx.windows.StationWin(text.size() < 3 ? ctx.lastLoggedCall : text);
          break;
        default: {
          const CommandResult result = DispatchCommand(ctx, key);
          next = dispatchOutcome(result, out);
          if (next == Next::Callsign) next = Next::Reopen;
          // A part may hand the field back with other text (a call picked from
          // the partial-check list, one retrieved from the quick memory).
          if (result.kind == CommandResult::ReopenField) text = result.fieldText;
          break;
        }
      }
    }
    if (next == Next::Loop || next == Next::End || next == Next::NewEntry) return out;
    if (next == Next::Reopen && endKey == 0) {
      if (keyCode != 0 && keyCode != 299) cursor = 0;
      continue;
    }

    // The field was completed (or a keyer message ended the QSO).
    if (endKey == 3) {
      cursor = 0;
      continue;
    }
    // Asked to end (the terminal closed): what is typed is finished as a QSO
    // or not at all; a command word or a number is never carried out now.
    if (host.endRequested() && endKey == 1 && (allDigits == 1 || commandLike(text)))
      return {EntryOutcome::NewEntry, ""};
    if (endKey == 1 && allDigits == 1) {
      int n = 0;  // the editor keeps it within a 16-bit number; cap it anyway
      for (char c : text) n = std::min(n * 10 + (c - '0'), 1'000'000);
      CommandRequest number;
      number.number = n;
      number.kind = n < ctx.log.nextQso ? CommandRequest::EditQso : CommandRequest::Qsy;
      if (inKhzRanges(n) && n < ctx.log.nextQso) {
        number.kind = CommandRequest::EditQso;
        number.word = "ASK";  // the dispatch asks "Edit or QSY  E/Q " when a rig is linked
      }
      dispatchOutcome(DispatchCommand(ctx, number), out);
      return out.kind == EntryOutcome::NewEntry ? EntryOutcome{EntryOutcome::NewEntry, ""} : out;
    }
    if (endKey == 1 && next != Next::EndsQso) {
      CommandRequest word;
      word.word = text;
      const CommandResult result = DispatchCommand(ctx, word);
      next = dispatchOutcome(result, out);
      if (next == Next::Loop || next == Next::End || next == Next::NewEntry) return out;
      if (next == Next::Reopen) {  // refused: the field opens with what the dispatch left
        text = result.fieldText;
        cursor = 0;
        continue;
      }
    }
    // The station's own call never goes into the log.
    if (!ctx.own.call.empty() && CallNorm(text) == CallNorm(ctx.own.call)) {
      ErrorBeep(host, ctx.soundOn);
      s.message(25, 2, "No points for working yourself!", col.messageFg, col.messageBg);
      host.pause(3);
      text.clear();
      cursor = 0;
      continue;
    }
    processCall(ctx, text, endKey == 1);

    ExchangeContext ex(host, ctx.editor, ctx.insert);
    ex.mode = run.modeText;
    ex.layout = layout;
    ex.randomRst = run.randomRst;
    ex.soundOn = ctx.soundOn;
    ex.qsoNumber = ctx.log.nextQso;
    ex.colours = col;
    ex.newMult = [&ctx](const std::string& ref) {
      return NewMult(ctx.log, ref, ctx.run.band, ctx.run.modeIndex);
    };
    ex.islandName = ctx.islandName;
    ex.islandListed = ctx.islandListed;
    ex.keyer = [&ctx](int hot, int code) {
      CommandRequest k;
      k.kind = CommandRequest::Key;
      k.hotKey = hot;
      k.keyCode = code;
      k.fieldText = ctx.entry.call;
      k.fromExchange = true;
      ctx.clock.inLoggingField = false;
      const bool ends = DispatchCommand(ctx, k).kind == CommandResult::EndsQso;
      ctx.clock.inLoggingField = true;
      return ends;
    };
    ctx.clock.inLoggingField = true;  // the exchange fields are logging fields too
    ExchangeResult r = RunExchange(ex, e, endKey == 2 ? 2 : 1);
    ctx.clock.inLoggingField = false;
    if (r.end == ExchangeEnd::Commit) {
      ctx.spotPick = {};
      return {EntryOutcome::Qso, ""};
    }
    if (r.end == ExchangeEnd::NewEntry) {
      if (r.quickMemoryKey) {  // the callsign goes to the quick memory, as from its own field
        ctx.windows.MultWin();
        CommandRequest store = key;
        store.keyCode = 199;
        store.hotKey = 0;
        store.fieldText = e.call;
        DispatchCommand(ctx, store);
      }
      return {EntryOutcome::NewEntry, ""};
    }
    text = e.call;
    cursor = r.callCursor;
  }
}

}  // namespace qz
