/*
 * Scripts keystrokes into XXINPUT, a one-line field editor, and checks both what it hands back and
 * what it leaves on a simulated screen. The tests are mainly tables of cases, each run on a fresh
 * Field so that no state leaks from one row to the next. XXINPUT writes its results into the
 * Field's own members, and the shared state and screen live there too, so a second run() continues
 * where the first one stopped. The tests for Esc, Ins, the time-out and the Caps Lock mark depend
 * on that continuation.
 */
#include "toolkit/field_editor.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

using test::TestHost;

// Counts keyboard polls and otherwise behaves like TestHost. The count is what lets a test measure
// the idle time-out in polls instead of real time.
class CountingHost : public TestHost {
 public:
  bool keyWaiting() override {
    ++polls;
    return TestHost::keyWaiting();
  }
  long polls = 0;
};

// One field on the entry line with every parameter at hand. Keys are queued
// first, then run() edits until the field is left or the script runs dry (the
// callsign field then returns by its idle time-out).
struct Field {
  // This limit must stay well above the 501 idle polls after which the callsign field returns by
  // itself, or the time-out cases would be cut short.
  Field() { host.idlePollLimit = 5000; }

  Field& keys(const std::string& s) {
    host.type(s);
    return *this;
  }
  Field& key(int scanCode) {
    host.pressExtended(scanCode);
    return *this;
  }
  // Takes a character code, so control keys such as chr::ctrl('c') can be queued as well as
  // letters. Like keys() and key() it returns the Field, which lets a script be chained in typing
  // order.
  Field& ch(int c) {
    host.press(Key::character(c));
    return *this;
  }
  // Text, curpos, insrt and the result members are updated by the call and are not reset here. A
  // test that calls run() twice therefore feeds the first result back in as the second input.
  void run() {
    XXINPUT(host, shared, text, mode, minn, maxx, row, col, curpos, endkey, keycode, alldig, insrt,
            qsonum, fg, bg, beepon);
  }
  std::string field() { return host.screen().text(row, col, maxx); }
  std::string message() { return host.screen().text(25, 2, 58); }
  // One editor beep is four tone events, as RefusedKeySoundsTheEditorBeep confirms, so eight
  // events count as 2 beeps. The division drops a remainder, so an incomplete beep would not show
  // here.
  int beeps() const { return static_cast<int>(host.tones.events.size()) / 4; }

  CountingHost host;
  FieldEditorShared shared;
  std::string text;
  std::string mode = "C";
  int minn = 3, maxx = 12, row = 22, col = 2;
  // The results start at -1, a value the tests never expect back, so a 0 afterwards proves that
  // the editor stored it. In ENDKEY the tests expect 1 for Enter or a closing Space, 2 for Tab, 3
  // for Shift-Tab and 0 for every other return.
  int curpos = 0, endkey = -1, keycode = -1, alldig = -1, insrt = 0;
  int qsonum = 1, fg = 15, bg = 1, beepon = 1;
};

// Needs s to be no longer than width: the subtraction is unsigned, so a longer s would ask for an
// enormous string. The default of 58 matches the number of cells that Field::message() reads.
std::string padded(const std::string& s, int width = 58) {
  return s + std::string(static_cast<size_t>(width) - s.size(), ' ');
}

// A field of 12 as the editor shows it while editing.
std::string dotted(const std::string& s) { return s + std::string(12 - s.size(), '.'); }

// Each row gives the mode, the typed keys, the surviving text and the number of refusals. In mode
// "I", "1a2" keeps the digits, drops the "a" with one beep and ends as "12". A dropped key with 0
// beeps was ignored, not refused.
TEST(FieldEditor, ModesFilterCharacters) {
  struct Case {
    const char* mode;
    const char* typed;
    const char* expected;
    int beeps;
  } cases[] = {
      {"c", "w1aw/p", "W1AW/P", 0},  // the mode letter is upper-cased too
      {"C", "w1#", "W1", 1},         // hot characters need QSONUM 1 or more
      {"A", "ab1c", "ABC", 1},
      {"I", "1a2", "12", 1},
      {"N", "a,1", "A1", 0},  // "," is ignored outside the callsign field
      {"N", "a.1", "A1", 1},  // "." is refused
      {"N", "a/1", "A1", 1},
      {"U", "ab c/d", "AB C/D", 0},
      {"T", "Ab c-d_e", "Ab c-d_e", 0},
      {"U",
       "a\x7f"
       "b",
       "AB", 1},
  };
  for (const auto& c : cases) {
    Field f;
    f.mode = c.mode;
    // With no minimum length, Enter accepts whatever passes the filter, so a beep can only come
    // from a refused character and not from the length check.
    f.minn = 0;
    f.qsonum = 0;
    f.keys(c.typed).ch(chr::Enter).run();
    EXPECT_EQ(f.text, c.expected) << c.mode << " " << c.typed;
    EXPECT_EQ(f.endkey, 1) << c.typed;
    EXPECT_EQ(f.beeps(), c.beeps) << c.typed;
  }
}

TEST(FieldEditor, RefusedKeySoundsTheEditorBeep) {
  Field f;
  f.mode = "I";
  f.minn = 0;
  f.keys("x\r").run();
  // All four events belong to the single refused "x"; the Enter that follows adds none. The second
  // event has a frequency of 0, between the tones.
  ASSERT_EQ(f.host.tones.events.size(), 4u);
  EXPECT_EQ(f.host.tones.events[0].hz, 700);
  EXPECT_DOUBLE_EQ(f.host.tones.events[0].ticks, 0.6);
  EXPECT_EQ(f.host.tones.events[1].hz, 0);

  Field quiet;
  quiet.mode = "I";
  quiet.minn = 0;
  quiet.beepon = 0;
  quiet.keys("x\r").run();
  EXPECT_TRUE(quiet.host.tones.events.empty());
}

