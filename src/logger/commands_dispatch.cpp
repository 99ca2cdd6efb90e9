// The order in which a typed word is tried against the commands, the band and
// mode words, the words of the time prompt and the own-call check.
#include <array>
#include <string_view>

#include "logger/commands.h"
#include "logger/setup_questions.h"
#include "scoring/dupe_engine.h"
#include "toolkit/error_beep.h"
#include "toolkit/field_editor_words.h"

namespace qz {

namespace {

using Handler = CommandAction (*)(CommandContext&);

CommandAction act(CommandAction::Kind kind, std::string_view word, int band = 0) {
  return {kind, band, std::string(word)};
}

// Band 1 to 5 of a metre text, 6 for 160 m, 0 for anything else.
int bandOfMetres(std::string_view metres) {
  static constexpr std::array<std::string_view, 6> kMetres{"10", "15", "20", "40", "80", "160"};
  for (size_t i = 0; i < kMetres.size(); ++i)
    if (metres == kMetres[i]) return static_cast<int>(i) + 1;
  return 0;
}

// B10 .. B80 and B160, handed to the commit loop.
CommandAction bandCommand(std::string_view word) {
  const int band = bandOfMetres(word.substr(1));
  if (band == 6) return act(CommandAction::BandRefused, word);
  return act(CommandAction::BandChange, word, band);
}

bool isBandCommand(std::string_view w) {
  return w.size() >= 3 && w[0] == 'B' && bandOfMetres(w.substr(1)) != 0;
}

// A multi-operator entry counts as mixed mode for the whole run.
bool mixedMode(const RunState& run) { return run.modeCategory == "MIX" || run.multiOp; }

void setMode(RunState& run, std::string_view mode) { applyMode(run, std::string(mode)); }

CommandAction modeCommand(CommandContext& ctx, std::string_view word) {
  if (!mixedMode(ctx.run)) return act(CommandAction::NewEntry, word);
  setMode(ctx.run, word);
  return act(CommandAction::Redraw, word);
}

// 10C .. 80C and 10S .. 80S: the mode (unless a single operator's single
// mode), then the band. 160C and 160S have no meaning here.
bool isModeBandWord(std::string_view w) {
  return w.size() >= 3 && (w.back() == 'C' || w.back() == 'S') &&
         bandOfMetres(w.substr(0, w.size() - 1)) != 0;
}

CommandAction modeBandCommand(CommandContext& ctx, std::string_view word) {
  const int band = bandOfMetres(word.substr(0, word.size() - 1));
  if (band == 6) return act(CommandAction::NewEntry, word);
  if (mixedMode(ctx.run)) setMode(ctx.run, word.back() == 'C' ? "CW" : "SSB");
  return act(CommandAction::BandChange, word, band);
}

struct Command {
  std::string_view word;
  Handler handler;
};

// The words tried one after the other before the band, mode and operator words.
constexpr std::array kFirstCommands = {
    Command{"FASTDUMP", FastDumpCommand},
    Command{"DUMP", DumpCommand},
    Command{"KEYCAPS", nullptr},  // the field editor has switched the keys already
    Command{"SOUND", SoundCommand},
    Command{"NOSOUND", NoSoundCommand},
    Command{"HELP", HelpCommand},
    Command{"ONLINE", OnlineCommand},
    Command{"OFFLINE", OfflineCommand},
    Command{"MEMO", MemoCommand},
    Command{"M", MemoCommand},
    Command{"SPLITLOG", nullptr},
    Command{"SPLIT", nullptr},
    Command{"CHECKLIST", nullptr},
    Command{"CHECK", nullptr},
    Command{"RESET", ResetCommand},
    Command{"RST", RstCommand},
    Command{"TUNE", TuneCommand},
    Command{"STEP", StepCommand},
    Command{"DATABITS", DataBitsCommand},
    Command{"STOPBITS", StopBitsCommand},
    Command{"BPS", BpsCommand},
    Command{"PARITY", ParityCommand},
    Command{"CALIBRATE", CalibrateCommand},
    Command{"SUPER", SuperCommand},
    Command{"RATE", RateCommand},
    Command{"LOCK", LockCommand},
    Command{"UNLOCK", UnlockCommand},
    Command{"AUDIT", AuditCommand},
    Command{"NOAUDIT", NoAuditCommand},
    Command{"CWTEST", CwTestCommand},
    Command{"CWZERO", CwZeroCommand},
    Command{"LINK", LinkCommand},
    Command{"PREFIX", PrefixCommand},
};

// Words the field editor ends the field on that this logger gives no action.
constexpr std::array<std::string_view, 7> kWordsWithoutAction = {"SWAP",  "WRITE",   "PRINT", "HQ",
                                                                 "COMMA", "SETDUPE", "UNLOAD"};

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

CommandAction DispatchWord(CommandContext& ctx, const std::string& typed) {
  const std::string word = commandSynonym(bandWord(typed).value_or(typed));
  if (word == "DOS") return act(CommandAction::CommandShell, word);
  if (word == "BAND") return act(CommandAction::SetupQuestions, word);
  if (isBandCommand(word)) return bandCommand(word);
  if (word == "END") return act(CommandAction::EndRun, word);
  for (const Command& c : kFirstCommands) {
    if (word != c.word) continue;
    return c.handler ? c.handler(ctx) : act(CommandAction::NewEntry, word);
  }
  if (word == "MODE") return act(CommandAction::SetupQuestions, word);
  if (word == "RTTY" || word == "FM") return act(CommandAction::NewEntry, word);
  if (word == "CW" || word == "SSB") return modeCommand(ctx, word);
  if (isModeBandWord(word)) return modeBandCommand(ctx, word);
  if (word == "LOAD") return LoadCommand(ctx);
  if (word == "BANDMAP") return BandMapCommand(ctx);
  if (word == "CLUSTER") return ClusterCommand(ctx);
  if (word == "RANDOM") return RandomCommand(ctx);
  if (word == "COLOUR") return ColourCommand(ctx);
  if (word.starts_with("OPR")) return OperatorCommand(ctx);
  for (std::string_view w : kWordsWithoutAction)
    if (word == w) return act(CommandAction::NewEntry, word);
  if (OwnCallRefused(ctx, typed)) return act(CommandAction::Refused, typed);
  return act(CommandAction::NotACommand, typed);
}

CommandAction DispatchTimeWord(CommandContext& ctx, const std::string& word) {
  if (word == "BAND") return act(CommandAction::SetupQuestions, word);
  if (word == "END") return act(CommandAction::EndRun, word);
  if (word == "HELP") return HelpCommand(ctx);
  if (word == "ONLINE") return OnlineCommand(ctx);
  if (isBandCommand(word)) return bandCommand(word);
  // QUIT, ARRL and the one-letter forms are taken at the prompt but do nothing.
  return act(CommandAction::NewEntry, word);
}

bool OwnCallRefused(CommandContext& ctx, const std::string& call) {
  const std::string own = trimmed(ctx.ownCall);
  if (own.empty() || CallNorm(trimmed(call)) != CallNorm(own)) return false;
  ErrorBeep(ctx.host, ctx.soundOn);
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.messageFg, ctx.messageBg);
  s.put(25, 2, "No points for working yourself!", ctx.messageFg, ctx.messageBg);
  ctx.host.pause(3);
  return true;
}

}  // namespace qz
