#include "logger/logging_screen_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include "core/contest_file.h"
#include "logger/startup_parts.h"
#include "support/faulty_files.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The whole run on the test host: a new contest, two QSOs, END.
TEST(LoggingLoop, RunFromStartUpToEnd) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r");                               // the contest name
  host.type(" ");                                      // the contest types: any key
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");  // the station form
  host.type("14\r\r\r\r\r\r");  // band, CW port, rig port, keyer, report style, real time
  host.type("EA8ZZ\r7\r4\r");   // Canary Islands, AF004: a new multiplier
  host.type("G4ZZZ\r8\r\r");    // own country, no island: 2 points
  host.type("END\r");
  host.type(" ");  // the end message
  ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
  std::string file = dir.read("IOTA26.ALL");
  ASSERT_EQ(file.size(), 14u * 56);
  EXPECT_EQ(file.substr(12 * 56, 56),
            "03EA8ZZ       220726120007599599"
            "0007"
            "AF004"
            "  "
            " M "
            "0001"
            "  15\r\n");
  EXPECT_EQ(file.substr(13 * 56, 56),
            "03G4ZZZ       220726120007599599"
            "0008"
            "     "
            "  "
            "   "
            "0002"
            "  02\r\n");
  EXPECT_EQ(file.substr(34, 6), "     2");  // the header counts both

  // What the run leaves behind: the closing score window at column 17.
  const Screen& screen = host.screen();
  EXPECT_EQ(screen.cell(1, 17).ch, 201);
  EXPECT_EQ(screen.cell(10, 60).ch, 188);
  EXPECT_EQ(screen.text(3, 18, 12), " Band    10 ");
  EXPECT_EQ(screen.text(5, 19, 5), "QSOs ");
  EXPECT_EQ(screen.text(9, 19, 4), "RSGB");
  EXPECT_EQ(screen.text(9, 44, 15), " Score:      17");  // (15 + 2) points, one multiplier
  EXPECT_EQ(screen.rowText(11), std::string(80, ' '));
  EXPECT_EQ(screen.text(1, 1, 16), std::string(16, ' '));
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.col(), 1);
}

// With the insert lock off "," and "." set the callsign field's insert
// setting, and END writes the setting in force as QZ_MODE.
TEST(LoggingLoop, CheckKeysSwitchTheInsertSettingThatEndWrites) {
  struct Case {
    const char* startMode;
    const char* key;
    const char* indicator;  // row 24, column 18, when the field opens again
    const char* written;
  };
  for (const Case& c :
       {Case{"1", ",", "OVR", "QZ_MODE     =0"}, Case{"0", ".", "INS", "QZ_MODE     =1"}}) {
    for (bool toEnd : {false, true}) {
      test::TempDir dir;
      dir.write("QZCONFIG.TXT",
                std::string("QZ_MODE     =") + c.startMode + "\r\nQZ_LOCK     =0\r\n");
      test::TestHost host;
      LoggingLoop loop;
      host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r\r");
      host.type(std::string("DL1") + c.key);
      if (!toEnd) {
        EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
        EXPECT_EQ(host.screen().text(24, 18, 3), c.indicator) << c.key;
        continue;
      }
      host.type(
          "\x1b"
          "END\r ");  // the field cleared, END, the end message
      ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
      EXPECT_NE(dir.read("QZCONFIG.TXT").find(std::string(c.written) + "\r\n"), std::string::npos)
          << c.key;
    }
  }
}

// Row 25's warnings and hints are in the emphasis colours: bright text on the
// window colour, as the dupe message beside them.
TEST(LoggingLoop, StatusHintsUseTheEmphasisColours) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r\r");
  host.type("EA8ZZ\r7\r4\rB15\rEA8ZZ\r");  // the same station on 15 m: hint and band count
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  ASSERT_EQ(host.screen().text(25, 12, 9), " 2 Bands ");
  ASSERT_EQ(host.screen().text(25, 34, 14), " AF004 Needed ");
  const Cell& bands = host.screen().cell(25, 13);
  const Cell& hint = host.screen().cell(25, 35);
  EXPECT_EQ(bands.fg, 15);  // T + 8
  EXPECT_EQ(bands.bg, 1);   // W, the window colour
  EXPECT_EQ(hint.bg, 1);
}