// Enter in the callsign field is checked by content as well as length. Digits alone are a QSO
// number and must lie in 1 to 32767, with leading zeros allowed: "00032767" passes while "32768"
// is refused. Anything else needs the minimum length and a digit, yet "W?" and "*" pass without
// one.
TEST(FieldEditor, CallsignEntryChecks) {
  struct Case {
    const char* typed;
    int minn;
    int endkey;  // 0: refused, the field stayed open until the time-out
    const char* text;
    int alldig;
    const char* message;
  } cases[] = {
      {"w1aw", 3, 1, "W1AW", 0, ""},
      {"waw", 3, 0, "WAW", 0, "CALL needs a number.     "},
      {"123", 3, 1, "123", 1, ""},
      {"7", 3, 1, "7", 1, ""},  // a QSO number needs no minimum length
      {"0", 3, 0, "0", 0, "Can't edit QSO Zero.     "},
      {"32768", 3, 0, "32768", 0, "Can't edit QSO Zero.     "},
      {"00032767", 3, 1, "00032767", 1, ""},
      {"999999999999", 3, 0, "999999999999", 0, "Can't edit QSO Zero.     "},
      {"w?", 2, 1, "W?", 0, ""},
      {"*", 1, 1, "*", 0, ""},
      {"??", 3, 0, "??", 0, "Enter 3 to 12 characters, or TAB"},
      {"w1", 3, 0, "W1", 0, "Enter 3 to 12 characters, or TAB"},
      {"", 3, 0, "", 0, "Enter 3 to 12 characters, or TAB"},
  };
  for (const auto& c : cases) {
    Field f;
    f.minn = c.minn;
    f.keys(c.typed).ch(chr::Enter).run();
    EXPECT_EQ(f.endkey, c.endkey) << c.typed;
    EXPECT_EQ(f.text, c.text) << c.typed;
    // ALLDIG is 1 only for an accepted number. A refused one such as "32768" reports 0 although it
    // is all digits, so the flag can't be read as a plain character test.
    EXPECT_EQ(f.alldig, c.alldig) << c.typed;
    EXPECT_EQ(f.message(), padded(c.message)) << c.typed;
    EXPECT_EQ(f.beeps(), c.message[0] ? 1 : 0) << c.typed;
    if (c.message[0]) {  // refusals in bright white on the field's background
      EXPECT_EQ(f.host.screen().cell(25, 2).fg, 15) << c.typed;
      EXPECT_EQ(f.host.screen().cell(25, 2).bg, f.bg) << c.typed;
    }
  }
}

TEST(FieldEditor, MinimumLengthMessageOmitsRangeWhenFixed) {
  Field f;
  f.mode = "I";
  f.minn = f.maxx = 5;
  // Enter is refused because "12" is shorter than 5, and the Tab then leaves without a length
  // check. The message is still there afterwards, since leaving by Tab does not clear the line.
  f.keys("12\r\t").run();
  EXPECT_EQ(f.message(), padded("Enter 5 characters, or TAB"));
  EXPECT_EQ(f.endkey, 2);
}

// Short forms typed in the callsign field are replaced by one full word before the callsign checks
// apply, which is why "c" can end as "CW" with neither the minimum length nor a digit. Several
// spellings may share a result: "20m" and "b14" both become "B20". LastEntry holds the
// replacement, not the typed text.
TEST(FieldEditor, BandAndCommandWords) {
  struct Case {
    const char* typed;
    const char* becomes;
  } cases[] = {
      {"20m", "B20"},      {"1m", "B160"},
      {"b18", "B160"},     {"160m", "B160"},
      {"35m", "B80"},      {"b7", "B40"},
      {"b14", "B20"},      {"21m", "B15"},
      {"28m", "B10"},      {"18s", "160S"},
      {"1c", "160C"},      {"3c", "80C"},
      {"35s", "80S"},      {"7c", "40C"},
      {"14s", "20S"},      {"21c", "15C"},
      {"28s", "10S"},      {"c", "CW"},
      {"s", "SSB"},        {"b", "BAND"},
      {"d", "DOS"},        {"fin", "END"},
      {"quit", "END"},     {"exit", "END"},
      {"sw", "SWAP"},      {"on", "ONLINE"},
      {"off", "OFFLINE"},  {"color", "COLOUR"},
      {"h", "HELP"},       {"m", "MEMO"},
      {"sked", "MEMO"},    {"pre", "PREFIX"},
      {"config", "RESET"}, {"fm", "FM"},
      {"rtty", "RTTY"},    {"hq", "HQ"},
      {"audit", "AUDIT"},  {"calibrate", "CALIBRATE"},
  };
  for (const auto& c : cases) {
    Field f;
    f.keys(c.typed).ch(chr::Enter).run();
    EXPECT_EQ(f.text, c.becomes) << c.typed;
    EXPECT_EQ(f.endkey, 1) << c.typed;
    EXPECT_EQ(f.beeps(), 0) << c.typed;
    EXPECT_EQ(f.shared.LastEntry, c.becomes) << c.typed;
  }
  // A word only counts as a whole: these are callsigns and fail their checks.
  for (const char* call : {"KEYCAP", "BANDS"}) {
    // Neither word contains a digit, so if it is not taken as a command it fails the callsign
    // check and ENDKEY stays 0. "KEYCAP" is one letter short of a command and "BANDS" one letter
    // longer than the result word "BAND".
    Field f;
    f.keys(call).ch(chr::Enter).run();
    EXPECT_EQ(f.endkey, 0) << call;
  }
}

