#include "logger/edit_mode.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/write_retry.h"
#include "logger/commands.h"
#include "logger/shared_session.h"
#include "scoring/exchange_rules.h"
#include "scoring/log_load.h"
#include "scoring/window_text.h"
#include "toolkit/error_beep.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// "0045" gives "45", while "0000" gives an empty string, which the serial field treats as no
// serial at all.
std::string withoutLeadingZeros(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// EU005 is offered as EU5.
std::string referencePreset(const std::string& iota) {
  // A reference this short has no number to strip, and substr(2) would throw on fewer than two
  // characters.
  if (iota.size() < 3) return iota;
  return iota.substr(0, 2) + withoutLeadingZeros(iota.substr(2));
}

// The serial as the log window shows it: 0 as blanks, one leading "0" as a blank.
std::string serialShown(std::string_view field) {
  std::string s(field);
  // Brought to four characters first. A short "12" becomes "12  ", which is no longer all digits
  // and is returned as it stands.
  s.resize(4, ' ');
  if (s.find_first_not_of("0123456789") != std::string::npos) return s;
  return s == "0000" ? "    " : leadingZeroBlank(s);
}

// GoTo and BandMove keep the loop in EditQso going; the other three end it. Only Apply uses the
// contents of the form.
enum class Leave { Apply, Abandon, GoTo, BandMove, End };

struct Outcome {
  Leave how = Leave::Abandon;
  int next = 0;       // GoTo: the QSO to edit
  int scroll = 0;     // GoTo: the log window's scroll code
  int direction = 0;  // BandMove: -1 down (F1), +1 up (F2)
  int auditKind = 0;  // Apply: 1 when the callsign or the reference changed
};

// The fields follow one another in this order, and the reference leads back to the callsign. With
// fixed reports RstSent is passed over.
enum class FormField { Call, RstSent, RstRcvd, Serial, Iota };

// One QSO's edit form on its row of the log window.
class EditForm {
 public:
  // The fields are copied out of the record, so abandoning needs no undo. The serial keeps its
  // leading zeros here; serialField strips them for editing.
  EditForm(LoggingContext& ctx, int n, int row)
      : ctx_(ctx), s_(ctx.host.screen()), n_(n), row_(row), layout_{ctx.run.rstAlways == 'Y'} {
    const std::string& r = ctx.log.record(n);
    call_ = trimmed(fieldOf(r, rec::Call));
    rstSent_ = trimmed(fieldOf(r, rec::RstSent));
    rstRcvd_ = trimmed(fieldOf(r, rec::RstRcvd));
    serial_ = std::string(fieldOf(r, rec::Serial));
    iota_ = trimmed(fieldOf(r, rec::Iota));
    // Sets the width of a report: two digits for SSB, three otherwise.
    ssb_ = fieldOf(r, rec::Mode) == "1";
    fg_ = ctx.windows.colours.logFg();
    bg_ = ctx.windows.colours.background;
  }

  // Draws from the record and not from the form's copies, so it shows the QSO as logged.
  void draw() {
    const std::string& r = ctx_.log.record(n_);
    s_.blank(row_, 1, layout_.reportsFixed ? 47 : 51, fg_, bg_);
    const std::string_view band = fieldOf(r, rec::Band);
    // The band is stored as a digit, so '3' gives 3; an empty field gives 0.
    const int b = band.empty() ? 0 : band[0] - '0';
    s_.put(row_, 1, " " + metresOfBand(b) + "m", fg_, bg_);
    s_.put(row_, 6, timeOfRecord(r), fg_, bg_);
    s_.put(row_, 12, entryQsoNumber(n_), fg_, bg_);
    s_.put(row_, 18, std::string(fieldOf(r, rec::Call)), fg_, bg_);
    if (!layout_.reportsFixed)
      s_.put(row_, layout_.rstSentCol(), std::string(fieldOf(r, rec::RstSent)), fg_, bg_);
    s_.put(row_, layout_.rstRcvdCol(), std::string(fieldOf(r, rec::RstRcvd)), fg_, bg_);
    s_.put(row_, layout_.serialCol(), serialShown(fieldOf(r, rec::Serial)), fg_, bg_);
    s_.put(row_, layout_.iotaCol(), std::string(fieldOf(r, rec::Iota)) + "  ", fg_, bg_);
    // A dupe is shown before a multiplier. All three texts are five wide, so each covers the one
    // before.
    const std::string flag = fieldOf(r, rec::Dupe) == "D"   ? "Dupe "
                             : fieldOf(r, rec::Mult) == "M" ? "Mult "
                                                            : "     ";
    s_.put(row_, layout_.iotaCol() + 6, flag, fg_, bg_);
  }

  // Each field method receives the current field by reference. It either returns an outcome, which
  // ends the form, or sets the reference to the field that comes next.
  Outcome run() {
    FormField field = FormField::Call;
    for (;;) {
      std::optional<Outcome> done;
      switch (field) {
        case FormField::Call:
          done = callField(field);
          break;
        case FormField::RstSent:
        case FormField::RstRcvd:
          done = reportField(field);
          break;
        case FormField::Serial:
          done = serialField(field);
          break;
        case FormField::Iota:
          done = iotaField(field);
          break;
      }
      if (done) return *done;
    }
  }

  // The serial is filled up to four digits, "45" to "0045". The min keeps the unsigned subtraction
  // from wrapping round if it were longer than four.
  QsoChange change() const {
    return {call_, iota_, rstSent_, rstRcvd_,
            std::string(4 - std::min<size_t>(4, serial_.size()), '0') + serial_};
  }
  // Compares with the record in the log, so it must be asked before the change is applied;
  // afterwards it would find no difference.
  bool callChanged() const { return call_ != trimmed(fieldOf(ctx_.log.record(n_), rec::Call)); }
  bool iotaChanged() const { return iota_ != trimmed(fieldOf(ctx_.log.record(n_), rec::Iota)); }
  const std::string& call() const { return call_; }

 private:
  struct FieldExit {
    int endKey = 0;
    bool abandon = false;
  };

  bool allGood() const { return callGood_ && sentGood_ && rcvdGood_ && serialGood_ && iotaGood_; }
  // True when the reference is the one thing wrong. End key 1 then jumps straight to it instead of
  // walking through the other fields.
  bool allButIota() const {
    return callGood_ && sentGood_ && rcvdGood_ && serialGood_ && !iotaGood_;
  }
  FormField firstReport() const {
    return layout_.reportsFixed ? FormField::Serial : FormField::RstSent;
  }

  // An empty message gives the beep alone and leaves row 25 as it is.
  void refuse(const std::string& message) {
    ErrorBeep(ctx_.host, ctx_.soundOn);
    if (!message.empty()) s_.put(25, 2, message, ctx_.colours.messageFg, ctx_.colours.messageBg);
  }

  // A keyer hot key goes to the keyer, and the field is then edited again;
  // Alt-W and F11 (12) stand for Alt-Y. Returns the hot key, 0 for none.
  int takeHotKey(int keyCode, const std::string& text) {
    // Read and cleared at once, so the same hot key is not taken a second time on the next pass.
    const int hot = ctx_.editor.HotKey;
    ctx_.editor.HotKey = 0;
    if (hot == 0) return 0;
    if (hot != 10 && hot != 12) {  // Alt-X and Alt-Q end nothing here
      CommandRequest k;
      k.kind = CommandRequest::Key;
      k.hotKey = hot;
      k.keyCode = keyCode;
      k.fieldText = text;
      // The result is dropped on purpose of the loop: nothing the command answers, such as a new
      // entry, can end the edit.
      DispatchCommand(ctx_, k);
    }
    return hot;
  }

  // Text and cursor go in and come back changed, so a caller that loops resumes where the operator
  // was. A return of 0 means the editor came back without an end key.
  int edit(std::string& text, const char* mode, int minLen, int maxLen, int col, int& cursor,
           int& keyCode, int& allDigits) {
    int endKey = 0;
    keyCode = allDigits = 0;
    XXINPUT(ctx_.host, ctx_.editor, text, mode, minLen, maxLen, row_, col, cursor, endKey, keyCode,
            allDigits, ctx_.insert, ctx_.log.nextQso, fg_, bg_, ctx_.soundOn ? 1 : 0);
    return endKey;
  }

  // The fields after the callsign: hot keys and time-outs carry on in the field.
  FieldExit exchangeField(std::string& text, const char* mode, int minLen, int maxLen, int col,
                          int cursor) {
    for (;;) {
      int keyCode = 0, allDigits = 0;
      const int endKey = edit(text, mode, minLen, maxLen, col, cursor, keyCode, allDigits);
      if (const int hot = takeHotKey(keyCode, text)) {
        if (hot == 12) return {0, true};
        continue;
      }
      if (keyCode == 199) return {0, true};  // Alt-Y: nothing applied
      // Any other return, such as a time-out with end key 0, goes round again with the text and
      // cursor kept.
      if (endKey >= 1 && endKey <= 3) return {endKey, false};
    }
  }

  // Works on a copy of the callsign, and call_ is set only when the field is left for another
  // field or to apply. The browse keys return a GoTo without storing anything.
  std::optional<Outcome> callField(FormField& next) {
    std::string text = call_;
    int cursor = 0, endKey = 0;
    for (;;) {
      int keyCode = 0, allDigits = 0;
      endKey = edit(text, "C", 3, 12, 18, cursor, keyCode, allDigits);
      // editOne sets this state to 1 before the form starts. A 2 or 3 is tested ahead of the other
      // keys and set back to 1, so it does not count twice.
      const int browse = ctx_.editor.BrowseState;
      if (browse == 2 || browse == 3) {  // F1 or F2 on the untouched field
        ctx_.editor.BrowseState = 1;
        return Outcome{Leave::BandMove, 0, 0, browse == 2 ? -1 : +1};
      }
      if (const int hot = takeHotKey(keyCode, text)) {
        if (hot == 12) return Outcome{Leave::Abandon};
        continue;
      }
      if (endKey == 0) {
        const int last = ctx_.log.count();
        switch (keyCode) {
          case 98:  // Up on the untouched field
            // Going up stops at QSO 1, which is then simply opened again.
            return Outcome{Leave::GoTo, std::max(1, n_ - 1), logkey::EditUp};
          case 99:
            // Going down from the last QSO ends the edit: with 20 in the log, QSO 20 leads to End
            // and not to 21.
            if (n_ + 1 > last) return Outcome{Leave::End};
            return Outcome{Leave::GoTo, n_ + 1, logkey::EditDown};
          case logkey::PgUp:
            return Outcome{Leave::GoTo, std::max(1, n_ - kLogLines), logkey::EditUp};
          case logkey::PgDn:
            // A page that would pass the last QSO also ends the edit, even if some QSOs lie
            // between; paging up stops at 1 instead.
            if (n_ + kLogLines > last) return Outcome{Leave::End};
            return Outcome{Leave::GoTo, n_ + kLogLines, logkey::EditDown};
          case 199:  // Alt-Y
            return Outcome{Leave::Abandon};
          default:  // the editor's pause, or a key without a meaning here
            continue;
        }
      }
      // A callsign of digits only is refused, except on end key 2, which may leave the field in
      // any state. validCallsign below then decides whether the form can be applied.
      if (endKey != 2 && allDigits == 1) {
        refuse(kEditCallNeedsLetter);
        cursor = 0;
        continue;
      }
      // These two words are not accepted as a callsign; the field gets back the call it started
      // with.
      if (text == "END" || text == "QUIT") {
        refuse("");
        text = call_;
        cursor = 0;
        continue;
      }
      break;
    }
    call_ = text;
    // A bad callsign does not hold the operator in the field, but the flag keeps the form from
    // being applied until it is corrected.
    callGood_ = validCallsign(text);
    if (endKey == 1 && allGood()) return Outcome{Leave::Apply};
    next = endKey == 1 && allButIota() ? FormField::Iota : firstReport();
    return std::nullopt;
  }

  // Serves both reports. On entry next names the field being edited, so it must be read before it
  // is overwritten with the field to follow.
  std::optional<Outcome> reportField(FormField& next) {
    const bool sent = next == FormField::RstSent;
    std::string& value = sent ? rstSent_ : rstRcvd_;
    const int width = ssb_ ? 2 : 3;
    const char* mode = ssb_ ? "SSB" : "CW";
    std::string text = value;
    FieldExit exit;
    for (;;) {
      exit = exchangeField(text, "I", width, width,
                           sent ? layout_.rstSentCol() : layout_.rstRcvdCol(), 2);
      if (exit.abandon) return Outcome{Leave::Abandon};
      // An invalid report cannot be left by any end key: the loop puts the former value back and
      // asks again. The flag can therefore be set without a test below.
      if (RstCheck(text, mode)) break;
      refuse(kEditRstInvalid);
      text = value;
    }
    value = text;
    (sent ? sentGood_ : rcvdGood_) = true;
    if (exit.endKey == 1 && allGood()) return Outcome{Leave::Apply};
    if (exit.endKey == 1 && allButIota()) {
      next = FormField::Iota;
      return std::nullopt;
    }
    next = sent ? FormField::RstRcvd : FormField::Serial;
    return std::nullopt;
  }

  std::optional<Outcome> serialField(FormField& next) {
    std::string text = withoutLeadingZeros(serial_);
    FieldExit exit;
    for (;;) {
      exit = exchangeField(text, "I", 0, 4, layout_.serialCol(), 0);
      if (exit.abandon) return Outcome{Leave::Abandon};
      // An empty serial is refused only on end key 1. The other end keys may leave it empty, which
      // clears serialGood_ and blocks applying, while serial_ keeps its old value.
      if (!text.empty() || exit.endKey != 1) break;
      refuse("");
    }
    serialGood_ = !text.empty();
    if (serialGood_) serial_ = std::string(4 - std::min<size_t>(4, text.size()), '0') + text;
    if (exit.endKey == 1 && allGood()) return Outcome{Leave::Apply};
    next = FormField::Iota;
    return std::nullopt;
  }

  std::optional<Outcome> iotaField(FormField& next) {
    std::string text = referencePreset(iota_);
    int cursor = text.empty() ? 0 : 3;
    FieldExit exit;
    std::string ref;
    std::string warnedUnlisted;  // the unlisted reference already warned about
    for (;;) {
      exit = exchangeField(text, "N", 0, 5, layout_.iotaCol(), cursor);
      if (exit.abandon) return Outcome{Leave::Abandon};
      if (text.empty()) {
        ref.clear();
        iotaGood_ = true;
        break;
      }
      ref = IotaPad(text);
      if (ref != text) s_.put(row_, layout_.iotaCol(), ref, fg_, bg_);
      IotaName(ctx_.host, ref, ctx_.islandName, ctx_.colours.emphasisFg, ctx_.colours.emphasisBg);
      const IotaCheckResult check = IotaCheck(ref, true);
      iotaGood_ = check.good;
      if (check.good && ref != iota_ && ref != warnedUnlisted && ctx_.islandListed &&
          !ctx_.islandListed(ref)) {
        refuse(UnlistedIslandMessage(ref));
        warnedUnlisted = ref;
        text = ref;
        cursor = 0;
        continue;
      }
      // Taken: what the island name left of the warning goes.
      if (check.good && ref == warnedUnlisted)
        s_.blank(25, 1, 34, ctx_.colours.messageFg, ctx_.colours.messageBg);
      if (check.good || exit.endKey != 1) break;
      refuse("*" + ref + "*  Invalid");
      text = ref;
      cursor = check.cursor;
    }
    if (iotaGood_) iota_ = ref;
    if (exit.endKey == 1 && allGood()) return Outcome{Leave::Apply};
    next = FormField::Call;
    return std::nullopt;
  }

  LoggingContext& ctx_;
  Screen& s_;
  int n_, row_;
  EntryLayout layout_;
  int fg_ = 11, bg_ = 0;
  bool ssb_ = false;
  std::string call_, rstSent_, rstRcvd_, serial_, iota_;
  // All start true, so a record can be applied straight from the callsign field without visiting
  // the others.
  bool callGood_ = true, sentGood_ = true, rcvdGood_ = true, serialGood_ = true, iotaGood_ = true;
};

// The records of the log end to end, as the file holds them before an edit:
// what the log goes back to should the edit's write be given up.
std::string recordsOf(const ContestLog& log) {
  std::string records;
  records.reserve(static_cast<size_t>(log.count()) * kRecordLength);
  for (int q = 1; q <= log.count(); ++q) records += log.record(q);
  return records;
}

// The log in memory built again from those records, as a load of the file builds it.
void restoreLog(LoggingContext& ctx, const std::string& records) {
  std::vector<std::string_view> lines(kFirstQsoLine - 1);
  const std::string_view all = records;
  for (size_t at = 0; at < all.size(); at += kRecordLength)
    lines.push_back(all.substr(at, kRecordLength));
  LoadDisplay display;
  display.row = 25;
  display.col = 2;
  LoadQsos(ctx.log, lines, ctx.host, display);
}

// Every changed record at its own place, all of them or none, on disk with
// one sync. A failed write is asked again (R) until it is done, or given up
// (Esc): the file then holds what it held, and the log in memory goes back to
// the records before the edit. False when given up.
bool writeChanged(LoggingContext& ctx, const std::vector<int>& changed,
                  const std::string& recordsBefore) {
  if (changed.empty()) return true;
  std::vector<std::pair<int, std::string>> records;
  if (ctx.share) {
    records = ShareOwnRecords(ctx, changed);  // at their own numbers; others' stay theirs
  } else {
    records.reserve(changed.size());
    for (int q : changed) records.emplace_back(q + kFirstQsoLine - 1, ctx.log.record(q));
  }
  if (records.empty() ||
      tryWithRetry(ctx.host, ctx.file.path(),
                   [&](std::string& error) { return ctx.file.writeRecords(records, error); })) {
    if (ctx.share) {
      ShareEdited(ctx, changed);
      ShareFlush(ctx);
    }
    return true;
  }
  // A shared log is merged again from the records on disk, this station's and the others'.
  if (ctx.share)
    MergeSharedLog(ctx);
  else
    restoreLog(ctx, recordsBefore);
  return false;
}

// Another station's QSO is edited at that station, which owns its record.
bool refusedAsOthers(LoggingContext& ctx, int n) {
  const char station = ShareStationAt(ctx, n);
  if (station == ' ') return false;
  Screen& s = ctx.host.screen();
  s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
  s.put(25, 2,
        "QSO logged by station " + std::string(1, station) + " - edit it at station " +
            std::string(1, station),
        ctx.colours.messageFg, ctx.colours.messageBg);
  ErrorBeep(ctx.host, ctx.soundOn);
  ctx.host.pause(3);
  return true;
}

void redrawAfterChange(LoggingContext& ctx) {
  ctx.windows.LogWin(logkey::Redraw);
  ctx.windows.MultWin();
  ctx.windows.ScoreWin();
}

// Opens the form of QSO n over its row of the log window and runs it.
Outcome editOne(LoggingContext& ctx, int n, int scroll, QsoChange& change, bool& callChanged,
                bool& iotaChanged) {
  Screen& s = ctx.host.screen();
  const WindowColours& wc = ctx.windows.colours;
  s.blank(kEntryRow, 18, 12, ctx.colours.entryFg, ctx.colours.entryBg);
  ctx.editingQso = n;
  s.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
  s.put(25, 2, "Editing QSO " + basicNumber(n), wc.logFg(), wc.background);

  // The QSO must be marked before the window is drawn, because the drawing yields its row. Row 0
  // means it is not in view, and a second call then centres it.
  ctx.windows.logWin.edited = n;
  ctx.windows.LogWin(scroll);
  if (ctx.windows.logWin.editRow == 0) ctx.windows.LogWin(logkey::EditCentre);
  const int row = ctx.windows.logWin.editRow;

  // Set anew for each QSO, so the callsign counts as untouched and the browse keys work again from
  // the first key.
  ctx.editor.BrowseState = 1;
  ctx.editor.FieldTouched = 0;
  EditForm form(ctx, n, row);
  form.draw();
  Outcome o = form.run();
  // The three output arguments are filled for Apply only. The comparisons happen here, while the
  // log still holds the old record.
  if (o.how == Leave::Apply) {
    change = form.change();
    callChanged = form.callChanged();
    iotaChanged = form.iotaChanged();
  }
  return o;
}

}  // namespace

