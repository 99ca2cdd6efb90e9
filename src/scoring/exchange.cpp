/*
 * Drives the entry-line fields after the callsign as a small state machine, and runs the prompt
 * loop for typed QSO times. RunExchange picks a first field, and each field's case reads text
 * through editField, checks it, stores it in the EntryState with its good flag and chooses the
 * next field or returns. The flags outlive a return to the callsign, so a later run can commit at
 * once when nothing is left to fill in. Commits go through commitOrRefuse, which settles the
 * multiplier flag first.
 */
#include "scoring/exchange.h"

#include <algorithm>
#include <cctype>

#include "toolkit/error_beep.h"

namespace qz {

namespace {

enum class Field { RstSent, RstRcvd, Serial, Iota };

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// Enter commits from a field only when these five flags hold, so a field that turns doubtful must
// drop its flag to block the commit.
bool complete(const EntryState& e) {
  return e.callGood && e.rstSentGood && e.rstRcvdGood && e.serialGood && e.iotaGood;
}

// How a field was left once the editor's hot keys and time-outs are dealt with.
struct FieldExit {
  int endKey = 0;  // 1 Enter or Space, 2 Tab, 3 Shift-Tab
  bool abandon = false;
};

// Edits one field until it is left for good, handing the changed text back through the reference.
// The hot key is cleared before the keyer runs, so it cannot be handled a second time. When the
// keyer reports that it ended the QSO, the exit looks like Enter (1), which lets the caller
// commit. Otherwise the same field is edited again with its text as it stands.
FieldExit editField(ExchangeContext& ctx, std::string& text, const char* mode, int minLen,
                    int maxLen, int col, int cursor) {
  for (;;) {
    int endKey = 0, keyCode = 0, allDigits = 0;
    XXINPUT(ctx.host, ctx.editor, text, mode, minLen, maxLen, kEntryRow, col, cursor, endKey,
            keyCode, allDigits, ctx.insert, ctx.qsoNumber, ctx.colours.entryFg, ctx.colours.entryBg,
            ctx.soundOn ? 1 : 0);
    if (ctx.editor.HotKey != 0) {
      int hotKey = ctx.editor.HotKey;
      ctx.editor.HotKey = 0;
      if (ctx.keyer && ctx.keyer(hotKey, keyCode)) return {1, false};
      continue;
    }
    if (keyCode == 199) return {0, true};
    if (endKey >= 1 && endKey <= 3) return {endKey, false};
    // A time-out or a key without a meaning here: carry on where the cursor was.
  }
}

// Turns a stored serial back into what is edited: "0012" becomes "12", and all zeros become an
// empty text.
std::string withoutLeadingZeros(const std::string& serial) {
  size_t first = serial.find_first_not_of('0');
  return first == std::string::npos ? std::string() : serial.substr(first);
}

// Skips anything but digits, so "0045" gives 45 and an empty text 0. The serial field takes four
// characters at most, which keeps the value far from overflow.
int numberOf(const std::string& digits) {
  int value = 0;
  for (char c : digits)
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return value;
}

// The multiplier flag of the reference the entry now carries. The reference
// can change after it was judged (emptied and typed again, or taken over from
// the log for a corrected callsign), and a dupe holds none; the judgement is
// kept only for the reference it was made on.
void settleMult(ExchangeContext& ctx, EntryState& entry) {
  // Clearing iotaTested as well makes the same reference be judged afresh if the entry later stops
  // being a dupe.
  if (entry.iota.empty() || entry.dupe) {
    entry.newMult = false;
    entry.iotaTested.clear();
  } else if (entry.iota != entry.iotaTested) {
    entry.newMult = ctx.newMult ? ctx.newMult(entry.iota) : false;
    entry.iotaTested = entry.iota;
  }
}

// The only place that returns Commit. A call that starts with a zero is sent back to the callsign
// field with the cursor on its first character, even when the flags are all good.
ExchangeResult commitOrRefuse(ExchangeContext& ctx, EntryState& entry) {
  settleMult(ctx, entry);
  if (!entry.call.empty() && entry.call[0] == '0') {
    ErrorBeep(ctx.host, ctx.soundOn, entry.dupe);
    ctx.host.screen().blank(25, 1, 30, ctx.colours.messageFg, ctx.colours.messageBg);
    ctx.host.screen().put(25, 2, "First character O ?", ctx.colours.messageFg,
                          ctx.colours.messageBg);
    return {ExchangeEnd::BackToCall, 1};
  }
  return {ExchangeEnd::Commit, 0};
}

// The trailing blanks overwrite the rest of a longer message, since exchangeMessage does not clear
// row 25 first.
void dupeIotaMessage(ExchangeContext& ctx, const EntryState& entry) {
  exchangeMessage(ctx,
                  "Dupe - IOTA must be ." + entry.dupeIota + ".  Edit later if necessary." +
                      std::string(25, ' '),
                  entry);
}

}  // namespace

void exchangeMessage(ExchangeContext& ctx, const std::string& text, const EntryState& entry) {
  ErrorBeep(ctx.host, ctx.soundOn, entry.dupe);
  ctx.host.screen().put(25, 2, text, ctx.colours.messageFg, ctx.colours.messageBg);
}

ExchangeResult RunExchange(ExchangeContext& ctx, EntryState& entry, int callEndKey) {
  Screen& screen = ctx.host.screen();
  const EntryLayout& at = ctx.layout;
  const int reportWidth = threeDigitReport(ctx.mode) ? 3 : 2;

  if (entry.dupe) {
    entry.points = 0;
  } else {
    screen.blank(24, 33, 37, ctx.colours.screenFg, ctx.colours.screenBg);
    screen.put(24, 35, entry.countryName, ctx.colours.screenFg, ctx.colours.screenBg);
  }
  // The references are compared as plain text further down, so a trailing blank would make two
  // equal ones differ.
  entry.call = trimmed(entry.call);
  entry.logIota = trimmed(entry.logIota);
  entry.dupeIota = trimmed(entry.dupeIota);
  if (!entry.logIota.empty()) entry.iota = entry.logIota;

  Field next;
  std::string iotaPreset;
  bool iotaPresetGiven = false;
  // Tested before the quick commit below: iotaGood may have been set on an earlier run, and a dupe
  // must not be committed with a reference other than that of the QSO it duplicates.
  if (entry.dupe && entry.iota != entry.dupeIota && entry.rstSentGood && entry.rstRcvdGood &&
      entry.iotaGood) {
    dupeIotaMessage(ctx, entry);
    next = Field::Iota;
  } else if (callEndKey == 1 && complete(entry)) {
    return commitOrRefuse(ctx, entry);
  } else {
    // The sent report is skipped when it has no field of its own, and also when random reports are
    // on and the callsign was left with Enter. Tab still opens it in the latter case.
    next = (at.reportsFixed || (ctx.randomRst && callEndKey == 1)) ? Field::Serial : Field::RstSent;
  }

  for (;;) {
    switch (next) {
      case Field::RstSent: {
        std::string text = entry.rstSent;
        int cursor = ctx.randomRst ? 1 : 2;
        FieldExit exit;
        for (;;) {
          exit = editField(ctx, text, "I", reportWidth, reportWidth, at.rstSentCol(), cursor);
          if (exit.abandon) return {ExchangeEnd::NewEntry, 0, true};
          if (RstCheck(text, ctx.mode)) break;
          exchangeMessage(ctx, "That RST was invalid", entry);
          // A refused report falls back to the last accepted one, because entry.rstSent is not
          // changed until RstCheck passes. The received report goes back to the mode's default
          // instead.
          text = entry.rstSent;
        }
        entry.rstSent = text;
        entry.keyerRst = ctx.randomRst ? text : keyerReport(text);
        entry.rstSentGood = true;
        if (exit.endKey == 1 && complete(entry)) return commitOrRefuse(ctx, entry);
        next = Field::RstRcvd;
        break;
      }
      case Field::RstRcvd: {
        std::string text = entry.rstRcvd;
        FieldExit exit;
        for (;;) {
          exit = editField(ctx, text, "I", reportWidth, reportWidth, at.rstRcvdCol(), 2);
          if (exit.abandon) return {ExchangeEnd::NewEntry, 0, true};
          if (RstCheck(text, ctx.mode)) break;
          exchangeMessage(ctx, "That RST was invalid", entry);
          text = defaultReport(ctx.mode);
        }
        entry.rstRcvd = text;
        entry.rstRcvdGood = true;
        if (exit.endKey == 1 && complete(entry)) return commitOrRefuse(ctx, entry);
        // With fixed reports the sent and received fields share column 31, so there is no sent
        // field to go to and Tab leads to the callsign.
        if (exit.endKey == 2 && at.reportsFixed) return {ExchangeEnd::BackToCall, 0};
        next = Field::Serial;
        break;
      }
      case Field::Serial: {
        std::string text = withoutLeadingZeros(entry.serial);
        FieldExit exit = editField(ctx, text, "I", 0, 4, at.serialCol(), 0);
        if (exit.abandon) return {ExchangeEnd::NewEntry, 0, true};
        if (text.empty()) {
          if (exit.endKey == 3) {
            next = Field::RstRcvd;
            break;
          }
          screen.blank(kEntryRow, at.rstRcvdCol(), 12, ctx.colours.screenFg, ctx.colours.screenBg);
          if (entry.dupe) {
            // An emptied serial on a dupe throws the QSO away.
            entry.call.clear();
            screen.blank(24, 1, 70, ctx.colours.screenFg, ctx.colours.screenBg);
            screen.blank(25, 1, 72, ctx.colours.messageFg, ctx.colours.messageBg);
            // The result leaves quickMemoryKey false, unlike an abandoned field, so the discarded
            // call is not stored.
            return {ExchangeEnd::NewEntry, 0};
          }
          entry.serial.clear();
          entry.serialGood = false;
          next = Field::RstRcvd;
          break;
        }
        // Pads to the four digits the log entry expects: "7" becomes "0007". The min keeps the
        // unsigned subtraction from wrapping.
        entry.serial = std::string(4 - std::min<size_t>(4, text.size()), '0') + text;
        entry.serialGood = true;
        if (exit.endKey == 3) {
          next = Field::RstRcvd;
          break;
        }
        // Only a warning: with 47 received last time, "0045" shows it for two seconds and is then
        // taken as typed. An equal serial passes quietly.
        if (entry.workedBefore && numberOf(entry.serial) < entry.lastSerial) {
          screen.put(25, 2, " Warning - Check Serial - previous QSO " + entry.lastSerialText + " ",
                     ctx.colours.emphasisFg, ctx.colours.emphasisBg);
          ctx.host.pause(2);
        }
        if (exit.endKey == 1 && complete(entry)) return commitOrRefuse(ctx, entry);
        next = Field::Iota;
        break;
      }
      case Field::Iota: {
        // DupeCheck does not look up calls this short, so a logged reference still held here
        // cannot belong to this one.
        if (entry.call.size() < 3) entry.logIota.clear();
        std::string text;
        int cursor = 1;
        if (iotaPresetGiven) {
          text = iotaPreset;
          iotaPresetGiven = false;
        } else {
          text = entry.dupe ? entry.logIota : entry.iota;
          if (!entry.logIota.empty() && text.empty()) text = entry.logIota;
        }
        if (text.empty()) {
          text = entry.continent;
          cursor = 0;  // after the continent, ready for the number
        }
        FieldExit exit;
        std::string ref;
        std::string warnedUnlisted;  // the unlisted reference already warned about
        // Only a number completes the preset continent: a reference typed
        // whole (a letter first) takes its place.
        const std::string preset = text == entry.continent ? text : std::string();
        for (;;) {
          // The preset lives in editor state shared by the fields, so it is set just before this
          // edit and cleared straight after it. Left set, it would reach the next field edited.
          ctx.editor.GivingPreset = preset;
          exit = editField(ctx, text, "N", 0, 5, at.iotaCol(), cursor);
          ctx.editor.GivingPreset.clear();
          if (exit.abandon) return {ExchangeEnd::NewEntry, 0, true};
          if (text.empty() && entry.logIota.empty()) {
            ref.clear();
            break;
          }
          // Padding comes before the comparisons, as references in the log are matched as text:
          // "EU5" must become "EU005" to equal the logged one.
          ref = IotaPad(text);
          if (ref != text)
            screen.put(kEntryRow, at.iotaCol(), ref, ctx.colours.entryFg, ctx.colours.entryBg);
          IotaName(ctx.host, ref, ctx.islandName, ctx.colours.emphasisFg, ctx.colours.emphasisBg);
          // A station keeps one reference for the whole log.
          bool bare = ref.empty() || ref.size() == 2;
          // With EU005 in the log, both "EU012" and an emptied field are refused and EU005 is put
          // back. With a blank in the log, an empty field or a bare "EU" passes, since both mean
          // no reference.
          if (entry.workedBefore && ref != entry.logIota && !(entry.logIota.empty() && bare)) {
            exchangeMessage(ctx,
                            "IOTA must be ." +
                                (entry.logIota.empty() ? std::string("Blank.") : entry.logIota) +
                                ".  Edit later." + std::string(40, ' '),
                            entry);
            text = entry.logIota;
            cursor = 0;
            continue;
          }
          if (!ref.empty()) {
            IotaCheckResult check = IotaCheck(ref, false);
            if (!check.good) {
              if (exit.endKey == 1) exchangeMessage(ctx, "*" + ref + "*  Invalid", entry);
              text = ref;
              cursor = check.cursor;
              continue;
            }
            // A bare continent is accepted as no reference, so "EU" must not be stored as one.
            if (check.empty) ref.clear();
          }
          // A miskeyed number is caught here; the station's reference in the
          // log was taken before.
          if (!ref.empty() && ref != entry.logIota && ref != warnedUnlisted && ctx.islandListed &&
              !ctx.islandListed(ref)) {
            exchangeMessage(ctx, UnlistedIslandMessage(ref), entry);
            // Remembered across passes of this loop, so leaving the field again with the same
            // reference takes it, while a different unlisted one brings a new warning.
            warnedUnlisted = ref;
            text = ref;
            cursor = 0;
            continue;
          }
          // Taken: what the island name left of the warning goes.
          if (!ref.empty() && ref == warnedUnlisted)
            screen.blank(25, 1, 34, ctx.colours.messageFg, ctx.colours.messageBg);
          break;
        }
        // Otherwise the next run would copy the logged reference back over the blank just
        // accepted.
        if (ref.empty()) entry.logIota.clear();
        entry.iota = ref;
        settleMult(ctx, entry);
        entry.iotaGood = true;
        if (text.empty() && exit.endKey != 1) {
          next = Field::RstRcvd;
          break;
        }
        if (!entry.callGood) return {ExchangeEnd::BackToCall, 0};
        if (entry.dupe && ref != entry.dupeIota) {
          dupeIotaMessage(ctx, entry);
          // Undoes the flag set above, so the dupe cannot be committed until the references agree.
          // The preset has a flag of its own because the earlier QSO's reference may be blank,
          // which an empty text alone could not tell from no preset.
          entry.iotaGood = false;
          iotaPreset = entry.dupeIota;
          iotaPresetGiven = true;
          next = Field::Iota;
          break;
        }
        if (exit.endKey == 1 && complete(entry)) return commitOrRefuse(ctx, entry);
        if (at.reportsFixed) {
          next = Field::RstRcvd;
          break;
        }
        return {ExchangeEnd::BackToCall, 0};
      }
    }
  }
}

// Loops until judgeTime gives something other than a refusal. The last time is changed only by an
// accepted time or a day change, so refused input leaves the reference point alone.
TimePrompt TimeEntry(Host& host, int& lastHour, int& lastMinute, bool soundOn,
                     const EntryColours& colours) {
  Screen& screen = host.screen();
  for (;;) {
    screen.put(kEntryRow, 6, " ...." + std::string(40, ' '), colours.entryFg, colours.entryBg);
    screen.locate(kEntryRow, 7);
    screen.color(colours.entryFg, colours.entryBg);
    std::string typed = lineInput(host, "", 8);
    // The command words are matched in capitals. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TimeAnswer answer = judgeTime(typed, lastHour, lastMinute);
    switch (answer.kind) {
      case TimeAnswer::Command:
        return {TimePrompt::Command, "", "", answer.command};
      case TimeAnswer::DayChange:
        // No hour is below 0, so the early hour that caused the day change is not judged as
        // another one when typed again.
        lastHour = 0;
        return {TimePrompt::DayChange, "", "", ""};
      case TimeAnswer::Accepted:
        lastHour = std::stoi(answer.hour);
        lastMinute = std::stoi(answer.minute);
        screen.put(kEntryRow, 6, answer.hour + ":" + answer.minute + " ", colours.entryFg,
                   colours.entryBg);
        return {TimePrompt::Time, answer.hour, answer.minute, ""};
      case TimeAnswer::Refused:
        ErrorBeep(host, soundOn);
        if (!answer.message.empty())
          screen.message(25, 2, answer.message, colours.messageFg, colours.messageBg);
        break;
    }
  }
}

}  // namespace qz
