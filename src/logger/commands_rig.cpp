// Rig control on the logging screen: LINK and STEP, the arrow keys that step
// the radio, a typed frequency, the poll of the clock tick, and the band and
// mode changes the radio hands back.
#include <algorithm>

#include "logger/commands.h"
#include "logger/setup_questions.h"
#include "station/rig.h"
#include "station/rig_setup.h"
#include "toolkit/error_beep.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

// Ties the logging loop to the radio. AttachRig stores the rig and its callbacks in the context;
// without a rig the keys and the clock work do nothing. The commands set the link flag and the
// step, which the arrow keys and QSY then test or use. The clock tick polls the radio, and a band
// or mode change waiting in the rig is taken out later as a word and dispatched like a typed
// command. The screen colours are copied to the rig before it tunes or polls.
constexpr int kLeftArrow = 75, kRightArrow = 77;

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

// A multi-operator entry counts as mixed whatever its mode category.
bool mixedMode(const RunState& run) { return run.modeCategory == "MIX" || run.multiOp; }

RigView viewOf(const LoggingContext& ctx, bool fieldHasText) {
  RigView v;
  v.band = ctx.run.band;
  v.modeDigit = ctx.run.modeDigit;
  v.mixed = mixedMode(ctx.run);
  v.fieldHasText = fieldHasText;
  return v;
}

// Does not test the rig for null; callers must have done so.
void takeColours(LoggingContext& ctx) {
  ctx.rig->entryFg = ctx.colours.entryFg;
  ctx.rig->entryBg = ctx.colours.entryBg;
  ctx.rig->messageFg = ctx.colours.messageFg;
  ctx.rig->messageBg = ctx.colours.messageBg;
}

bool hasPort(const Rig* rig) { return rig && rig->port() != 0; }

RigReading readingOf(const Rig& rig) {
  RigReading r;
  // An empty mode code has no first character to take, so it becomes a blank.
  r.modeCode = rig.modeCode().empty() ? ' ' : rig.modeCode()[0];
  r.vfo = rig.vfoDigit();
  r.frequency = rig.frequencyText();
  return r;
}

Rig* rigOf(const CommandContext& ctx) { return ctx.logging ? ctx.logging->rig : nullptr; }

}  // namespace

CommandAction LinkCommand(CommandContext& ctx) {
  Rig* rig = rigOf(ctx);
  if (!hasPort(rig)) return newEntry("LINK");
  Screen& s = ctx.host.screen();
  s.put(25, 2, "| ", ctx.messageFg, ctx.messageBg);
  if (!rig->linked) {
    rig->linked = true;
  } else {
    rig->linked = false;
    // The bar is drawn for both directions; only switching off adds this word and the one second
    // pause.
    s.put(25, 4, "Disabled", ctx.messageFg, ctx.messageBg);
    ctx.host.pause(1);
  }
  return newEntry("LINK");
}

CommandAction StepCommand(CommandContext& ctx) {
  Screen& s = ctx.host.screen();
  ScopedCover covered(s, 25, 1, 1, kCols);
  Rig* rig = rigOf(ctx);
  // The configuration's step comes first, then the rig's own, and 0 when there is neither.
  int step = ctx.settings.config ? ctx.settings.config->stepFreq : rig ? rig->step : 0;
  for (;;) {
    s.blank(25, 2, 60, ctx.messageFg, ctx.messageBg);
    s.put(25, 35, basicNumber(step), ctx.messageFg, ctx.messageBg);
    s.locate(25, 2);
    s.color(ctx.messageFg, ctx.messageBg);
    std::string answer = lineInput(ctx.host, "Frequency Step - 0 to 1000 kHz  ", 6);
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
    // An empty answer keeps the step shown. It must leave here, because all_of is true for an
    // empty text and stoi would then throw.
    if (answer.empty()) break;
    // Four digits at most keep stoi within range: "0500" is taken as 500, while "1001" and "-5"
    // beep and ask again.
    const bool digits = answer.size() <= 4 && std::all_of(answer.begin(), answer.end(), [](char c) {
                          return c >= '0' && c <= '9';
                        });
    if (digits && std::stoi(answer) <= 1000) {
      step = std::stoi(answer);
      break;
    }
    ErrorBeep(ctx.host, ctx.soundOn);
  }
  if (ctx.settings.config) ctx.settings.config->stepFreq = step;
  if (rig) rig->step = step;
  return newEntry("STEP");
}

