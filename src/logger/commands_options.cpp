// The commands that switch the run's options, put the settings back to their
// defaults, and change the operator of a multi-operator entry.
#include "core/operator_file.h"
#include "logger/commands.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

CommandAction action(CommandAction::Kind kind, const char* word) { return {kind, 0, word}; }

void message(CommandContext& ctx, const std::string& text) {
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
  s.put(25, 2, text, ctx.messageFg, ctx.messageBg);
}

void clearMessage(CommandContext& ctx) {
  ctx.host.screen().blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
}

// A refusal the operator must see: beep, message, three seconds.
void failure(CommandContext& ctx, const std::string& text) {
  ErrorBeep(ctx.host, ctx.soundOn);
  message(ctx, text.substr(0, 68));
  ctx.host.pause(3);
}

// The callsign letters and digits of an answer, upper-cased.
std::string callOf(const std::string& typed) {
  std::string call;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) call += c;
  }
  return call;
}

}  // namespace

CommandAction SoundCommand(CommandContext& ctx) {
  ctx.soundOn = true;
  if (ctx.settings.config) ctx.settings.config->sound = true;
  ErrorBeep(ctx.host, ctx.soundOn);  // so the operator hears that it is back
  return action(CommandAction::NewEntry, "SOUND");
}

CommandAction NoSoundCommand(CommandContext& ctx) {
  ctx.soundOn = false;
  if (ctx.settings.config) ctx.settings.config->sound = false;
  return action(CommandAction::NewEntry, "NOSOUND");
}

CommandAction LockCommand(CommandContext& ctx) {
  if (ctx.settings.config) ctx.settings.config->lock = true;
  return action(CommandAction::NewEntry, "LOCK");
}

CommandAction UnlockCommand(CommandContext& ctx) {
  if (ctx.settings.config) ctx.settings.config->lock = false;
  return action(CommandAction::NewEntry, "UNLOCK");
}

CommandAction OnlineCommand(CommandContext& ctx) {
  ctx.run.realTime = true;
  return action(CommandAction::Redraw, "ONLINE");
}

CommandAction OfflineCommand(CommandContext& ctx) {
  ctx.run.realTime = false;
  return action(CommandAction::DateQuestion, "OFFLINE");
}

CommandAction RstCommand(CommandContext& ctx) {
  ctx.run.rstAlways = ctx.run.rstAlways == 'Y' ? 'N' : 'Y';
  return action(CommandAction::Redraw, "RST");
}

CommandAction RandomCommand(CommandContext& ctx) {
  RunState& run = ctx.run;
  if (!run.randomRst) {
    // The generated report must be seen and sent, so the RST sent field is shown.
    run.savedRstAlways = run.rstAlways;
    run.randomWasOn = true;
    run.rstAlways = 'N';
    run.randomRst = true;
  } else {
    run.randomRst = false;
    run.rstAlways = run.savedRstAlways;
    // The style is back, so the end of the run owes no restore, and a later
    // RST stands in the configuration file.
    run.randomWasOn = false;
  }
  message(ctx, std::string(" Random RST ") + (run.randomRst ? "ON " : "OFF "));
  ctx.host.pause(2);
  return action(CommandAction::Redraw, "RANDOM");
}

CommandAction ResetCommand(CommandContext& ctx) {
  CommandSettings& set = ctx.settings;
  RunState& run = ctx.run;
  const Configuration defaults;
  // The run's working copies of the reset keys go back with the file's; a
  // running generator keeps its RST sent field and gives the default back later.
  ctx.soundOn = defaults.sound;
  ctx.insert = defaults.insertMode ? 1 : 0;
  if (run.randomRst)
    run.savedRstAlways = defaults.rst;
  else
    run.rstAlways = defaults.rst;
  Configuration* config = set.config;
  if (!config) return action(CommandAction::FullRedraw, "RESET");

  config->reset();
  if (!config->monochrome) ctx.host.screen().setPalette0(config->colours.backgroundPalette);
  const char working = run.rstAlways;
  run.rstAlways = defaults.rst;  // what the file is to hold, whoever copies it there
  if (set.writeConfiguration) {
    set.writeConfiguration();
  } else {
    std::string error;
    if (!writeConfiguration(*config, error))
      failure(ctx, std::string("Cannot write ") + kConfigurationFile + " - " + error);
  }
  run.rstAlways = working;
  return action(CommandAction::FullRedraw, "RESET");
}

CommandAction OperatorCommand(CommandContext& ctx) {
  if (!ctx.run.multiOp) return action(CommandAction::NewEntry, "OPR");
  CommandSettings& set = ctx.settings;
  const std::string path =
      set.operatorFile.empty() ? operatorFileName(ctx.run.contest) : set.operatorFile;
  std::string& current = ctx.run.currentOperator;
  if (current.empty()) current = readLastOperator(path);

  Screen& s = ctx.host.screen();
  std::string call;
  for (;;) {
    clearMessage(ctx);
    s.locate(25, 2);
    s.color(ctx.messageFg, ctx.messageBg);
    call = callOf(lineInput(ctx.host, "New Operator ?  ", 12));
    if (call.size() >= 3) break;
    ErrorBeep(ctx.host, ctx.soundOn);
    message(ctx, "You must enter a Callsign");
    ctx.host.pause(5);
  }
  clearMessage(ctx);
  std::string error;
  if (!noteOperator(path, current, call, ctx.nextQso, error))
    failure(ctx, "Cannot write " + path + " - " + error);
  return action(CommandAction::NewEntry, "OPR");
}

}  // namespace qz