TEST(FieldEditor, KeycapsTogglesKeyerKeysAndSaysWhich) {
  Field f;
  f.keys("keycaps\r").run();
  EXPECT_EQ(f.text, "KEYCAPS");
  EXPECT_EQ(f.endkey, 1);
  EXPECT_EQ(f.shared.KeyCaps, 1);
  // Exactly one pause of 3 is requested from the host, which gives the message time to be read
  // before the exit clears it. The host records the request in pauses.
  ASSERT_EQ(f.host.pauses.size(), 1u);
  EXPECT_EQ(f.host.pauses[0], 3);
}

TEST(FieldEditor, KeycapsMessageText) {
  // The message is cleared by the exit, so look at it from inside the pause.
  struct PeekingHost : CountingHost {
    // The screen is copied before the call is passed on, while the message is still displayed.
    // Reading it after XXINPUT returns would find a cleared line.
    void pause(double s) override {
      seen = screen().text(25, 2, 40);
      TestHost::pause(s);
    }
    std::string seen;
  };
  // Both directions are needed because the word toggles the setting. Starting from 0 it becomes 1
  // and the text says Caps Lock OFF; starting from 1 it goes back to 0 and the text says ON.
  for (int before : {0, 1}) {
    PeekingHost host;
    FieldEditorShared shared;
    shared.KeyCaps = before;
    std::string text;
    int curpos = 0, endkey, keycode, alldig, insrt = 0;
    host.type("KEYCAPS\r");
    XXINPUT(host, shared, text, "C", 3, 12, 22, 2, curpos, endkey, keycode, alldig, insrt, 1, 15, 1,
            1);
    EXPECT_EQ(host.seen, before == 0 ? "Caps Lock OFF to play keyer memories    "
                                     : "Caps Lock ON to play keyer memories     ");
    EXPECT_EQ(shared.KeyCaps, 1 - before);
  }
}

// A hot key breaks off the edit so that it can be resumed: the dots stay in the field, the message
// line keeps its text and the cursor position comes back unchanged. HotKey names the group and
// KEYCODE the key within it, so Alt-F1 gives 2 with 104 and Alt-F10 gives 2 with 113.
TEST(FieldEditor, HotKeysReturnAtOnceWithoutTidying) {
  struct Case {
    Key key;
    int hotKey;
    int keycode;  // -1: not looked at
  } cases[] = {
      {Key::character('\''), 1, -1},
      {Key::character('#'), 1, -1},
      {Key::character('\\'), 1, -1},
      {Key::character('&'), 1, -1},
      {Key::character('<'), 1, -1},
      {Key::character('('), 6, -1},
      {Key::character(')'), 7, -1},
      {Key::character(';'), 8, -1},
      {Key::character(20), 15, -1},
      {Key::extended(scan::altLetter('K')), 1, 37},
      {Key::extended(scan::AltF1), 2, 104},
      {Key::extended(scan::AltF1 + 9), 2, 113},
      {Key::extended(scan::ShiftF1 + 2), 3, 86},
      {Key::extended(scan::altLetter('P')), 5, 25},
      {Key::extended(scan::altLetter('X')), 10, 45},
      {Key::extended(scan::altLetter('Q')), 10, 16},
      {Key::extended(scan::altLetter('H')), 11, 35},
      {Key::extended(scan::altLetter('W')), 12, 17},
      {Key::extended(scan::F11), 12, 133},
  };
  for (const auto& c : cases) {
    Field f;
    // Position 2 is inside "G3", where neither the tidied value 0 nor the end position 3 could be
    // mistaken for it.
    f.curpos = 2;
    f.text = "G3";
    f.host.screen().put(25, 1, "OLD MESSAGE", 15, 1);
    f.host.press(c.key);
    f.run();
    std::string what = std::to_string(c.key.ch) + "/" + std::to_string(c.key.scan);
    EXPECT_EQ(f.shared.HotKey, c.hotKey) << what;
    if (c.keycode >= 0) {
      EXPECT_EQ(f.keycode, c.keycode) << what;
    }
    EXPECT_EQ(f.endkey, 0) << what;
    EXPECT_EQ(f.curpos, 2) << what;
    EXPECT_EQ(f.field(), "G3..........") << what;
    EXPECT_EQ(f.host.screen().text(25, 1, 11), "OLD MESSAGE") << what;
    EXPECT_EQ(f.shared.LastEntry, "G3") << what;
  }
}

TEST(FieldEditor, CharacterHotKeysNeedAQsoNumber) {
  Field f;
  f.qsonum = 0;
  // Alt-K is queued as well as "(", and with QSONUM 0 it does not set HotKey either. Only one beep
  // is expected for the pair.
  f.keys("(").key(scan::altLetter('K')).run();
  EXPECT_EQ(f.shared.HotKey, 0);
  EXPECT_EQ(f.beeps(), 1);  // "(" is then an ordinary, refused character
  // Extended hot keys work in any field.
  Field g;
  g.mode = "I";
  g.qsonum = -1;
  g.key(scan::altLetter('X')).run();
  EXPECT_EQ(g.shared.HotKey, 10);
}

