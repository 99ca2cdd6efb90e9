/*
 * Reads one field from the keyboard into the caller's string, drawing text and dots on the screen
 * as it goes. A call whose arguments fail the checks returns at once; otherwise an editor object
 * serves that one call and loops: draw, wait for a key, dispatch it, until a handler returns true.
 * Results go out through the caller's references and the shared state, which also carries the undo
 * text from one call to the next. A callsign field returns after half a second without a key, and
 * a new call with the same text and cursor goes on editing.
 */
#include "toolkit/field_editor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "toolkit/error_beep.h"
#include "toolkit/field_editor_words.h"
#include "toolkit/number_format.h"

namespace qz {

namespace {

// The editor hands the callsign field back after 500 idle polls of the
// keyboard, a millisecond each: half a second without a key.
constexpr double kIdleSeconds = 0.5;
constexpr int kMessageFg = 15;

// Codes of the editor's own, beside the scan codes it passes back unchanged.
constexpr int kEqualsCode = 143, kCommaCode = 165, kPeriodCode = 166, kDashCode = 199,
              kClearedCode = 299, kRecallCode = 321, kBrowseUp = 98, kBrowseDown = 99;

bool isFunctionKey(int code) { return code >= scan::F1 && code <= scan::F10; }
bool isKeyerKey(int code) { return code >= scan::F1 && code <= scan::F1 + 8; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return c >= 'A' && c <= 'Z'; }

// Extended keys that leave the field at once with a hot-key number.
int extendedHotKey(int code, int qsonum) {
  if (code == scan::altLetter('K')) return qsonum > 0 ? 1 : 0;
  if (code >= scan::AltF1 && code <= scan::AltF1 + 9) return 2;
  if (code >= scan::ShiftF1 && code <= scan::ShiftF1 + 9) return 3;
  if (code == scan::altLetter('P')) return 5;
  if (code == scan::altLetter('X') || code == scan::altLetter('Q')) return 10;
  if (code == scan::altLetter('H')) return 11;
  if (code == scan::altLetter('W') || code == scan::F11) return 12;
  return 0;
}

// Alt-letters standing in for function keys (for keyboards and terminals without them).
int altShortcut(int code) {
  if (code == scan::altLetter('E') || code == scan::altLetter('N')) return scan::F1 + 6;
  if (code == scan::altLetter('B')) return scan::F1 + 7;
  if (code == scan::altLetter('C')) return scan::F1 + 5;
  if (code == scan::altLetter('M')) return scan::F10;
  if (code == scan::altLetter('Z')) return scan::F1 + 1;
  if (code == scan::altLetter('U')) return kEqualsCode;
  return 0;
}

// Holds the arguments and cursor of one call. A key handler returns true to leave the field and
// false to go on; each way out ends in finish(), which settles the insert flag.
class FieldEditor {
 public:
  FieldEditor(Host& host, FieldEditorShared& shared, std::string& text, char mode, int minn,
              int maxx, int row, int col, int& curpos, int& endkey, int& keycode, int& alldig,
              int& insrt, int qsonum, int fg, int bg, int beepon)
      : host_(host),
        screen_(host.screen()),
        sh_(shared),
        text_(text),
        mode_(mode),
        minn_(minn),
        maxx_(maxx),
        row_(row),
        col_(col),
        curpos_(curpos),
        endkey_(endkey),
        keycode_(keycode),
        alldig_(alldig),
        insrt_(insrt),
        qsonum_(qsonum),
        fg_(fg),
        bg_(bg),
        beepon_(beepon) {}

  void run();

 private:
  int len() const { return static_cast<int>(text_.size()); }
  bool empty() const { return text_.empty(); }
  bool callMode() const { return mode_ == 'C'; }
  // Modes where Space ends the field and blanks are only placeholders.
  bool spaceEnds() const { return std::strchr("CAIN", mode_) != nullptr; }
  // A negative qsonum_ keeps messages and indicators off the screen; the field itself is still
  // drawn.
  bool showing() const { return qsonum_ >= 0; }