// NOSOUND silences the setup questions asked again from the logging screen.
TEST(LoggingLoop, NosoundAlsoSilencesTheSetupQuestions) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r").type(" ").type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r\r");
  host.type("NOSOUND\rBAND\r160\r");  // a refused band answer
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(7, 22, 5), "BAND ");  // asked again
  EXPECT_TRUE(host.tones.events.empty());
}

// The terminal closes (SIGHUP, SIGTERM) while a QSO is being typed: what is
// typed is finished with the usual checks and logged when complete; a command
// word or a number is never carried out; the settings are written and the run ends.
TEST(LoggingLoop, AClosedTerminalFinishesTheQsoBeingTyped) {
  struct Case {
    const char* typed;
    bool logged;
  } cases[] = {
      {"EA8ZZ\r7\r4", true},                 // the island typed, Enter not yet pressed
      {"EA8ZZ", false},                      // the callsign alone: no serial, so no QSO
      {"EA8ZZ\r7", true},                    // the island field left as it opened (none)
      {"20M", false},                        // a band word
      {"DOS", false},        {"12", false},  // a QSO number or a frequency
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    test::TestHost host;
    LoggingLoop loop;
    host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r\r");
    host.type(c.typed);
    host.hangUpWhenDone = true;
    ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0) << c.typed;
    EXPECT_EQ(host.shellRuns, 0) << c.typed;
    std::string file = dir.read("IOTA26.ALL");
    EXPECT_FALSE(dir.read("QZCONFIG.TXT").empty()) << c.typed;
    if (!c.logged) {
      EXPECT_EQ(file.size(), 12u * 56) << c.typed;
      continue;
    }
    ASSERT_EQ(file.size(), 13u * 56) << c.typed;
    EXPECT_EQ(file.substr(12 * 56, 7), "03EA8ZZ") << c.typed;
    EXPECT_EQ(file.substr(34, 6), "     1") << c.typed;  // with its header
  }
}

// The disk fails at the end of the run: END ends all the same, SIGTERM too,
// with exit status 1 and the last screen saying what was not saved.
TEST(LoggingLoop, WhatTheEndCannotWriteGivesAFailingStatus) {
  struct Case {
    const char* what;
    bool headerFails, hangUp;
    const char* atEnd;  // keys after the QSO
    int row;            // where the closing lines start
    const char* unsaved;
  } cases[] = {
      {"END, the settings", false, false, "END\r ", 12, "QZCONFIG.TXT"},
      {"END, the header done without", true, false, "END\r\x1b ", 12, "its first line"},
      {"SIGTERM, the settings", false, true, "", 1, "QZCONFIG.TXT"},
      {"SIGTERM, the header", true, true, "", 1, "its first line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::HookHost host;
    test::FaultyFiles files;
    if (!c.headerFails) files.renameFault = {EIO, "QZCONFIG"};
    host.beforeKey = [&] {  // the disk fails once the QSO is on it
      if (c.headerFails && files.writeFault.error == 0 && dir.read("IOTA26.ALL").size() == 13 * 56)
        files.writeFault = {EROFS, "IOTA26.ALL"};
    };
    LoggingLoop loop;
    host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r\r");
    host.type("EA8ZZ\r7\r4\r");
    for (const char* k = c.atEnd; *k; ++k) host.press(Key::character(*k));
    host.hangUpWhenDone = c.hangUp;
    ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 1);
    EXPECT_EQ(host.keysLeft(), 0u);
    EXPECT_EQ(host.screen().text(c.row, 2, 39), "Not saved - every QSO is in IOTA26.ALL:");
    EXPECT_EQ(host.screen().text(c.row + 1, 4, std::string(c.unsaved).size()), c.unsaved);
    EXPECT_EQ(dir.read("IOTA26.ALL").size(), 13u * 56);
  }
}

// A contest file of this station (G3ABC, CW, single operator) with n QSOs.
std::string contestWith(int qsos) {
  auto line = [](std::string text) {
    text.resize(54, ' ');
    return text + "\r\n";
  };
  ContestHeader header;
  header.qsoCount = qsos;
  std::string bytes = line(formatHeader(header)) + line("G3ABC") + line("Fred");
  for (int i = 0; i < 5; ++i) bytes += line("");
  bytes += line("CW") + line("") + line("") + line("S");
  for (int q = 1; q <= qsos; ++q) {
    std::string number = std::to_string(q % 10000);
    bytes += line("03DL" + std::to_string(q) + std::string(10 - std::to_string(q).size(), ' ') +
                  "220726120000599599000100000       " + std::string(4 - number.size(), '0') +
                  number + "  02");
  }
  return bytes;
}