// These keys end the edit and report a KEYCODE for the caller to act on, with ENDKEY and HotKey
// both 0. Different keys can share a code: "=" and Alt-U both give 143. Unlike hot keys they take
// the normal exit, so the dots and the old message go.
TEST(FieldEditor, PassedBackKeys) {
  struct Case {
    const char* text;
    Key key;
    int keycode;
  } cases[] = {
      {"", Key::extended(scan::F1), 59},
      {"", Key::extended(scan::F10), 68},
      {"W1AW", Key::extended(scan::F1 + 4), 63},
      {"", Key::extended(scan::altLetter('C')), 64},
      {"W1AW", Key::extended(scan::altLetter('E')), 65},
      {"", Key::extended(scan::altLetter('N')), 65},
      {"", Key::extended(scan::altLetter('B')), 66},
      {"", Key::extended(scan::altLetter('M')), 68},
      {"", Key::extended(scan::altLetter('Z')), 60},
      {"", Key::extended(scan::altLetter('U')), 143},
      {"W1", Key::character('='), 143},
      {"W1", Key::character('-'), 199},
      {"", Key::character('_'), 199},
      {"W1", Key::extended(scan::altLetter('Y')), 199},
      {"", Key::extended(scan::Left), 75},
      {"", Key::extended(scan::Right), 77},
      {"", Key::extended(scan::Up), 72},
      {"", Key::extended(scan::Down), 80},
      {"", Key::extended(scan::PgUp), 73},
      {"", Key::extended(scan::PgDn), 81},
      {"", Key::extended(scan::F12), 134},
      {"W1AW", Key::character(','), 165},
      {"W1AW", Key::character('.'), 166},
  };
  for (const auto& c : cases) {
    Field f;
    f.text = c.text;
    f.host.screen().put(25, 1, "OLD MESSAGE", 15, 1);
    f.host.press(c.key);
    f.run();
    std::string what =
        std::string(c.text) + " " + std::to_string(c.key.ch) + "/" + std::to_string(c.key.scan);
    EXPECT_EQ(f.keycode, c.keycode) << what;
    EXPECT_EQ(f.endkey, 0) << what;
    EXPECT_EQ(f.shared.HotKey, 0) << what;
    EXPECT_EQ(f.text, c.text) << what;
    // The normal exit: only the text is left in the field, the message line is cleared.
    EXPECT_EQ(f.field(), padded(c.text, 12)) << what;
    EXPECT_EQ(f.host.screen().text(25, 1, 11), std::string(11, ' ')) << what;
    EXPECT_EQ(f.host.screen().cell(25, 1).bg, 0) << what;
  }
}

// The beeps column separates a refusal (1) from a key that is silently ignored (0). KEYCODE must
// be 0 in both cases, or the caller would act on a key the editor did not pass back.
TEST(FieldEditor, KeysRefusedOrIgnoredInTheCallsignField) {
  struct Case {
    const char* text;
    Key key;
    int beeps;
  } cases[] = {
      {"W1", Key::extended(scan::F12), 1},  // F12 only from an empty field
      {"W", Key::extended(scan::Up), 1},    // one character is too few to recall
      {"W1", Key::extended(scan::PgUp), 1},
      {"", Key::character(','), 0},
      {"", Key::character('.'), 0},
      {"", Key::character(6), 0},  // Ctrl-F moves, it never passes Right back
      {"", Key::extended(scan::Home), 0},
      {"W1", Key::extended(scan::CtrlF1), 0},
  };
  for (const auto& c : cases) {
    Field f;
    f.text = c.text;
    f.host.press(c.key);
    f.run();
    std::string what =
        std::string(c.text) + " " + std::to_string(c.key.ch) + "/" + std::to_string(c.key.scan);
    EXPECT_EQ(f.keycode, 0) << what;
    // A position just after the text shows that the field stayed open until the time-out, since a
    // normal exit would return 0. For "W1" the expected value is 2 + 1 = 3.
    EXPECT_EQ(f.curpos, static_cast<int>(std::string(c.text).size()) + 1) << what;  // time-out
    EXPECT_EQ(f.beeps(), c.beeps) << what;
  }
}

// With a callsign already typed, Down gives 321, whereas in an empty field it gives 80. Like a hot
// key, this return keeps the cursor and the dots so that editing can go on.
TEST(FieldEditor, RecallWithUpOrDownLeavesTheFieldUntidied) {
  Field f;
  f.text = "W1AW";
  f.curpos = 3;
  f.key(scan::Down).run();
  EXPECT_EQ(f.keycode, 321);
  EXPECT_EQ(f.curpos, 3);
  EXPECT_EQ(f.field(), "W1AW........");
}

TEST(FieldEditor, OtherModesRefuseFunctionAndCursorKeys) {
  for (int k : {scan::F1, scan::F12, scan::Up, scan::PgDn}) {
    Field f;
    f.mode = "N";
    f.minn = 0;
    // The Enter proves that the field stayed open after the refused key. ENDKEY 1 with KEYCODE 0
    // shows that the refusal left no code behind.
    f.key(k).keys("\r").run();
    EXPECT_EQ(f.keycode, 0) << k;
    EXPECT_EQ(f.endkey, 1) << k;
    EXPECT_EQ(f.beeps(), 1) << k;
  }
}

// While BrowseState is 1 and the text is untouched, Up and Down give 98 and 99, and F1 and F2 move
// BrowseState on to 2 and 3. Once FieldTouched is 1, Up and PgDn return no code and F1 no longer
// changes the state.
TEST(FieldEditor, BrowsingAnExistingQso) {
  struct Case {
    Key key;
    int touched;
    int keycode;
    int browseAfter;
  } cases[] = {
      {Key::extended(scan::Up), 0, 98, 1},   {Key::extended(scan::Down), 0, 99, 1},
      {Key::extended(scan::PgUp), 0, 73, 1}, {Key::extended(scan::PgDn), 0, 81, 1},
      {Key::extended(scan::F1), 0, 59, 2},   {Key::extended(scan::F1 + 1), 0, 60, 3},
      {Key::extended(scan::Up), 1, 0, 1},    {Key::extended(scan::PgDn), 1, 0, 1},
      {Key::extended(scan::F1), 1, 59, 1},  // touched: F1 is a plain function key again
  };
  for (const auto& c : cases) {
    Field f;
    f.text = "DL1ABC";
    f.shared.BrowseState = 1;
    f.shared.FieldTouched = c.touched;
    f.host.press(c.key);
    f.run();
    std::string what = std::to_string(c.key.scan) + " touched " + std::to_string(c.touched);
    EXPECT_EQ(f.keycode, c.keycode) << what;
    EXPECT_EQ(f.shared.BrowseState, c.browseAfter) << what;
    EXPECT_EQ(f.shared.HotKey, 0) << what;
  }
}