RescoreRules rescoreRulesOf(const LoggingContext& ctx) {
  RescoreRules rules;
  rules.own = ctx.own;
  // The lookup is copied into the rule, so the rule does not depend on the context afterwards.
  // Without a lookup, or for a call shorter than three characters, the country key is empty.
  rules.countryKeyOf = [lookup = ctx.lookupCountry](const std::string& call) {
    return lookup && call.size() >= 3 ? lookup(call).key : std::string();
  };
  return rules;
}

void EditQso(LoggingContext& ctx, int n, int scrollCode) {
  if (n < 1 || n > ctx.log.count()) return;
  RunState& run = ctx.run;
  const int band = run.band, modeIndex = run.modeIndex;
  const std::string modeText = run.modeText;
  const char modeDigit = run.modeDigit;
  struct Leaving {  // whatever ends the edit, the logging screen gets its state back
    LoggingContext& ctx;
    ~Leaving() {
      ctx.editor.BrowseState = 0;
      ctx.editor.FieldTouched = 0;
      ctx.editingQso = 0;
      ctx.windows.logWin.edited = 0;
    }
  } leaving{ctx};

  // Nothing is opened on another station's QSO: its message stays on row 25.
  if (refusedAsOthers(ctx, n)) return;
  const RescoreRules rules = rescoreRulesOf(ctx);
  int scroll = scrollCode;
  bool written = true;
  for (;;) {
    if (refusedAsOthers(ctx, n)) break;
    QsoChange change;
    bool callChanged = false, iotaChanged = false;
    Outcome o = editOne(ctx, n, scroll, change, callChanged, iotaChanged);
    if (o.how == Leave::GoTo) {
      n = o.next;
      scroll = o.scroll;
      continue;
    }
    if (o.how == Leave::BandMove) {
      const std::string before = recordsOf(ctx.log);
      if (writeChanged(ctx, MoveQsoBand(ctx.log, rules, n, o.direction), before))
        AuditEdit(ctx, 2, n);
      redrawAfterChange(ctx);
      scroll = logkey::Redraw;
      continue;
    }
    if (o.how == Leave::Apply) {
      const std::string before = recordsOf(ctx.log);
      const std::vector<int> changed = ApplyQsoChange(ctx.log, rules, n, change);
      written = writeChanged(ctx, changed, before);
      if (written && callChanged) ctx.lastLoggedCall = trimmed(change.call);
      if (!changed.empty()) {
        ctx.windows.MultWin();
        ctx.windows.ScoreWin();
      }
      if (written) AuditEdit(ctx, callChanged || iotaChanged ? 1 : 0, n);
    }
    break;
  }
  // Re-scoring never changes the band and mode in use; they are put back all the same.
  run.band = band;
  run.modeIndex = modeIndex;
  run.modeText = modeText;
  run.modeDigit = modeDigit;
  ctx.windows.logWin.edited = 0;
  ctx.windows.LogWin(logkey::Redraw);
  Screen& screen = ctx.host.screen();
  screen.blank(25, 1, 70, ctx.colours.messageFg, ctx.colours.messageBg);
  if (!written)
    screen.put(25, 2, kEditNotWritten + basicNumber(n) + "is as the file holds it",
               ctx.colours.messageFg, ctx.colours.messageBg);
  ctx.windows.IotaWin(ctx.log.lastIota);
}

}  // namespace qz
