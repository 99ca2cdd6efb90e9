/*
 * Turns what the callsign field reports into the result the logging loop acts on. A typed word
 * goes through DispatchWord or DispatchTimeWord, and loopResult translates the CommandAction they
 * return; keys, QSO numbers and frequencies get their CommandResult straight from their own
 * handlers. The shell and the date question run during that translation, so they are over before
 * the loop receives "DOS" or "OFFLINE".
 */
#include "logger/commands.h"

#include "logger/command_shell.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// The excursion to the command interpreter, back with the contest file open.
void commandShell(LoggingContext& ctx) {
  std::string error;
  if (CommandShell(ctx.host, ctx.run, ctx.file, error)) return;
  ErrorBeep(ctx.host, ctx.soundOn);
  // From column 2, 68 characters end at column 69, so a long reason stays on the row.
  ctx.host.screen().message(25, 2, error.substr(0, 68), ctx.colours.messageFg,
                            ctx.colours.messageBg);
  ctx.host.pause(5);
}

// The loop's result for what a typed word did; the command shell and the date
// question are performed here, with what the loop has for them.
CommandResult loopResult(LoggingContext& ctx, const CommandAction& a) {
  using K = CommandAction::Kind;
  auto toLoop = [](std::string command) {
    return CommandResult{CommandResult::ToLoop, std::move(command), ""};
  };
  switch (a.kind) {
    case K::NotACommand:
      return {CommandResult::NotACommand, "", ""};
    case K::NewEntry:
      return {CommandResult::NewEntry, "", ""};
    case K::Redraw:
    case K::FullRedraw:
      return toLoop(a.command);
    case K::BandChange: {
      // Band 3 gives "B20", also for the word "20C", whose mode modeBandCommand has already dealt
      // with. Only 1 to 5 may arrive here; 160 m comes as BandRefused.
      static const char* kBands[] = {"B10", "B15", "B20", "B40", "B80"};
      return toLoop(kBands[a.band - 1]);
    }
    case K::BandRefused:
      return toLoop("B160");
    case K::SetupQuestions:
      return toLoop("BAND");
    case K::DateQuestion:
      if (ctx.askLogDate) ctx.askLogDate();
      return toLoop("OFFLINE");
    case K::CommandShell:
      commandShell(ctx);
      return toLoop("DOS");
    case K::EndRun:
      return {CommandResult::EndRun, "", ""};
    case K::Refused:
      return {CommandResult::ReopenField, "", ""};
  }
  return {CommandResult::NewEntry, "", ""};
}

}  // namespace

CommandResult DispatchCommand(LoggingContext& ctx, const CommandRequest& request) {
  CommandResult result;
  result.fieldText = request.fieldText;
  switch (request.kind) {
    case CommandRequest::Word: {
      // Declared outside the context because CommandContext keeps a reference to it; its null
      // config stands for no configuration attached.
      CommandSettings detached;
      CommandSettings& settings = ctx.commandSettings ? *ctx.commandSettings : detached;
      CommandContext c(ctx.host, ctx.run, ctx.soundOn, ctx.insert, settings);
      c.ownCall = ctx.own.call;
      c.nextQso = ctx.log.nextQso;
      c.messageFg = ctx.colours.messageFg;
      c.messageBg = ctx.colours.messageBg;
      c.logging = &ctx;
      return loopResult(ctx, request.fromTimePrompt ? DispatchTimeWord(c, request.word)
                                                    : DispatchWord(c, request.word));
    }
    case CommandRequest::Key:
      // The first part that answers ends the search, so order decides if two would take the same
      // key.
      for (auto part : {KeyerKey, HelpKey, EditModeKey, RigKey, ServicesKey, BandMapKey})
        if (std::optional<CommandResult> r = part(ctx, request)) return *r;
      // No part took the key: the field reopens with the text it had.
      result.kind = CommandResult::ReopenField;
      return result;
    case CommandRequest::EditQso:
      return EditQsoRequest(ctx, request);
    case CommandRequest::Qsy:
      return QsyRequest(ctx, request);
  }
  return result;
}

}  // namespace qz