// KeyCaps swaps the meaning of Caps Lock for F1 to F9. With KeyCaps 0 and Caps Lock on, F1 becomes
// keyer key 104 with HotKey 2; with KeyCaps 1 that happens when Caps Lock is off, so plain F3
// gives 106. In the other combination the ordinary code comes back, 61 for F3.
TEST(FieldEditor, FunctionKeysUnderCapsLockAndKeycaps) {
  struct Case {
    int keyCaps, capsShown;
    bool capsOn;
    int fkey;
    int hotKey, keycode;
  } cases[] = {
      {0, 1, true, scan::F1, 2, 104},       // Caps Lock + F1 plays memory 1
      {0, 1, false, scan::F1, 0, 59},       // plain F1 reaches the logger
      {0, 2, true, scan::F10, 0, 68},       // F10 is never a keyer key
      {1, 1, false, scan::F1 + 2, 2, 106},  // KEYCAPS: plain F3 plays memory 3
      {1, 2, true, scan::F1 + 2, 0, 61},    // KEYCAPS: Caps Lock + F3 is plain F3
      {1, 2, true, scan::F1 + 8, 0, 67},
  };
  for (const auto& c : cases) {
    Field f;
    f.shared.KeyCaps = c.keyCaps;
    f.shared.CapsShown = c.capsShown;
    f.host.caps = c.capsOn;
    f.key(c.fkey).run();
    std::string what = std::to_string(c.keyCaps) + std::to_string(c.capsShown) +
                       std::to_string(c.capsOn) + " F" + std::to_string(c.fkey - 58);
    EXPECT_EQ(f.shared.HotKey, c.hotKey) << what;
    EXPECT_EQ(f.keycode, c.keycode) << what;
  }
}

TEST(FieldEditor, EscClearsAndASecondEscRestores) {
  Field f;
  // Ctrl-C serves as Esc here. Two Lefts move the cursor from 5 to 3 before the clearing, and the
  // restore below depends on that position being remembered with the text.
  f.keys("w1aw").key(scan::Left).key(scan::Left).ch(chr::ctrl('c')).run();
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.keycode, 299);  // left in KEYCODE while editing goes on
  EXPECT_EQ(f.field(), "............");
  EXPECT_EQ(f.shared.UndoHeld, 1);

  // The undo survives the time-out; the next call restores it with the cursor where it was.
  f.ch(chr::ctrl('w')).keys("x").run();
  EXPECT_EQ(f.text, "W1XW");
  EXPECT_EQ(f.shared.UndoHeld, 0);
}

TEST(FieldEditor, TypingAfterEscDropsTheUndo) {
  Field f;
  // The "k" discards the saved "W1AW", and Backspace empties the field again. The last Esc
  // therefore finds neither text to clear nor an undo to restore, which is what separates this
  // from two Escs in a row.
  f.keys("w1aw").ch(chr::Esc).keys("k").ch(chr::Backspace).ch(chr::Esc).run();
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.shared.UndoHeld, 0);

  Field g;  // Esc in an empty field with nothing to undo does nothing
  g.ch(chr::Esc).run();
  EXPECT_EQ(g.keycode, 0);
  EXPECT_EQ(g.shared.FieldTouched, 0);
}

// Each script starts with "W1AW" typed and the cursor at 5, one past the end. Positions count from
// 1: after two Lefts the cursor is at 3, so Backspace removes the "1" at 2 and leaves "WAW" with
// the cursor at 2, while Ctrl-K cuts from 3 onward and leaves "W1".
TEST(FieldEditor, EditingKeys) {
  struct Case {
    const char* why;
    std::vector<Key> keys;
    const char* text;
    int curpos;
  } cases[] = {
      {"backspace at the end", {Key::character(8)}, "W1A", 4},
      {"backspace inside",
       {Key::extended(scan::Left), Key::extended(scan::Left), Key::character(8)},
       "WAW",
       2},
      {"backspace at the start", {Key::extended(scan::Home), Key::character(8)}, "W1AW", 1},
      {"del under the cursor", {Key::extended(scan::Home), Key::extended(scan::Del)}, "1AW", 1},
      {"ctrl-d at the end", {Key::character(4)}, "W1AW", 5},
      {"ctrl-k cuts",
       {Key::extended(scan::Left), Key::extended(scan::Left), Key::character(11)},
       "W1",
       3},
      {"ctrl-a and ctrl-f", {Key::character(1), Key::character(6)}, "W1AW", 2},
      {"bracket home, ctrl-e", {Key::character('['), Key::character(5)}, "W1AW", 5},
      {"bracket end", {Key::extended(scan::Home), Key::character(']')}, "W1AW", 5},
      {"ctrl-b", {Key::character(2), Key::character(2)}, "W1AW", 3},
      {"left stops at 1", {Key::extended(scan::Home), Key::extended(scan::Left)}, "W1AW", 1},
      {"right stops after the end", {Key::extended(scan::Right)}, "W1AW", 5},
      {"overwrite", {Key::extended(scan::Home), Key::character('k')}, "K1AW", 2},
  };
  for (const auto& c : cases) {
    Field f;
    f.keys("w1aw");
    for (Key k : c.keys) f.host.press(k);
    f.run();
    EXPECT_EQ(f.text, c.text) << c.why;
    EXPECT_EQ(f.curpos, c.curpos) << c.why;
    EXPECT_EQ(f.field(), dotted(c.text)) << c.why;
    EXPECT_EQ(f.keycode, 0) << c.why;  // moving the cursor passes nothing back
    EXPECT_EQ(f.shared.FieldTouched, 1) << c.why;
  }
}