// The QSO limit ends the run with every step of END, and says why.
TEST(LoggingLoop, TheQsoLimitEndsTheRunAsEndDoes) {
  test::TempDir dir;
  dir.write("IOTA26.ALL", contestWith(kQsoLimit - 1));
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r\t\r14\r\r\r\r\r\r");  // the form as it stands; band, ports, keyer, report,
                                            // real time
  host.type("EA8ZZ\r7\r4\r");               // QSO 11000
  host.type(" ");                           // the end message
  ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
  EXPECT_EQ(host.keysLeft(), 0u);
  std::string file = dir.read("IOTA26.ALL");
  ASSERT_EQ(file.size(), (12u + kQsoLimit) * 56);
  EXPECT_EQ(file.substr(12 * 56 + (kQsoLimit - 1) * 56, 7), "03EA8ZZ");
  EXPECT_EQ(file.substr(34, 6), " 11000");
  EXPECT_FALSE(dir.read("QZCONFIG.TXT").empty());
  EXPECT_NE(std::find(host.messagesAtPause.begin(), host.messagesAtPause.end(),
                      "The log is full with QSO 11000 - the run ends"),
            host.messagesAtPause.end());
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// The screen as text, one numbered line a row, for a failure's message.
std::string screenDump(const Screen& s) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string t = s.rowText(r);
    for (char& c : t)
      if (static_cast<unsigned char>(c) >= 128) c = '#';
    out += (r < 10 ? " " : "") + std::to_string(r) + "|" + t + "|\n";
  }
  return out;
}

struct ScreenPart {
  int top = 0, left = 0, bottom = -1, right = -1;
  bool holds(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
};

// Two cells look the same: the same character, background and blinking, and
// the same foreground unless the character is a blank, whose foreground
// cannot be seen.
bool looksTheSame(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.bg == b.bg && a.blink == b.blink && (a.fg == b.fg || a.ch == ' ');
}

// The cells that look different on two screens outside a part of it, as
// column:char/fg/bg for each row, with both screens shown; empty when none.
std::string screenChanges(const Screen& before, const Screen& after, ScreenPart skipped) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string cells;
    for (int c = 1; c <= kCols; ++c) {
      const Cell &a = before.cell(r, c), &b = after.cell(r, c);
      if (looksTheSame(a, b) || skipped.holds(r, c) || cells.size() > 160) continue;
      auto cell = [](const Cell& x) {
        return std::to_string(x.ch) + "/" + std::to_string(x.fg) + "/" + std::to_string(x.bg) +
               (x.blink ? "b" : "");
      };
      cells += " " + std::to_string(c) + ":" + cell(a) + ">" + cell(b);
    }
    if (!cells.empty()) out += "row " + std::to_string(r) + ":" + cells + "\n";
  }
  if (!out.empty()) out = "before:\n" + screenDump(before) + "after:\n" + screenDump(after) + out;
  return out;
}

