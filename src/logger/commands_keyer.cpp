// The keyer and the settings dialogs, as typed commands and special keys.
#include <algorithm>
#include <cctype>

#include "logger/commands.h"
#include "station/keyer.h"
#include "station/settings_dialogs.h"
#include "station/voice_keyer.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

// Connects typed commands and special keys to the keyer, the voice keyer and the settings dialogs.
// Every path to the keyer goes through keyerOf, which refreshes its colours and beep first and
// gives null when there is none. Typed commands then start a new entry, or redraw the screen after
// the colour dialog. Keys reopen the field with its text, unless the keyer says after a message
// that the QSO is to be logged. What the macros need is gathered from the entry just before each
// send.
CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Finds "#N" or "#n" anywhere: "TU #n" holds it, while "NR #" does not, as nothing follows the
// sign. The bound is i + 1 < size because size - 1 would wrap round on an empty text.
bool holdsNameMacro(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '#' && std::toupper(static_cast<unsigned char>(text[i + 1])) == 'N') return true;
  return false;
}

// The keyer of the loop, with the loop's colours and beep; null when none.
Keyer* keyerOf(LoggingContext& ctx) {
  Keyer* k = ctx.keyer;
  if (!k) return nullptr;
  k->colours.text = ctx.messageColours.text;
  k->colours.window = ctx.messageColours.window;
  k->colours.bright = ctx.colours.emphasisFg;
  k->colours.screenFg = ctx.colours.screenFg;
  k->colours.screenBg = ctx.colours.screenBg;
  k->colours.messageFg = ctx.colours.messageFg;
  k->colours.messageBg = ctx.colours.messageBg;
  // Reads soundOn when the beep is due, so a later SOUND or NOSOUND counts. It holds a reference,
  // so the context must outlive the keyer's use of it.
  k->errorBeep = [&ctx] { ErrorBeep(ctx.host, ctx.soundOn); };
  return k;
}

// A command typed outside the logging loop has no logging context; it gets null and skips the
// keyer work.
Keyer* keyerOf(CommandContext& ctx) { return ctx.logging ? keyerOf(*ctx.logging) : nullptr; }

// What the macros take from the entry; the name is looked up only for a
// message that sends it.
MessageInputs messageInputs(LoggingContext& ctx, const std::string& call, bool inCallField,
                            bool wantsName) {
  MessageInputs in;
  // Trimmed first, since the same text is the key of the name lookup below.
  in.call = trimmed(call);
  in.inCallField = inCallField;
  in.ownCall = trimmed(ctx.own.call);
  in.keyerRst = ctx.entry.keyerRst;
  in.nextQso = ctx.log.nextQso;
  // The second file keeps the name it found last while none is loaded.
  if (wantsName) in.name = ctx.secondFile.LookupName(in.call);
  return in;
}

// The line-settings dialogs share their ending: a new value reopens the rig port.
CommandAction lineDialog(CommandContext& ctx, const char* word,
                         bool (*dialog)(Host&, Configuration&, const DialogColours&,
                                        const std::function<void()>&)) {
  Configuration* config = ctx.settings.config;
  if (!config) return newEntry(word);
  DialogColours colours{ctx.messageFg, ctx.messageBg};
  const bool changed =
      dialog(ctx.host, *config, colours, [&ctx] { ErrorBeep(ctx.host, ctx.soundOn); });
  // The callback stays unset until AttachRig fills it in, so it is tested before the call.
  if (changed && ctx.logging && ctx.logging->lineSettingsChanged)
    ctx.logging->lineSettingsChanged();
  return newEntry(word);
}

CommandResult reopen(const CommandRequest& r) {
  return {CommandResult::ReopenField, "", r.fieldText};
}

// To be called after the keyer has finished with the message, since its answer decides whether the
// QSO ends or the field opens again.
CommandResult afterMessage(Keyer& k, const CommandRequest& r) {
  if (k.takeLogAfterSend()) return {CommandResult::EndsQso, "", r.fieldText};
  return reopen(r);
}

}  // namespace

CommandAction TuneCommand(CommandContext& ctx) {
  if (Keyer* k = keyerOf(ctx)) k->TuneTransmitter();
  return newEntry("TUNE");
}

CommandAction CalibrateCommand(CommandContext& ctx) {
  if (Keyer* k = keyerOf(ctx)) k->CalibrateOnce();
  return newEntry("CALIBRATE");
}

CommandAction CwZeroCommand(CommandContext& ctx) {
  if (Keyer* k = keyerOf(ctx)) k->ChooseZeroCharacter();
  return newEntry("CWZERO");
}

CommandAction CwTestCommand(CommandContext& ctx) {
  if (Keyer* k = keyerOf(ctx)) {
    k->ToggleSidetone();
    ctx.host.pause(2);
  }
  return newEntry("CWTEST");
}