// A curpos of 0 asks for the position after the text, which in a full field of 3 is already beyond
// the last cell, so nothing can be added in either mode. At position 1, overwriting still works
// because the length does not grow, while inserting is refused.
TEST(FieldEditor, InsertAndOverwriteAtTheFullField) {
  struct Case {
    int insrt;
    int curpos;
    const char* text;
    const char* message;
  } cases[] = {
      {1, 1, "ABC", "Can't INSert more.       "},
      {0, 1, "XBC", ""},
      {0, 0, "ABC", "Already maximum size.    "},
      {1, 0, "ABC", "Already maximum size.    "},
  };
  for (const auto& c : cases) {
    Field f;
    f.maxx = 3;
    f.minn = 1;
    f.text = "ABC";
    f.insrt = c.insrt;
    f.curpos = c.curpos;
    f.keys("x").run();
    EXPECT_EQ(f.text, c.text) << c.insrt << c.curpos;
    EXPECT_EQ(f.message(), padded(c.message)) << c.insrt << c.curpos;
  }
  Field f;  // inserting inside a field with room
  f.text = "W1W";
  // The "A" goes in at position 2 and pushes "1W" to the right, then the cursor moves on to 3.
  f.curpos = 2;
  f.insrt = 1;
  f.keys("a").run();
  EXPECT_EQ(f.text, "WA1W");
  EXPECT_EQ(f.curpos, 3);
}

// The callsign field shows its insert state on row 24 and returns it in insrt. OVR sits 6 cells
// into the 22 read from column 12, so it starts at column 18, and the blanks on both sides must be
// there too.
TEST(FieldEditor, InsKeyAndIndicator) {
  Field f;
  f.shared.StatusBg = 3;
  f.run();
  EXPECT_EQ(f.host.screen().text(24, 12, 22), std::string(6, ' ') + "OVR" + std::string(13, ' '));
  EXPECT_EQ(f.host.screen().cell(24, 18).bg, 3);
  f.key(scan::Ins).run();
  EXPECT_EQ(f.insrt, 1);
  EXPECT_EQ(f.host.screen().text(24, 18, 3), "INS");
  EXPECT_EQ(f.keycode, 0);

  // Elsewhere Ins changes the preference handed back, while typing still overwrites.
  Field g;
  g.mode = "U";
  g.minn = 0;
  g.insrt = 1;
  g.text = "AB";
  g.curpos = 1;
  // The "x" replaces the "A" although insrt came in as 1, because insert mode takes effect only in
  // the callsign field. Ins then flips the stored preference from 1 to 0, which the indicator
  // shows as OVR.
  g.keys("x").key(scan::Ins).keys("\r").run();
  EXPECT_EQ(g.text, "XB");
  EXPECT_EQ(g.insrt, 0);
  EXPECT_EQ(g.host.screen().text(24, 18, 3), "OVR");

  Field h;  // the preference comes back untouched when Ins was not pressed
  h.mode = "I";
  h.minn = 0;
  h.insrt = 1;
  h.keys("5\r").run();
  EXPECT_EQ(h.insrt, 1);
  EXPECT_EQ(h.host.screen().text(24, 18, 3), "   ");  // no indicator outside the callsign field
}

// What Space does depends on the mode, the insert state and the cursor. In "12" with the cursor at
// 1 it opens a blank that the "9" then fills, giving "912"; left unfilled, the blank is removed at
// Enter. After the last digit, or anywhere in the callsign field's insert mode, Space ends the
// field as Enter does. Text modes keep their blanks.
TEST(FieldEditor, SpaceEndsOrOpensAPlaceholder) {
  const Key home = Key::extended(scan::Home), space = Key::character(' '),
            enter = Key::character('\r');
  struct Case {
    const char* mode;
    int insrt;
    const char* before;
    std::vector<Key> keys;
    const char* text;
    int endkey;
  } cases[] = {
      {"I", 0, "12", {space}, "12", 1},  // the cursor after the last digit: Space ends
      {"I", 0, "12", {home, space, Key::character('9'), enter}, "912", 1},
      {"I", 0, "12", {home, space, enter}, "12", 1},   // the placeholder goes again
      {"A", 0, "AB", {home, space, enter}, " AB", 1},  // letters keep their blanks
      {"T", 0, "ab", {space, enter}, "ab ", 1},
      {"C", 1, "A1", {home, space}, "A1", 1},  // insert mode: Space always ends
      {"C", 0, "A1", {Key::extended(scan::Left), space}, "A 1", 0},
  };
  for (const auto& c : cases) {
    Field f;
    f.mode = c.mode;
    f.minn = 0;
    f.insrt = c.insrt;
    f.text = c.before;
    for (Key k : c.keys) f.host.press(k);
    f.run();
    EXPECT_EQ(f.text, c.text) << c.mode << " " << c.keys.size();
    EXPECT_EQ(f.endkey, c.endkey) << c.mode << " " << c.keys.size();
  }
}

TEST(FieldEditor, InsRefusedWhileAPlaceholderBlankIsThere) {
  Field f;
  f.text = "AB";
  // Left puts the cursor on "B" and Space opens a blank in front of it. Ins is refused with a beep
  // while that blank is in the text, so insrt stays 0.
  f.key(scan::Left).keys(" ").key(scan::Ins).run();
  EXPECT_EQ(f.insrt, 0);
  EXPECT_EQ(f.beeps(), 1);
}