  bool handle(Key key);
  bool extendedKey(int code, int previous, bool translated);
  bool character(int code);
  bool typed(int c);
  bool accepts(int c) const;
  void place(int c);
  bool accept();
  bool acceptCallField();

  bool normalExit();
  bool finish();
  bool keyerMemory(int code);

  void drawDots(int from, int count);
  void drawText();
  void placeCursor();
  void drawIndicator(int state);
  void clearStatus();
  void refreshCaps();
  void toggleInsert();
  void message(const std::string& text, bool beep = true);
  void minLengthMessage();
  void refuse() { message(""); }
  void dropUndo() { sh_.UndoHeld = 0; }

  Host& host_;
  Screen& screen_;
  FieldEditorShared& sh_;
  std::string& text_;
  char mode_;
  int minn_, maxx_, row_, col_;
  int& curpos_;
  int& endkey_;
  int& keycode_;
  int& alldig_;
  int& insrt_;
  int qsonum_, fg_, bg_, beepon_;

  // Cursor position in the text, counted from 1 and kept within 1 to len() + 1, where the last
  // value means appending.
  int pos_ = 1;
  // The caller's insert flag, put back by finish() in fields other than the callsign.
  int savedInsert_ = 0;
  char lastMark_ = '^';
};

void FieldEditor::run() {
  sh_.HotKey = 0;
  endkey_ = keycode_ = alldig_ = 0;
  savedInsert_ = insrt_;
  if (callMode()) {
    drawIndicator(insrt_);
  } else {
    insrt_ = 0;  // fields other than the callsign always overwrite
  }
  drawDots(1, maxx_);
  // The caller's text is cut to the field so every position below stays inside it.
  if (len() > maxx_) text_.resize(static_cast<size_t>(maxx_));
  // A curpos_ of 0 opens the field at its end; a positive one resumes there, as after a time-out.
  // With "W1AW" in the field, 0 gives 5, 3 gives 3 and 9 is cut to 5.
  pos_ = curpos_ > 0 ? std::min(curpos_, len() + 1) : len() + 1;
  lastMark_ = sh_.CapsShown == 1 ? ' ' : '^';

  for (;;) {
    // Undo lasts only while the field is empty: text typed or supplied by the caller ends it.
    if (!empty() && sh_.UndoHeld) dropUndo();
    drawText();
    placeCursor();
    // Only the callsign field gives control back on a time-out, with endkey_ 0 and curpos_ at the
    // cursor; other fields refresh the Caps Lock mark and wait on.
    while (!host_.waitForKey(kIdleSeconds)) {
      refreshCaps();
      if (callMode()) {
        curpos_ = pos_;
        endkey_ = 0;
        finish();
        return;
      }
    }
    Key key = host_.readKey();
    if (empty() && callMode()) clearStatus();
    if (handle(key)) return;
  }
}

// One key; true when the field has been left.
bool FieldEditor::handle(Key key) {
  bool ext = key.isExtended();
  int code = ext ? key.scan : key.ch;

  // F1..F9 with Caps Lock on never reach the ordinary key reading; with KEYCAPS
  // the plain ones are handled the same way.
  if (ext && isKeyerKey(code) && (host_.capsLock() || sh_.KeyCaps == 1)) return keyerMemory(code);

  bool translated = false;  // editing equivalents only move or delete, never pass a key back
  if (!ext) {
    // A comma is dropped without a beep outside the callsign field, even in modes U and T, where
    // accepts() would take it.
    if (!callMode() && code == ',') return false;
    auto asExtended = [&](int scanCode) {
      ext = translated = true;
      code = scanCode;
    };
    if (code == chr::ctrl('c') || code == chr::ctrl('w')) {
      code = chr::Esc;
    } else if (code == chr::ctrl('d')) {
      asExtended(scan::Del);
    } else if (code == chr::ctrl('f')) {
      asExtended(scan::Right);
    } else if (code == chr::ctrl('b')) {
      asExtended(scan::Left);
    } else if (code == chr::ctrl('a') || code == '[') {
      asExtended(scan::Home);
    } else if (code == chr::ctrl('e') || code == ']') {
      asExtended(scan::End);
    } else if (code == chr::ctrl('t')) {
      sh_.HotKey = 15;
      return finish();
    } else if (code == '=' && callMode()) {
      keycode_ = kEqualsCode;
      return normalExit();
    }
  }
  if (!ext) return character(code);

  // A key consumed by the editor puts back the code it found, so a time-out
  // never reports a cursor key as passed back.
  int previous = keycode_;
  keycode_ = code;
  if ((code == scan::Up || code == scan::Down) && callMode() && sh_.BrowseState == 0 &&
      len() >= 2) {
    keycode_ = kRecallCode;
    return finish();
  }
  // Hot keys leave through finish(), without the redraw and the reset of curpos_ that normalExit()
  // does.
  if (int hot = extendedHotKey(code, qsonum_)) {
    sh_.HotKey = hot;
    return finish();
  }
  if (int shortcut = altShortcut(code)) {
    keycode_ = shortcut;
    return normalExit();
  }
  if (code == scan::Ins) {
    toggleInsert();
    return false;
  }
  if (callMode() && empty() && !translated && (code == scan::Left || code == scan::Right)) {
    return normalExit();
  }
  if (!empty()) {
    if (sh_.BrowseState == 1 && sh_.FieldTouched == 0 &&
        (code == scan::F1 || code == scan::F1 + 1)) {
      sh_.BrowseState = code == scan::F1 ? 2 : 3;
      return finish();
    }
    // Positions start at 1, so 0 can mean that the key does not move the cursor.
    int moved = code == scan::Home    ? 1
                : code == scan::End   ? len() + 1
                : code == scan::Left  ? std::max(1, pos_ - 1)
                : code == scan::Right ? std::min(len() + 1, pos_ + 1)
                                      : 0;
    if (moved) {
      pos_ = moved;
      keycode_ = previous;
      return false;
    }
  }
  return extendedKey(code, previous, translated);
}

// Handles the extended keys left over by handle(). A key used up or ignored here puts previous
// back: Esc on a callsign leaves kClearedCode, and Del on the now empty field must not replace it
// with its own code.
bool FieldEditor::extendedKey(int code, int previous, bool translated) {
  if (code == scan::ShiftTab) {
    endkey_ = 3;
    return accept();
  }
  if (code == scan::Del) {
    sh_.FieldTouched = 1;
    if (pos_ <= len()) {
      text_.erase(static_cast<size_t>(pos_ - 1), 1);
      drawDots(len() + 1, 1);
    }
    keycode_ = previous;
    return false;
  }
  bool passBack = !translated && (code == scan::Up || code == scan::Down || code == scan::PgUp ||
                                  code == scan::PgDn);
  // Alt-Y acts as the dash key in every mode, also in T, where a typed dash is text.
  if (code == scan::altLetter('Y')) keycode_ = kDashCode;
  bool functionKey = isFunctionKey(code) || code == scan::F12 || keycode_ == kDashCode;
  if (!passBack && !functionKey) {  // Home, End and every other key: ignored
    keycode_ = previous;
    return false;
  }
  if (keycode_ == kDashCode) return normalExit();
  if (!callMode()) {
    keycode_ = 0;
    refuse();
    return false;
  }
  if (isFunctionKey(code)) return normalExit();

  // Up, Down, PgUp, PgDn and F12 in the callsign field.
  if (sh_.BrowseState == 1 && sh_.FieldTouched == 0 && passBack) {
    keycode_ = code == scan::Up ? kBrowseUp : code == scan::Down ? kBrowseDown : code;
    return finish();
  }
  // Outside browsing these keys leave only an empty field; with text in it they are refused and
  // editing goes on.
  if (empty() && pos_ == 1) return normalExit();
  keycode_ = 0;
  refuse();
  return false;
}

bool FieldEditor::character(int code) {
  // The test for 0 is needed because strchr also finds the terminating zero of the list.
  if (qsonum_ >= 1 && code != 0 && std::strchr("'#\\&<", code)) {
    sh_.HotKey = 1;
    return finish();
  }
  // Upper-casing comes before typed(), whose letter tests know only A to Z: 97 for a becomes 65.
  if (mode_ != 'T' && code >= 'a' && code <= 'z') code -= 32;
  if (qsonum_ >= 1 && (code == '(' || code == ')' || code == ';')) {
    sh_.HotKey = code == '(' ? 6 : code == ')' ? 7 : 8;
    return finish();
  }
  if (mode_ != 'T' && (code == '-' || code == '_')) {
    keycode_ = kDashCode;
    return normalExit();
  }
  keycode_ = 0;
  switch (code) {
    case chr::Esc:
      // A second Esc brings back the cleared text. It may come from a wider field, so text and
      // cursor are both cut to this one.
      if (sh_.UndoHeld && empty()) {
        text_ = sh_.UndoText.substr(0, static_cast<size_t>(std::max(0, maxx_)));
        pos_ = std::clamp(sh_.UndoPos, 1, len() + 1);
        dropUndo();
      } else if (!empty()) {
        sh_.FieldTouched = 1;
        sh_.UndoText = text_;
        sh_.UndoLen = len();
        sh_.UndoPos = pos_;
        sh_.UndoHeld = 1;
        text_.clear();
        drawDots(1, maxx_);
        pos_ = 1;
        if (callMode()) keycode_ = kClearedCode;
      }
      return false;
    case chr::Backspace:
      // The character left of the cursor has index pos_ - 2: at position 3 of "ABC" the B goes,
      // the cursor moves to 2 and a dot covers the freed third cell.
      if (!empty() && pos_ > 1) {
        sh_.FieldTouched = 1;
        text_.erase(static_cast<size_t>(pos_ - 2), 1);
        --pos_;
        drawDots(len() + 1, 1);
      } else if (!empty()) {
        sh_.FieldTouched = 1;
      }
      return false;
    case chr::Tab:
      // Tab leaves without the length and content checks and keeps the text as it stands,
      // placeholder blanks included.
      endkey_ = 2;
      drawText();
      screen_.blank(row_, col_ + len(), maxx_ - len(), fg_, bg_);
      curpos_ = 0;
      dropUndo();
      return finish();
    case chr::Enter:
      endkey_ = 1;
      return accept();
    case 11:  // Ctrl-K: cut the text at the cursor
      if (!empty()) {
        sh_.FieldTouched = 1;
        // The old length is needed for the dots: "ABCDE" cut at 3 leaves "AB" and three dots from
        // position 3.
        int oldLen = len();
        if (pos_ <= oldLen) text_.resize(static_cast<size_t>(pos_ - 1));
        drawDots(pos_, oldLen - pos_ + 1);
      }
      return false;
    default:
      sh_.FieldTouched = 1;
      return typed(code);
  }
}

bool FieldEditor::typed(int c) {
  if (c == ' ' && spaceEnds()) {
    // In overwrite mode, with text at the cursor and room to spare, Space opens a gap: "W1W" at 3
    // becomes "W1 W", and the next character typed fills the blank. Otherwise Space acts as Enter.
    if (pos_ <= len() && len() < maxx_ && insrt_ == 0) {
      text_.insert(static_cast<size_t>(pos_ - 1), 1, ' ');  // a placeholder; the cursor stays
      return false;
    }
    endkey_ = 1;
    return accept();
  }
  if (callMode() && (c == ',' || c == '.')) {
    if (empty()) return false;
    keycode_ = c == ',' ? kCommaCode : kPeriodCode;
    return normalExit();
  }
  if (!accepts(c)) {
    refuse();
    return false;
  }
  if (!sh_.GivingPreset.empty() && text_ == sh_.GivingPreset && isLetter(c)) {
    // The dots come first, while len() still gives the width to wipe.
    drawDots(1, len());
    text_.clear();
    pos_ = 1;
  }
  place(c);
  return false;
}

bool FieldEditor::accepts(int c) const {
  switch (mode_) {
    case 'C':
      return isLetter(c) || isDigit(c) || c == '/' || c == '?' || c == '*';
    case 'A':
      return isLetter(c);
    case 'I':
      return isDigit(c);
    case 'N':
      return isLetter(c) || isDigit(c);
    default:  // U and T
      return c >= 32 && c <= 126;
  }
}

void FieldEditor::place(int c) {
  char ch = static_cast<char>(c);
  // At its end the text grows in either insert state; inside it, overwriting keeps the length and
  // so works even in a full field. A message leaves text and cursor as they were.
  if (pos_ > len()) {
    if (len() >= maxx_) {
      message("Already maximum size.    ");
    } else {
      text_ += ch;
      pos_ = len() + 1;
    }
  } else if (insrt_ == 0) {
    text_[static_cast<size_t>(pos_ - 1)] = ch;
    ++pos_;
  } else if (len() >= maxx_) {
    message("Can't INSert more.       ");
  } else {
    text_.insert(static_cast<size_t>(pos_ - 1), 1, ch);
    ++pos_;
  }
}

// Enter, Space or Shift-Tab: the checks of a completed field.
bool FieldEditor::accept() {
  // Placeholder blanks go before the length is measured, so "W1 W" counts as three characters. The
  // dots are redrawn because the shorter text would leave old cells showing.
  if (callMode() || mode_ == 'I' || mode_ == 'N') {
    text_.erase(std::remove(text_.begin(), text_.end(), ' '), text_.end());
    pos_ = std::min(pos_, len() + 1);
    drawDots(1, maxx_);
    drawText();
  }
  if (!callMode()) {
    if (len() < minn_) {
      minLengthMessage();
      endkey_ = keycode_ = 0;  // editing goes on: no Shift-Tab left for a later return
      return false;
    }
    return normalExit();
  }
  if (acceptCallField()) return normalExit();
  endkey_ = keycode_ = alldig_ = 0;
  return false;
}

// The callsign field's words and checks; false when the entry is refused.
bool FieldEditor::acceptCallField() {
  // Band words and commands are looked up before the call checks, which "CW" or "HELP" would fail
  // for want of a digit.
  if (auto band = bandWord(text_)) {
    text_ = *band;
    return true;
  }
  text_ = commandSynonym(text_);
  // KEYCAPS is carried out here and still returned to the caller as text. The message names the
  // Caps Lock state that plays memories under the new setting.
  if (text_ == "KEYCAPS") {
    sh_.KeyCaps = sh_.KeyCaps == 1 ? 0 : 1;
    if (showing()) {
      message(
          std::string("Caps Lock ") + (sh_.KeyCaps == 1 ? "OFF" : "ON") + " to play keyer memories",
          false);
      // normalExit() blanks row 25 next, so without the pause the message would be gone at once.
      host_.pause(3);
    }
    return true;
  }
  if (isCommandWord(text_)) return true;
  if (empty()) {
    minLengthMessage();
    return false;
  }
  if (std::all_of(text_.begin(), text_.end(), [](char c) { return isDigit(c); })) {
    alldig_ = 1;
    // Leading zeros do not count towards the size of the number.
    size_t first = text_.find_first_not_of('0');
    // The digit count is tested first so that stol cannot overflow. "0032767" has five digits
    // after its zeros and fits, 32768 does not, and "000" has none left and is refused.
    bool fits = first != std::string::npos && text_.size() - first <= 5 &&
                std::stol(text_.substr(first)) <= 32767;
    if (!fits) {
      message("Can't edit QSO Zero.     ");
      return false;
    }
    return true;
  }
  if (len() < minn_) {
    minLengthMessage();
    return false;
  }
  // A wildcard may stand for either kind, so it meets both tests: "W?" passes here, while "WA"
  // lacks a number.
  bool number = false, letter = false;
  for (char c : text_) {
    bool wild = c == '?' || c == '*';
    number = number || wild || isDigit(c);
    letter = letter || wild || !isDigit(c);
  }
  if (!number) {
    message("CALL needs a number.     ");
    return false;
  }
  if (!letter) {
    message("CALL needs a letter.     ");
    return false;
  }
  return true;
}

// Leaves with the dots wiped. curpos_ becomes 0 so that the next call opens at the end of the
// text. Undo is dropped only when an end key is set, so it survives an exit by function key.
bool FieldEditor::normalExit() {
  drawText();
  int shown = std::min(len(), maxx_);
  screen_.blank(row_, col_ + shown, maxx_ - shown, fg_, bg_);
  if (showing()) screen_.blank(25, 1, 70, 0, 0);
  screen_.color(fg_, bg_);
  screen_.locate(row_, col_ + maxx_);
  curpos_ = 0;
  if (endkey_ != 0) dropUndo();
  return finish();
}

// Shared by all exits, time-outs included; it returns true so that handlers can return it
// directly. An empty callsign field leaves the previous LastEntry in place.
bool FieldEditor::finish() {
  if (!callMode()) insrt_ = savedInsert_;
  if (callMode() && !empty()) sh_.LastEntry = text_;
  return true;
}

// Maps F1 to F9 onto Alt-F1 to Alt-F9 by their distance from F1 and sets HotKey 2, as a real Alt
// key would. With KEYCAPS on and Caps Lock last seen on, the subtraction undoes the mapping and
// the plain key goes back.
bool FieldEditor::keyerMemory(int code) {
  keycode_ = scan::AltF1 + (code - scan::F1);
  if (sh_.KeyCaps == 1 && sh_.CapsShown == 2) {
    keycode_ -= scan::AltF1 - scan::F1;
  } else {
    sh_.HotKey = 2;
  }
  return finish();
}

void FieldEditor::drawDots(int from, int count) {
  // Ctrl-K at the end of the text asks for 0 dots; a negative count would turn into a huge size_t.
  if (count > 0)
    screen_.put(row_, col_ + from - 1, std::string(static_cast<size_t>(count), '.'), fg_, bg_);
}

void FieldEditor::drawText() {
  screen_.put(row_, col_, std::string_view(text_).substr(0, static_cast<size_t>(maxx_)), fg_, bg_);
}

void FieldEditor::placeCursor() {
  screen_.locate(row_, col_ + pos_ - 1);
  screen_.showCursor(true);
  screen_.cursorShape(3, 7);
}

void FieldEditor::drawIndicator(int state) {
  if (!showing()) return;
  int bg = sh_.StatusBg;
  screen_.blank(24, 12, 6, 7, bg);
  screen_.put(24, 18, state == 1 ? "INS" : "OVR", 7, bg);
  screen_.print("      ");
  screen_.blank(24, 30, 4, 7, bg);
  screen_.color(fg_, bg_);
  placeCursor();
}

void FieldEditor::clearStatus() {
  if (!showing()) return;
  screen_.blank(25, 1, 70, 7, sh_.StatusBg);
  screen_.blank(24, 34, 21, 7, sh_.StatusBg);
  drawIndicator(insrt_);
}

// Runs only on idle polls, so keyerMemory() sees the Caps Lock state as of the last pause in
// typing.
void FieldEditor::refreshCaps() {
  if (sh_.CapsShown == 0 || !showing()) return;
  bool on = host_.capsLock();
  char mark = on ? '^' : ' ';
  sh_.CapsShown = on ? 2 : 1;
  if (mark != lastMark_) {
    lastMark_ = mark;
    screen_.put(23, 17, std::string(1, mark), 7, sh_.StatusBg);
    screen_.color(fg_, bg_);
    placeCursor();
  }
}

void FieldEditor::toggleInsert() {
  keycode_ = 0;
  if (spaceEnds() && text_.find(' ') != std::string::npos) {
    refuse();  // a placeholder blank would be pushed out of place
    return;
  }
  // Outside the callsign field Ins changes only the saved copy: this field goes on overwriting,
  // and the new state reaches the caller through finish().
  int& state = callMode() ? insrt_ : savedInsert_;
  state = state == 1 ? 0 : 1;
  drawIndicator(state);
}

void FieldEditor::message(const std::string& text, bool beep) {
  if (beep && beepon_ != 0) FieldBeep(host_);
  if (!showing()) return;
  int row = screen_.row(), col = screen_.col(), fg = screen_.fg(), bg = screen_.bg();
  screen_.blank(25, 2, 58, kMessageFg, bg_);
  screen_.put(25, 2, text, kMessageFg, bg_);
  screen_.color(fg, bg);
  screen_.locate(row, col);
}

void FieldEditor::minLengthMessage() {
  // The literals hold no blanks next to the numbers, so any spacing there comes from basicNumber.
  std::string text = "Enter" + basicNumber(minn_);
  if (minn_ != maxx_) text += "to" + basicNumber(maxx_);
  message(text + "characters, or TAB");
}

// The checks of a call that would draw outside the screen or mean nothing.
bool callIsSound(Host& host, const std::string& mode, int minn, int maxx, int row, int col,
                 int insrt, int beepon) {
  Screen& s = host.screen();
  auto guard = [&](const std::string& text) {
    if (beepon != 0) FieldBeep(host);
    s.put(25, 1, text, kMessageFg, s.bg());
    return false;
  };
  // The size is tested first because strchr would find the terminating zero of an empty mode.
  if (mode.size() != 1 || !std::strchr("CTUAIN", mode[0]))
    return guard("Invalid Mode in XINPUT call");
  if (minn > maxx) return guard("XXINPUT - Check MINN and MAXX");
  // The sum is held to 80 because normalExit() parks the cursor at col + maxx: column 70 with a
  // width of 10 passes, 11 does not.
  if (row < 1 || row > 25 || col < 1 || maxx < 0 || col + maxx > 80) {
    s.put(24, 2, basicNumber(row) + basicNumber(col) + basicNumber(maxx), kMessageFg, s.bg());
    return guard("XXINPUT - Check ROW, COL, MAXX");
  }
  if (insrt != 0 && insrt != 1) return guard("XXINPUT - Check INSRT");
  return true;
}

}  // namespace

// The arguments are checked before an editor exists, so a refused call leaves TEXT and INSRT as
// they were. MODE is a copy and may be given in lower case.
void XXINPUT(Host& host, FieldEditorShared& shared, std::string& TEXT, std::string MODE, int MINN,
             int MAXX, int ROW, int COL, int& CURPOS, int& ENDKEY, int& KEYCODE, int& ALLDIG,
             int& INSRT, int QSONUM, int FGCOL, int BGCOL, int BEEPON) {
  for (char& c : MODE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!callIsSound(host, MODE, MINN, MAXX, ROW, COL, INSRT, BEEPON)) {
    // Nothing from an earlier call may be mistaken for a key of this one.
    shared.HotKey = 0;
    CURPOS = ENDKEY = KEYCODE = ALLDIG = 0;
    return;
  }
  FieldEditor editor(host, shared, TEXT, MODE[0], MINN, MAXX, ROW, COL, CURPOS, ENDKEY, KEYCODE,
                     ALLDIG, INSRT, QSONUM, FGCOL, BGCOL, BEEPON);
  editor.run();
}

}  // namespace qz