CommandAction DataBitsCommand(CommandContext& ctx) {
  return lineDialog(ctx, "DATABITS", DataBitsDialog);
}
CommandAction StopBitsCommand(CommandContext& ctx) {
  return lineDialog(ctx, "STOPBITS", StopBitsDialog);
}
CommandAction BpsCommand(CommandContext& ctx) { return lineDialog(ctx, "BPS", BpsDialog); }
CommandAction ParityCommand(CommandContext& ctx) { return lineDialog(ctx, "PARITY", ParityDialog); }

CommandAction ColourCommand(CommandContext& ctx) {
  Configuration* config = ctx.settings.config;
  // The dialog opens only when a configuration is attached; false from it starts a new entry
  // without the full redraw.
  if (!config || !ColourDialog(ctx.host, *config, [&ctx] { ErrorBeep(ctx.host, ctx.soundOn); }))
    return newEntry("COLOUR");
  return {CommandAction::FullRedraw, 0, "COLOUR"};
}

// An empty result means the key is not one of these and is left to the caller. A hot key from the
// list below gets a result in every case, even when it changes nothing.
std::optional<CommandResult> KeyerKey(LoggingContext& ctx, const CommandRequest& request) {
  if (request.kind != CommandRequest::Key) return std::nullopt;
  const int hot = request.hotKey;
  if (hot != 1 && hot != 2 && hot != 3 && hot != 5 && hot != 6 && hot != 7 && hot != 8 && hot != 15)
    return std::nullopt;
  Keyer* k = keyerOf(ctx);
  if (!k) return reopen(request);
  // In the exchange field the typed text is the exchange, so the call comes from the entry;
  // otherwise the field itself holds the call.
  const std::string call = request.fromExchange ? ctx.entry.call : request.fieldText;
  const bool inCallField = !request.fromExchange;
  const auto& memories = k->settings().messages;
  // In an SSB QSO the memory keys are the voice keyer's.
  if (ctx.voiceKeyer && ctx.run.modeIndex == 2 && (hot == 2 || hot == 3)) {
    VoiceKeyer& v = *ctx.voiceKeyer;
    v.text = ctx.messageColours.text;
    v.window = ctx.messageColours.window;
    v.bright = ctx.colours.emphasisFg;
    v.messageFg = ctx.colours.messageFg;
    v.messageBg = ctx.colours.messageBg;
    if (hot == 2) {
      // Voice memories count from 1: a key code equal to kSendKeyBase plays memory 1.
      v.Play(request.keyCode - kSendKeyBase + 1);
    } else {
      v.Record(request.keyCode - kEditKeyBase + 1);
    }
    return reopen(request);
  }
  switch (hot) {
    case 1: {  // keyboard mode; the entry's text stays as it is
      // No single memory has been picked yet, so a name macro in any of the first nine is enough
      // to look the name up.
      bool anyName = std::any_of(memories.begin(), memories.begin() + 9, holdsNameMacro);
      k->KeyboardMode(messageInputs(ctx, call, inCallField, anyName));
      return afterMessage(*k, request);
    }
    case 2: {
      // Counts from 0 here, so kSendKeyBase + 3 is memories[3], the fourth. The range test must
      // stand before the indexing; a code outside 0 to 8 only skips the name lookup and still goes
      // to SendMessage.
      const int n = request.keyCode - kSendKeyBase;
      const bool wantsName =
          !k->paused() && n >= 0 && n < 9 && holdsNameMacro(memories[static_cast<size_t>(n)]);
      k->SendMessage(request.keyCode, messageInputs(ctx, call, inCallField, wantsName));
      return afterMessage(*k, request);
    }
    case 3:
      k->EditMessage(request.keyCode);
      return reopen(request);
    case 6:
    case 7:
    case 8:
      k->ChangeSpeed(hot);
      return reopen(request);
    case 15:
      k->TuneTransmitter();
      return reopen(request);
    default:  // Alt-P reaches the keyer but does nothing here
      return reopen(request);
  }
}

void KeyerCalibration(LoggingContext& ctx) {
  if (Keyer* k = keyerOf(ctx)) k->CalibrateAtStart();
}

KeyerResume KeyerFieldEnds(LoggingContext& ctx, const std::string& fieldText) {
  Keyer* k = keyerOf(ctx);
  // Without a paused message or a text to complete it, nothing is sent and the field ends as
  // usual.
  if (!k || !k->paused() || fieldText.empty()) return KeyerResume::NothingPaused;
  // Goes on with the paused message: code 0 stands in place of a memory key, the field's text is
  // the call, and no name is looked up.
  k->SendMessage(0, messageInputs(ctx, fieldText, true, false));
  return k->takeLogAfterSend() ? KeyerResume::EndsQso : KeyerResume::Sent;
}

}  // namespace qz