TEST(FieldEditor, TabAndShiftTab) {
  Field f;  // Tab on an empty field needs no minimum
  f.keys("\t").run();
  EXPECT_EQ(f.endkey, 2);
  EXPECT_EQ(f.keycode, 0);
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.curpos, 0);
  EXPECT_EQ(f.field(), std::string(12, ' '));

  Field g;  // Tab skips every check and leaves the message line alone
  g.text = "WAW";
  g.host.screen().put(25, 2, "KEEP", 15, 1);
  g.keys("\t").run();
  EXPECT_EQ(g.endkey, 2);
  EXPECT_EQ(g.text, "WAW");
  EXPECT_EQ(g.host.screen().text(25, 2, 4), "KEEP");
  EXPECT_EQ(g.field(), "WAW         ");

  Field h;
  // An accepted Shift-Tab returns KEYCODE 15 besides ENDKEY 3, while a plain Tab returns KEYCODE
  // 0.
  h.keys("g4abc").key(scan::ShiftTab).run();
  EXPECT_EQ(h.endkey, 3);
  EXPECT_EQ(h.keycode, 15);
  EXPECT_EQ(h.curpos, 0);

  Field i;  // Shift-Tab is checked like Enter
  i.mode = "N";
  i.minn = 2;
  // One character is below the minimum of 2, so Shift-Tab is refused and the field stays open. The
  // Tab is then needed to leave it.
  i.keys("a").key(scan::ShiftTab).keys("\t").run();
  EXPECT_EQ(i.message(), padded("Enter 2 to 12 characters, or TAB"));
  EXPECT_EQ(i.endkey, 2);
}

// A refused Shift-Tab keeps the field open; the idle return that follows must
// read as a time-out, not as a key passed back.
TEST(FieldEditor, RefusedShiftTabLeavesNoKeyForTheTimeOut) {
  Field f;
  f.host.type("abc");
  f.host.pressExtended(scan::ShiftTab);
  f.run();
  EXPECT_EQ(f.host.screen().text(25, 2, 25), "CALL needs a number.     ");
  EXPECT_EQ(f.shared.HotKey, 0);
  EXPECT_EQ(f.endkey, 0);
  EXPECT_EQ(f.keycode, 0);
  // The cursor is still behind the three typed letters, at 3 + 1, so the next call can go on from
  // there.
  EXPECT_EQ(f.curpos, 4);
}

// A completed entry replaces the dots with blanks, clears the message row up to column 70, resets
// the cursor position to 0 and leaves the screen set to the field's own colours.
TEST(FieldEditor, NormalExitTidiesTheField) {
  Field f;
  f.host.screen().put(25, 1, std::string(80, 'x'), 15, 1);
  f.keys("g4abc\r").run();
  EXPECT_EQ(f.field(), "G4ABC       ");
  EXPECT_EQ(f.host.screen().text(25, 1, 70), std::string(70, ' '));
  EXPECT_EQ(f.host.screen().text(25, 71, 10), std::string(10, 'x'));  // the contest name stays
  EXPECT_EQ(f.curpos, 0);
  EXPECT_EQ(f.shared.LastEntry, "G4ABC");
  EXPECT_EQ(f.shared.FieldTouched, 1);
  EXPECT_EQ(f.host.screen().fg(), 15);
  EXPECT_EQ(f.host.screen().bg(), 1);
}

TEST(FieldEditor, BlanksAreRemovedFromACompletedCall) {
  Field f;
  // Home and Space put a blank in front of the call, and End moves away from it before Enter. The
  // blank must vanish from the returned text as well as from the screen.
  f.keys("g4abc").key(scan::Home).keys(" ").key(scan::End).keys("\r").run();
  EXPECT_EQ(f.text, "G4ABC");
  EXPECT_EQ(f.field(), "G4ABC       ");
}

TEST(FieldEditor, IdleTimeOutAfter500Polls) {
  Field f;
  f.keys("w1a").key(scan::Left).run();
  EXPECT_EQ(f.endkey, 0);
  EXPECT_EQ(f.keycode, 0);
  EXPECT_EQ(f.curpos, 3);
  // Position 3 is the third cell of the field, so the screen column is col + 3 - 1. The cursor is
  // left visible there for the next call.
  EXPECT_EQ(f.host.screen().col(), f.col + 2);
  EXPECT_EQ(f.host.screen().row(), f.row);
  EXPECT_TRUE(f.host.screen().cursorVisible());
  EXPECT_EQ(f.host.screen().cursorStart(), 3);
  EXPECT_EQ(f.host.screen().cursorEnd(), 7);
  // Four keys were queued: "w", "1", "a" and Left. The total is read before the second run(),
  // because polls keeps adding up over calls.
  EXPECT_EQ(f.host.polls, 4 + 501);  // one poll per key, then 500 idle ones and the one past

  // Called again with the returned position, the operator carries on as if nothing happened.
  f.keys("x\r").run();
  // The resumed cursor stands on the "A", so the "x" replaces it. Starting again from the end
  // would have given "W1AX".
  EXPECT_EQ(f.text, "W1X");
  EXPECT_EQ(f.endkey, 1);
}

TEST(FieldEditor, CapsLockIndicatorFollowsTheKeyboard) {
  Field f;
  f.shared.CapsShown = 1;
  f.host.caps = true;
  f.run();
  EXPECT_EQ(f.shared.CapsShown, 2);
  EXPECT_EQ(f.host.screen().cell(23, 17).ch, '^');
  // Painting another character over the mark makes a redraw visible: if the next run drew "^"
  // again, the "#" would be gone.
  f.host.screen().put(23, 17, "#", 7, 0);
  f.run();  // "^" is already the mark last shown, so it is not drawn again
  EXPECT_EQ(f.host.screen().cell(23, 17).ch, '#');

  Field off;
  off.host.caps = true;  // CapsShown 0: the indicator is switched off
  off.run();
  EXPECT_EQ(off.shared.CapsShown, 0);
  EXPECT_EQ(off.host.screen().cell(23, 17).ch, ' ');
}