std::optional<CommandResult> RigKey(LoggingContext& ctx, const CommandRequest& request) {
  Rig* rig = ctx.rig;
  if (!rig || request.hotKey != 0 || !request.fieldText.empty()) return std::nullopt;
  if (request.keyCode == kLeftArrow || request.keyCode == kRightArrow) {
    // A step of 0 switches the arrow tuning off; the key is then left to the caller.
    if (rig->port() == 0 || !rig->linked || rig->step <= 0) return std::nullopt;
    takeColours(ctx);
    rig->stepTune(ctx.host, request.keyCode == kLeftArrow ? -1 : 1);
    return CommandResult{CommandResult::ReopenField, "", ""};
  }
  // Code 0 names no arrow key; it is used to fetch a change waiting in the rig.
  if (request.keyCode == 0) return RigPendingChange(ctx);
  return std::nullopt;
}

std::optional<CommandResult> RigPendingChange(LoggingContext& ctx) {
  if (!ctx.rig || !ctx.rig->changePending()) return std::nullopt;
  // The radio moved to another band or mode: performed as if typed.
  CommandRequest word;
  word.word = ctx.rig->takePending();
  word.fieldText = "";
  return DispatchCommand(ctx, word);
}

CommandResult QsyRequest(LoggingContext& ctx, const CommandRequest& request) {
  // RigLinked also proves that the rig is not null, so it has to stand first. When a test fails
  // the number is dropped and a new entry starts; EditQsoRequest also sends numbers here that
  // match no QSO.
  if (RigLinked(ctx) && ctx.rig->hasRadio() && request.number > 0) {
    // The frequency left is kept in the quick memory, to come back to.
    ctx.quickMemory.store("QSY", readingOf(*ctx.rig), false);
    takeColours(ctx);
    // Must follow the store above, or the quick memory would keep the new frequency instead of the
    // one left.
    ctx.rig->tuneKhz(ctx.host, request.number);
  }
  return {CommandResult::NewEntry, "", ""};
}

bool RigLinked(LoggingContext& ctx) { return hasPort(ctx.rig) && ctx.rig->linked; }

void RigClockWork(LoggingContext& ctx) {
  if (!ctx.rig || !ctx.run.realTime) return;
  Screen& s = ctx.host.screen();
  // The tick can come while a field is being typed, so the cursor and colours are saved here and
  // put back after the poll.
  const int row = s.row(), col = s.col(), fg = s.fg(), bg = s.bg();
  takeColours(ctx);
  ctx.rig->poll(ctx.host, viewOf(ctx, ctx.callFieldHasText));
  s.locate(row, col);
  s.color(fg, bg);
}

bool RigChangePending(LoggingContext& ctx) { return ctx.rig && ctx.rig->changePending(); }

// True only when the run's mode was changed. The rig may have been given the entry and the result
// still be false, as with FM, or with CW when the run is already in CW.
bool RigTuneToEntry(LoggingContext& ctx, const std::string& entry) {
  if (!ctx.rig) return false;
  takeColours(ctx);
  EntryTuning t = ctx.rig->tuneToEntry(ctx.host, viewOf(ctx, ctx.callFieldHasText), entry,
                                       ctx.colours.entryFg, ctx.colours.entryBg);
  if (!t.modeAdopted) return false;
  // The logging screen keeps CW and SSB; FM and RTTY only show on the radio.
  const std::string& mode = t.modeAdopted->command;
  if ((mode != "CW" && mode != "SSB") || mode == ctx.run.modeText) return false;
  applyMode(ctx.run, mode);
  // Reads modeIndex, so applyMode must have run: going from SSB to CW sets it to 1 and draws " CW
  // ".
  ctx.host.screen().put(24, 27, ctx.run.modeIndex == 1 ? " CW " : "SSB ", ctx.colours.screenFg,
                        ctx.colours.screenBg);
  return true;
}

// The callbacks keep references to both arguments, so the context and the rig must stay in place
// for as long as these may be called.
void AttachRig(LoggingContext& ctx, Rig& rig) {
  ctx.rig = &rig;
  ctx.rigReading = [&rig] { return readingOf(rig); };
  ctx.rigTuneToEntry = [&ctx](const std::string& entry) { RigTuneToEntry(ctx, entry); };
  // A new line setting (BPS, PARITY ...): the open string again, the port closed.
  ctx.lineSettingsChanged = [&ctx, &rig] {
    if (ctx.commandSettings && ctx.commandSettings->config)
      RigLineSettings(rig, *ctx.commandSettings->config);
  };
}

}  // namespace qz
