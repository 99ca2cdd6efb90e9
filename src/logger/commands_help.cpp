// The help pager, the skeds and the partial checks, as typed commands and as
// keys of the callsign field.
#include <algorithm>

#include "core/data_files.h"
#include "logger/auto_check.h"
#include "logger/commands.h"
#include "toolkit/error_beep.h"

namespace qz {

namespace {

CommandAction newEntry(const char* word) { return {CommandAction::NewEntry, 0, word}; }

// Keeps only the last two decimal digits and pads with a zero, so 7 gives "07". It expects a
// number that is not negative.
std::string twoDigits(long n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string nowHhmm(Host& host) {
  // Fractions of a second are dropped, and the remainder turns a reading of a full day, 86400,
  // into 0 so that it shows as "0000". For example, 49530 seconds give 13 hours and 825 % 60 = 45
  // minutes, "1345".
  const long secs = static_cast<long>(host.timeOfDay()) % 86400;
  return twoDigits(secs / 3600) + twoDigits(secs / 60 % 60);
}

// QZ_AUTO lives in the configuration when one is attached.
int& autoSetting(LoggingContext& ctx) {
  // The result is a reference, so SUPER and PREFIX change the configuration itself through it and
  // the next check reads the new value. Callers must not replace the configuration while they hold
  // it.
  if (ctx.commandSettings && ctx.commandSettings->config)
    return ctx.commandSettings->config->autoCheck;
  return ctx.autoCheck;
}

bool insertLocked(LoggingContext& ctx) {
  // Without a configuration the answer is locked, so the "," and "." keys then leave the insert
  // mode as it is.
  return !ctx.commandSettings || !ctx.commandSettings->config || ctx.commandSettings->config->lock;
}

// Gathers what a check needs from the loop, anew for each check, so a change of band, mode or
// colours is picked up. A database path that is already set stays; the default is stored in the
// partial-check state, not just in the result.
PartialCheckContext checkContext(LoggingContext& ctx) {
  PartialCheckContext c{ctx.host, ctx.log, ctx.partial, ctx.windows.colours};
  c.autoSetting = autoSetting(ctx);
  c.band = ctx.run.band;
  c.modeDigit = ctx.run.modeDigit == '1' ? '1' : '0';
  c.modeCategory = ctx.run.modeCategory;
  c.soundOn = ctx.soundOn;
  c.messageFg = ctx.colours.messageFg;
  c.messageBg = ctx.colours.messageBg;
  // Found like the other shipped files: a copy in the current directory wins.
  if (ctx.partial.databasePath.empty()) ctx.partial.databasePath = dataFilePath("MASTER.DTA");
  return c;
}

void showHelp(LoggingContext& ctx) {
  {
    ClockFormOpen open(ctx.clock, ClockForm::Help);
    HelpPager(ctx.host, ctx.help, dataFilePath("QZHELP.TXT"), ctx.windows.colours,
              ctx.colours.messageFg, ctx.colours.messageBg);
  }
  // The screen is back as it was, the window at the top right included; the
  // rate under the pager may have moved on meanwhile.
  RateClockWork(ctx);
}

constexpr char kMiddleDot = static_cast<char>(250);

void showSkeds(LoggingContext& ctx) {
  SkedList(ctx.host.screen(), ctx.skeds, nowHhmm(ctx.host), ctx.windows.colours);
}

// The sked form, then the list unless it was cancelled.
void skedEntry(LoggingContext& ctx, const std::string& preset) {
  ctx.clock.inLoggingField = false;  // the form has the entry line now
  SkedForm form{ctx.host, ctx.editor, ctx.insert, ctx.skeds};
  form.path = SkedFilePath(ctx.file.path(), ctx.run.contest);
  form.preset = preset;
  form.fieldFg = ctx.windows.colours.logFg();
  form.fieldBg = ctx.windows.colours.window;
  form.messageFg = ctx.colours.messageFg;
  form.messageBg = ctx.colours.messageBg;
  form.screenFg = ctx.colours.screenFg;
  form.screenBg = ctx.colours.screenBg;
  form.soundOn = ctx.soundOn;
  bool entered = false;
  {
    ClockFormOpen open(ctx.clock, ClockForm::Sked);
    entered = SkedEntry(form);
  }
  if (entered) showSkeds(ctx);
}

// The typed text without its blanks, as the checks search it.
std::string withoutBlanks(const std::string& text) {
  std::string typed;
  for (char ch : text)
    if (ch != ' ') typed += ch;
  return typed;
}

void check(LoggingContext& ctx, const std::string& text, CheckKind kind) {
  PartialCheckContext c = checkContext(ctx);
  PartialCheck(c, text, kind);
}

// "," and "." check the text as the automatic check would, so the pause in
// typing that follows does not check it again over the list asked for.
void checkAsked(LoggingContext& ctx, const std::string& text, CheckKind kind) {
  const std::string typed = withoutBlanks(text);
  ctx.partial.lastChecked = typed.size() >= 2 ? typed : "";
  check(ctx, text, kind);
}

// Positions count from 1, as in PartialRow and PartialCol. The last character of an entry is its
// flag, '1' for one that may be chosen, so no entry may be an empty string.
bool good(const std::vector<std::string>& list, int i) {
  return list[static_cast<size_t>(i - 1)].back() == '1';
}

// Up or Down in a callsign field of two or more characters: a call of the
// check list as last drawn, chosen with the arrows and taken with Enter.
std::string pickCall(LoggingContext& ctx, const std::string& text) {
  const std::vector<std::string>& list = ctx.partial.display;
  const int count = static_cast<int>(list.size());
  Host& host = ctx.host;
  Screen& s = host.screen();
  const WindowColours& w = ctx.windows.colours;
  TickHold tickHeld(host);
  int selected = 0;
  // The search starts at the fourth entry and goes back to the first, then forward through the
  // whole list. With flags on 2 and 6 it picks 2, with a flag on 6 alone it picks 6. When nothing
  // can be chosen, selected stays 0, the key loop is skipped and the typed text comes back.
  for (int i = std::min(count, 4); i >= 1 && selected == 0; --i)
    if (good(list, i)) selected = i;
  for (int i = 1; i <= count && selected == 0; ++i)
    if (good(list, i)) selected = i;
  std::string result = text;
  int shown = 0;
  // Trailing blanks are cut so that the bar is only as wide as the call. emphasise writes the
  // uncut nine characters at the same place and so covers the whole bar again.
  auto shortCall = [&](int i) {
    std::string c = list[static_cast<size_t>(i - 1)].substr(0, 9);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
  };
  auto emphasise = [&](int i) {
    s.put(PartialRow(i), PartialCol(i), list[static_cast<size_t>(i - 1)].substr(0, 9),
          w.emphasisFg(), w.window);
  };
  while (selected != 0) {
    // The old bar goes before the new one is drawn. After a key that found no other entry both are
    // the same one, which is simply drawn again.
    if (shown != 0) emphasise(shown);
    s.put(PartialRow(selected), PartialCol(selected), shortCall(selected), w.headerFg(), 7);
    s.put(1, 3, std::string(39, static_cast<char>(205)), 7, w.window);
    s.put(10, 3, std::string(39, static_cast<char>(205)), 7, w.window);
    // Written over the line just drawn in row 1, so it has to come after it.
    s.put(1, 13, " ENTER to retrieve ", w.headerFg(), 7);
    shown = selected;
    const Key k = host.readKey();
    int next = 0;
    if (k.isExtended() && k.scan == scan::Up) {
      // Steps over entries that cannot be chosen and stops at the top; there is no wrap to the
      // other end.
      for (int i = selected - 1; i >= 1 && next == 0; --i)
        if (good(list, i)) next = i;
    } else if (k.isExtended() && k.scan == scan::Down) {
      for (int i = selected + 1; i <= count && next == 0; ++i)
        if (good(list, i)) next = i;
    } else if ((k.isExtended() && (k.scan == scan::Left || k.scan == scan::ShiftTab))) {
      // Tries the jump of eight first and then shorter ones, so the move goes as far as the flags
      // allow. From entry 10, with 2 not selectable and 3 selectable, d = 8 fails and d = 7 lands
      // on 3.
      for (int d = 8; d >= 1 && next == 0; --d)
        if (selected - d >= 1 && good(list, selected - d)) next = selected - d;
    } else if ((k.isExtended() && k.scan == scan::Right) || (!k.isExtended() && k.ch == chr::Tab)) {
      for (int d = 8; d >= 1 && next == 0; --d)
        if (selected + d <= count && good(list, selected + d)) next = selected + d;
    } else if (!k.isExtended() && k.ch == chr::Enter) {
      // Takes twelve characters where the screen shows nine, so a longer call comes back whole.
      result = list[static_cast<size_t>(selected - 1)].substr(0, 12);
      while (!result.empty() && result.back() == ' ') result.pop_back();
      break;
    } else {
      // Every other key gives up the choice and is used up by it; the typed text is returned
      // unchanged.
      break;
    }
    if (next != 0) selected = next;
  }
  if (shown != 0) emphasise(shown);
  return result;
}

}  // namespace

CommandAction HelpCommand(CommandContext& c) {
  // Without a logging loop there is no help context or window to draw with, so the word only
  // starts a new entry. The time prompt comes here too, through DispatchTimeWord.
  if (!c.logging) return newEntry("HELP");
  showHelp(*c.logging);
  return newEntry("HELP");
}

// MEMO typed: the form starts with an empty text; the sked list stays up
// while the field opens again.
CommandAction MemoCommand(CommandContext& c) {
  if (!c.logging) return newEntry("MEMO");
  skedEntry(*c.logging, "");
  return {CommandAction::Refused, 0, "MEMO"};
}

// ScpToggle.
CommandAction SuperCommand(CommandContext& c) {
  if (!c.logging) return newEntry("SUPER");
  LoggingContext& ctx = *c.logging;
  Screen& s = c.host.screen();
  PartialCheckState& st = ctx.partial;
  int& setting = autoSetting(ctx);
  st.databaseMissing = false;
  // Runs twice at most. From 0 or 1 the setting becomes 2; if the database cannot be opened, the
  // second pass finds 2 and switches back to 1, so the operator sees ON, the apology and then OFF.
  for (bool again = true; again;) {
    again = false;
    s.blank(25, 1, 70, c.messageFg, c.messageBg);
    s.put(25, 2, "Auto Super Check Partial is ", c.messageFg, c.messageBg);
    if (setting == 2) {
      // OFF means 1 and not 0: the idle check goes on, as IdlePartialCheck stops only at 0.
      setting = 1;
      st.database.close();
      s.print("OFF ");
      c.host.pause(2);
    } else {
      setting = 2;
      s.print("ON ");
      c.host.pause(2);
      // Built after the setting has become 2 and before ScpOpen, because checkContext also fills
      // in the default database path.
      PartialCheckContext pc = checkContext(ctx);
      if (!st.database.isOpen() && !ScpOpen(pc)) {
        s.blank(25, 1, 40, c.messageFg, c.messageBg);
        s.put(25, 2, "Sorry, can't find MASTER.DTA", c.messageFg, c.messageBg);
        c.host.pause(3);
        again = true;
      }
    }
  }
  return newEntry("SUPER");
}

CommandAction PrefixCommand(CommandContext& c) {
  int fallback = 1;
  // With neither a loop nor a configuration the switch acts on the local value, which is lost on
  // return.
  int& setting = c.logging           ? autoSetting(*c.logging)
                 : c.settings.config ? c.settings.config->autoCheck
                                     : fallback;
  Screen& s = c.host.screen();
  s.blank(25, 1, 70, c.messageFg, c.messageBg);
  s.put(25, 2, "Auto Prefix Check ", c.messageFg, c.messageBg);
  // Switches between 0 and 1 only. A setting of 2 belongs to SUPER and is left alone here.
  if (setting != 2) {
    const bool wasOn = setting == 1;
    setting = wasOn ? 0 : 1;
    s.print(wasOn ? "OFF" : "ON");
  }
  ErrorBeep(c.host, c.soundOn);
  c.host.pause(2);
  return newEntry("PREFIX");
}

std::optional<CommandResult> HelpKey(LoggingContext& ctx, const CommandRequest& request) {
  if (request.kind != CommandRequest::Key) return std::nullopt;
  const std::string& text = request.fieldText;
  auto reopen = [&](std::string t) { return CommandResult{CommandResult::ReopenField, "", t}; };
  if (request.hotKey == 11) {  // Alt-H
    showHelp(ctx);
    return reopen(text);
  }
  if (request.hotKey != 0) return std::nullopt;
  switch (request.keyCode) {
    case 65:  // F7, Alt-E, Alt-N: the last QSO's callsign and a middle dot start the text
      skedEntry(ctx, ctx.lastLoggedCall.empty() ? "" : ctx.lastLoggedCall + kMiddleDot);
      return reopen(text);
    case 66:  // F8, Alt-B
      showSkeds(ctx);
      return reopen(text);
    case 143:  // Alt-U or "=": the database for this entry, then as ","
      ctx.partial.oneShot = !ctx.partial.oneShot;
      [[fallthrough]];
    case 165:  // ","
      checkAsked(ctx, text, CheckKind::Prefix);
      if (!insertLocked(ctx)) ctx.insert = 0;
      return reopen(text);
    case 166:  // "."
      checkAsked(ctx, text, CheckKind::Suffix);
      if (!insertLocked(ctx)) ctx.insert = 1;
      return reopen(text);
    case 321:  // Up or Down with two or more characters
      return reopen(pickCall(ctx, text));
    default:
      return std::nullopt;
  }
}

void StartEntryChecks(LoggingContext& ctx) {
  ctx.partial.oneShot = false;
  // Forgetting the last text lets the same call be checked again when it is typed in the next
  // entry.
  ctx.partial.lastChecked.clear();
  ctx.partial.display.clear();  // the score window covers the list of the last entry
}

void IdlePartialCheck(LoggingContext& ctx, const std::string& text) {
  const std::string typed = withoutBlanks(text);
  PartialCheckState& st = ctx.partial;
  if (typed.size() < 2) {
    // The list goes once the text has shrunk below two characters.
    if (!st.lastChecked.empty()) {
      ctx.windows.ScoreWin();
      st.display.clear();
    }
    st.lastChecked.clear();
    return;
  }
  if (autoSetting(ctx) == 0 && !st.oneShot) return;
  if (typed == st.lastChecked) return;
  st.lastChecked = typed;
  check(ctx, text, CheckKind::Prefix);
}

}  // namespace qz