// An empty callsign field that gets its first key starts a new contact, so what earlier text stood
// on rows 24 and 25 is wiped. The cleared cells take StatusBg as background, not the field's own
// colour.
TEST(FieldEditor, FirstKeyInAnEmptyCallFieldClearsTheStatusAreas) {
  Field f;
  f.shared.StatusBg = 2;
  f.host.screen().put(25, 1, "DUPE W1AW", 15, 4);
  f.host.screen().put(24, 34, "COUNTRY", 15, 4);
  f.keys("g").run();
  EXPECT_EQ(f.host.screen().text(25, 1, 9), std::string(9, ' '));
  EXPECT_EQ(f.host.screen().cell(25, 1).bg, 2);
  EXPECT_EQ(f.host.screen().text(24, 34, 7), std::string(7, ' '));
}

TEST(FieldEditor, NegativeQsoNumberSuppressesTheScreenButNotTheBeep) {
  Field f;
  f.qsonum = -1;
  f.host.screen().put(25, 1, "KEEP", 15, 1);
  // "WAW" has no digit and is refused as usual, but with QSONUM -1 neither the message nor the
  // insert indicator is drawn. The beep is then the only sign of the refusal.
  f.keys("waw\r").run();
  EXPECT_EQ(f.endkey, 0);
  EXPECT_EQ(f.host.screen().text(25, 1, 4), "KEEP");
  EXPECT_EQ(f.host.screen().text(24, 18, 3), "   ");
  EXPECT_EQ(f.beeps(), 1);
}

TEST(FieldEditor, TextLongerThanTheFieldIsCut) {
  Field f;
  f.maxx = 4;
  f.text = "ABCDEFGHIJ";
  // Both the text and the cursor position lie beyond the 4 cells. The text is cut to "ABCD", and
  // the two cells to the right of the field must stay blank.
  f.curpos = 9;
  f.keys("\t").run();
  EXPECT_EQ(f.text, "ABCD");
  EXPECT_EQ(f.host.screen().text(f.row, f.col + 4, 2), "  ");
}

// Bad arguments are reported on row 25 before any key is read, and the text is left alone. The
// right edge is col + maxx - 1: 70 with 11 would reach column 80 and is refused. The row with -3
// and -1 keeps minn below maxx, so it gets past that check and is caught by the next one.
TEST(FieldEditor, GuardsAgainstBadCalls) {
  struct Case {
    const char* mode;
    int minn, maxx, row, col, insrt;
    const char* message;
  } cases[] = {
      {"X", 1, 5, 10, 10, 0, "Invalid Mode in XINPUT call"},
      {"", 1, 5, 10, 10, 0, "Invalid Mode in XINPUT call"},
      {"C", 6, 5, 10, 10, 0, "XXINPUT - Check MINN and MAXX"},
      {"C", 1, 5, 0, 10, 0, "XXINPUT - Check ROW, COL, MAXX"},
      {"C", 1, 5, 26, 10, 0, "XXINPUT - Check ROW, COL, MAXX"},
      {"C", 1, 5, 10, 0, 0, "XXINPUT - Check ROW, COL, MAXX"},
      {"C", 1, 11, 10, 70, 0, "XXINPUT - Check ROW, COL, MAXX"},
      {"C", -3, -1, 10, 10, 0, "XXINPUT - Check ROW, COL, MAXX"},
      {"C", 1, 5, 10, 10, 2, "XXINPUT - Check INSRT"},
  };
  for (const auto& c : cases) {
    Field f;
    f.mode = c.mode;
    f.minn = c.minn;
    f.maxx = c.maxx;
    f.row = c.row;
    f.col = c.col;
    f.insrt = c.insrt;
    f.text = "W1AW";
    f.curpos = 3;
    // HotKey and curpos start with nonzero values so that the zeros expected below prove that they
    // were reset even though the call was refused.
    f.shared.HotKey = 5;
    f.keys("x\r");
    f.run();
    std::string message = c.message;
    EXPECT_EQ(f.host.screen().text(25, 1, static_cast<int>(message.size())), message) << message;
    EXPECT_EQ(f.text, "W1AW") << message;
    EXPECT_EQ(f.curpos, 0) << message;
    EXPECT_EQ(f.shared.HotKey, 0) << message;
    EXPECT_EQ(f.endkey, 0) << message;
    EXPECT_EQ(f.host.keysLeft(), 2u) << message;  // no key was read
    EXPECT_EQ(f.beeps(), 1) << message;
  }
  Field f;
  f.col = 70;
  f.maxx = 11;
  f.run();
  // Row, column and maxx are shown in BASIC style, each with a sign position in front and a blank
  // behind, so the three join up as " 22 ", " 70 " and " 11 ".
  EXPECT_EQ(f.host.screen().text(24, 2, 12), " 22  70  11 ");
}

// The widest field accepted from column 70 has 10 cells, since 70 + 10 - 1 = 79. One cell more is
// refused in GuardsAgainstBadCalls.
TEST(FieldEditor, ColumnSeventyNineIsTheLastFieldCell) {
  Field f;
  f.col = 70;
  f.maxx = 10;
  f.keys("g4abc\r").run();
  EXPECT_EQ(f.endkey, 1);
  EXPECT_EQ(f.host.screen().text(22, 70, 5), "G4ABC");
}

}  // namespace
}  // namespace qz