// Every window, form and prompt of the logging screen gives back, when it
// closes, exactly the screen it covered: characters and colours. The windows
// that stay (F3, F6, F9) change nothing beside their own place.
TEST(LoggingLoop, EveryWindowThatClosesGivesBackTheScreenItCovered) {
  struct Case {
    Case(const char* n, std::function<void(test::TestHost&)> k, ScreenPart s = {})
        : name(n), keys(std::move(k)), stays(s) {}
    const char* name;
    std::function<void(test::TestHost&)> keys;  // open the window, then close it
    ScreenPart stays;                           // what the window leaves on the screen, on purpose
  };
  const ScreenPart topRight{1, 46, 10, 80};
  auto fn = [](int n) { return Key::extended(scan::F1 + n - 1); };
  auto key = [](int code) { return Key::extended(code); };
  const Case cases[] = {
      {"HELP", [](test::TestHost& h) { h.type("HELP\r\x1b"); }},
      {"Alt-H", [&](test::TestHost& h) { h.press(key(scan::altLetter('H'))).type("\x1b"); }},
      {"F7 cancelled", [&](test::TestHost& h) { h.press(fn(7)).type("-"); }},
      {"F7 sked, then its list",
       [&](test::TestHost& h) { h.press(fn(7)).type("1530\r\r").press(key(scan::Down)); }},
      {"MEMO cancelled", [&](test::TestHost& h) { h.type("MEMO\r-"); }},
      {"F8 list", [&](test::TestHost& h) { h.press(fn(8)).press(key(scan::Down)); }},
      {"Shift-F1 prompt", [&](test::TestHost& h) { h.press(key(scan::ShiftF1)).type("\r"); }},
      {"keyboard mode", [&](test::TestHost& h) { h.press(key(scan::altLetter('K'))).type("\r"); }},
      {"a message sent", [&](test::TestHost& h) { h.press(key(scan::AltF1)); }},
      {"F10 list", [&](test::TestHost& h) { h.press(fn(10)).type("\x1b"); }},
      // The check lists stay while the call is typed, until the next entry.
      {"prefix check", [&](test::TestHost& h) { h.type("G4,\x1b").press(key(scan::Down)); }},
      {"suffix check", [&](test::TestHost& h) { h.type("ZZ.\x1b").press(key(scan::Down)); }},
      {"database check", [&](test::TestHost& h) { h.type("G4=\x1b").press(key(scan::Down)); }},
      {"a call picked from the check",
       [&](test::TestHost& h) {
         h.type("G4=").press(key(scan::Up)).type("\x1b\x1b").press(key(scan::Down));
       }},
      {"edit form left unchanged", [&](test::TestHost& h) { h.press(key(scan::Up)).type("\r"); }},
      {"edit form left with Alt-Y",
       [&](test::TestHost& h) { h.press(key(scan::Up)).press(key(scan::altLetter('Y'))); }},
      {"F3", [&](test::TestHost& h) { h.press(fn(3)); }, {1, 1, 10, 80}},  // the score's view too
      {"F4 list", [&](test::TestHost& h) { h.press(fn(4)).type(" "); }},
      {"F5 list", [&](test::TestHost& h) { h.press(fn(5)).type(" "); }},
      {"F6", [&](test::TestHost& h) { h.type("EU005").press(fn(6)); }, topRight},
      {"F9", [&](test::TestHost& h) { h.type("EA8ZZ").press(fn(9)).type("\x1b"); }, topRight},
      {"BAND", [&](test::TestHost& h) { h.type("BAND\r14\r\r\r"); }},
      {"DATABITS", [&](test::TestHost& h) { h.type("DATABITS\r\r"); }},
      {"STOPBITS", [&](test::TestHost& h) { h.type("STOPBITS\r\r"); }},
      {"BPS", [&](test::TestHost& h) { h.type("BPS\r\r"); }},
      {"PARITY", [&](test::TestHost& h) { h.type("PARITY\r\r"); }},
      {"COLOUR", [&](test::TestHost& h) { h.type("COLOUR\r\r\r\r\r\r"); }},
      {"CWZERO", [&](test::TestHost& h) { h.type("CWZERO\r\r"); }},
      {"STEP", [&](test::TestHost& h) { h.type("STEP\r\r"); }},
      {"LOAD", [&](test::TestHost& h) { h.type("LOAD\r\r"); }},
      {"F12 band map", [&](test::TestHost& h) { h.press(key(scan::F12)).type("\x1b"); }},
      {"BANDMAP", [&](test::TestHost& h) { h.type("BANDMAP\r\x1b"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::HookHost host;
    LoggingLoop loop;
    // A rig port without a radio (the DTR keyer), for the line dialogs; a multiplier on the log
    // window.
    host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r2\r\rNONE\r\r\r");
    host.type("EA8ZZ\r7\r4\rG4ZZZ\r8\r\r");
    host.press(fn(12));  // the field's own pause: the last QSO's message has gone
    const size_t before = host.keysLeft();
    c.keys(host);
    const size_t windowKeys = host.keysLeft() - before;
    host.press(fn(12));  // the field's own pause, read once the window has closed
    std::optional<Screen> opened, closed;
    host.beforeKey = [&] {
      if (host.keysLeft() == windowKeys + 1 && !opened) opened = host.screen();
      if (host.keysLeft() == 1 && !closed) closed = host.screen();
    };
    EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
    ASSERT_TRUE(opened && closed);
    EXPECT_EQ(screenChanges(*opened, *closed, c.stays), "");
  }
}

}  // namespace
}  // namespace qz
