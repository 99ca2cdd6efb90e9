// The record editor: column rules, descriptions, scrolling and the in-place write-back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "checker/check_program.h"
#include "checker/record_editor.h"
#include "checker/report_text.h"
#include "checker_fixture.h"
#include "support/faulty_files.h"

namespace qz::check::test {
namespace {

using qz::test::TempDir;
using qz::test::TestHost;

TEST(RecordEditor, ColumnRules) {
  struct Case {
    int column;
    std::string allowed, refused;
  } cases[] = {
      {1, "01", "2 A"},  {2, "12345", "06"},  {14, " /9Z", ""},    {17, "01", "2"},
      {21, "012", "3"},  {23, "05", "6"},     {29, " 19A", "0B"},  {32, " A", "B"},
      {44, " D", "MX"},  {45, " M", "XD"},    {46, " M", "D"},     {50, "09", " A"},
      {53, "5", " "},    {42, "Q/ ", ""},
  };
  for (const Case& c : cases) {
    for (char ch : c.allowed) EXPECT_TRUE(columnAllows(c.column, ch)) << c.column << " '" << ch << "'";
    for (char ch : c.refused) EXPECT_FALSE(columnAllows(c.column, ch)) << c.column << " '" << ch << "'";
  }
  EXPECT_EQ(columnDescription(14), "Callsign:");
  EXPECT_EQ(columnDescription(26), "Time:  HHMMSS - Hours Minutes Seconds");
  EXPECT_EQ(columnDescription(43), "");
  EXPECT_EQ(columnDescription(45), "M if IOTA Multiplier");
}

// Runs the program into the editor with the keys, then leaves it and the program.
void editWith(TestHost& host, const std::function<void(TestHost&)>& keys) {
  host.type("1\r");
  keys(host);
  host.press(Key::character(chr::Esc)).type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
}

TEST(RecordEditor, ChangingOneCharacterKeepsTheFileLength) {
  TempDir dir;
  copyFixture(dir);
  const std::string before = dir.read("GB0ISL.ALL");
  TestHost host;
  editWith(host, [](TestHost& h) {
    h.pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) h.pressExtended(scan::Left);  // column 45 of QSO 1
    h.type("x").type("m");  // X refused, M stored
    h.pressExtended(scan::Down);
  });
  std::string after = dir.read("GB0ISL.ALL");
  ASSERT_EQ(after.size(), before.size());
  std::string expected = before;
  expected[12 * 56 + 44] = 'M';
  EXPECT_EQ(after, expected);
}

// A file that both programs read but whose end is not a whole line (an
// end-of-file mark, the last CR LF missing) is put right, then edited.
TEST(RecordEditor, AFileEndingInAnEndMarkOrAnUnendedLineIsEdited) {
  for (const char* cut : {"\x1a", "\r\n"}) {
    TempDir dir;
    copyFixture(dir);
    const std::string whole = dir.read("GB0ISL.ALL");
    if (std::string(cut) == "\x1a")
      dir.write("GB0ISL.ALL", whole + cut);
    else
      dir.write("GB0ISL.ALL", whole.substr(0, whole.size() - 2));
    TestHost host;
    editWith(host, [](TestHost& h) {
      h.pressExtended(scan::End);
      for (int i = 0; i < 9; ++i) h.pressExtended(scan::Left);  // column 45 of QSO 1
      h.type("m").pressExtended(scan::Down);
    });
    std::string expected = whole;
    expected[12 * 56 + 44] = 'M';
    EXPECT_EQ(dir.read("GB0ISL.ALL"), expected) << (cut[0] == '\x1a' ? "Ctrl-Z" : "no CR LF");
  }
}

// The editor writes record n at byte (n - 1) x 56. A file whose lines are not
// all 54 characters and CR LF (LF ends, station lines with their trailing
// blanks cut) would be overwritten in the wrong place: such a file is refused
// when it is loaded and left alone.
TEST(RecordEditor, FileNotInFiftySixByteRecordsIsNeverWritten) {
  std::string fixture = fixtureBytes("GB0ISL.ALL");
  std::string lfOnly;
  for (char c : fixture)
    if (c != '\r') lfOnly += c;
  std::string trimmedStation;
  std::vector<std::string> lines = splitLines(fixture);
  for (size_t i = 0; i < lines.size(); ++i)
    trimmedStation += (i >= 1 && i <= 11 ? trimRight(lines[i]) : lines[i]) + "\r\n";
  ASSERT_NE(trimmedStation.size(), fixture.size());
  for (const std::string& bytes : {lfOnly, trimmedStation}) {
    TempDir dir;
    dir.write("GB0ISL.ALL", bytes);
    TestHost host;
    host.type("1\r");
    host.pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) host.pressExtended(scan::Left);  // column 45
    host.type("M").pressExtended(scan::Down);
    host.press(Key::character(chr::Esc)).type("9\r");
    ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 1);
    EXPECT_EQ(dir.read("GB0ISL.ALL"), bytes);
  }
}

// A file that grew since it was counted (the logger logged on) is read again
// and edited, not refused as damaged.
TEST(RecordEditor, AFileThatGrewIsReadAgain) {
  TempDir dir;
  copyFixture(dir);
  const std::string more = Qso{.call = "K1ZZZ", .number = 99}.record() + "\r\n";
  struct GrowingHost : TestHost {
    std::function<void()> first;
    Key readKey() override {
      if (first) std::exchange(first, nullptr)();
      return TestHost::readKey();
    }
  } host;
  host.first = [&] { dir.write("GB0ISL.ALL", dir.read("GB0ISL.ALL") + more); };
  const std::string grown = dir.read("GB0ISL.ALL") + more;
  editWith(host, [](TestHost& h) {
    h.pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) h.pressExtended(scan::Left);  // column 45 of QSO 1
    h.type("m").pressExtended(scan::PgDn).pressExtended(scan::PgDn).pressExtended(scan::PgDn);
    h.pressExtended(scan::PgDn).pressExtended(scan::PgDn).pressExtended(scan::PgDn);
    h.pressExtended(scan::Down).pressExtended(scan::Down).pressExtended(scan::Down);
    h.pressExtended(scan::Down).pressExtended(scan::Down).pressExtended(scan::Down);
    h.pressExtended(scan::Down).pressExtended(scan::Down).pressExtended(scan::Down);
    h.pressExtended(scan::Down).pressExtended(scan::Down);
    h.pressExtended(scan::Left).type("m");  // column 45 of the new last QSO
  });
  std::string expected = grown;
  expected[12 * 56 + 44] = 'M';
  expected[expected.size() - 56 + 44] = 'M';
  EXPECT_EQ(dir.read("GB0ISL.ALL"), expected);
}

// A write that fails keeps the record changed and the cursor on it: the next
// move writes that record, never another, and row 25 keeps its help line.
TEST(RecordEditor, AFailedWriteIsRetriedForThatRecord) {
  TempDir dir;
  copyFixture(dir);
  const std::string before = dir.read("GB0ISL.ALL");
  qz::test::FaultyFiles files;
  files.writeFault = {EIO, "GB0ISL.ALL", 1};
  files.writeRoom = 20;  // a third of the record reaches the file before the failure
  files.syncFault = {EIO, "GB0ISL.ALL", 0};
  std::string row24, row25;
  struct WatchingHost : TestHost {
    std::function<void()> watch;
    Key readKey() override {
      if (watch) watch();
      return TestHost::readKey();
    }
  } host;
  host.watch = [&] {
    // Row 24 after the Down that failed.
    if (row24.empty() && host.screen().text(24, 2, 6) == "Cannot") {
      row24 = host.screen().text(24, 2, 40);
      row25 = host.screen().text(25, 20, 29);
      files.syncFault = {EIO, "GB0ISL.ALL", 1};  // the retry's sync fails too
    }
  };
  editWith(host, [](TestHost& h) {
    h.pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) h.pressExtended(scan::Left);  // column 45 of QSO 1
    h.type("m").pressExtended(scan::Down);  // the write fails: still on QSO 1
    h.pressExtended(scan::Down);            // written now... but its sync fails
    h.pressExtended(scan::Down);            // written and synced: on QSO 2
    h.pressExtended(scan::Left).type("m").pressExtended(scan::Up);
  });
  EXPECT_EQ(row24, "Cannot write QSO 1: Input/output error -");
  EXPECT_EQ(row25, "Esc to return to QZCHECK Menu");
  EXPECT_EQ(files.failures, 2);
  std::string expected = before;
  expected[12 * 56 + 44] = 'M';
  expected[13 * 56 + 44] = 'M';
  EXPECT_EQ(dir.read("GB0ISL.ALL"), expected);
}

// Leaving with a record that cannot be written asks: R retries, Esc gives the
// change up, and the store then holds what the file holds.
TEST(RecordEditor, LeavingWithAnUnwritableRecordAsks) {
  for (bool retry : {true, false}) {
    TempDir dir;
    copyFixture(dir);
    const std::string before = dir.read("GB0ISL.ALL");
    qz::test::FaultyFiles files;
    files.writeFault = {ENOSPC, "GB0ISL.ALL", 1};
    qz::test::HookHost host;
    host.type("1\r").pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) host.pressExtended(scan::Left);
    host.type("m").press(Key::character(chr::Esc));
    host.press(retry ? Key::character('r') : Key::character(chr::Esc));
    host.type("6\r").type("9\r");  // the summary sheet counts from the store
    std::string asked;  // the message row as the answer is read
    host.beforeKey = [&] {
      if (host.keysLeft() == 5) asked = host.screen().rowText(24);
    };
    ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
    // The question written over the longer failure message before it, whole.
    std::string question = " Cannot write QSO 1 - R to retry, Esc to leave it unchanged";
    EXPECT_EQ(asked, question + std::string(80 - question.size(), ' '));
    std::string expected = before;
    if (retry) expected[12 * 56 + 44] = 'M';
    EXPECT_EQ(dir.read("GB0ISL.ALL"), expected) << retry;
    EXPECT_EQ(host.keysLeft(), 0u);
  }
}

// The terminal closes (SIGHUP, SIGTERM) while a row is being changed: the
// change is written before the program ends.
TEST(RecordEditor, AClosedTerminalWritesTheRowBeingChanged) {
  TempDir dir;
  copyFixture(dir);
  const std::string before = dir.read("GB0ISL.ALL");
  TestHost host;
  host.type("1\r").pressExtended(scan::Down).pressExtended(scan::End);
  for (int i = 0; i < 10; ++i) host.pressExtended(scan::Left);  // column 44 of QSO 2
  host.type("d");
  host.hangUpWhenDone = true;
  EXPECT_THROW(runQzicheck(host, std::string("GB0ISL")), EndRequested);
  std::string expected = before;
  ASSERT_EQ(expected[13 * 56 + 43], ' ');
  expected[13 * 56 + 43] = 'D';
  EXPECT_EQ(dir.read("GB0ISL.ALL"), expected);
}

TEST(RecordEditor, ScreenDescriptionAndScrolling) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  host.type("1\r");
  for (int i = 0; i < 13; ++i) host.pressExtended(scan::Right);  // column 14
  for (int i = 0; i < 11; ++i) host.pressExtended(scan::Down);   // the 12th Down scrolls
  EXPECT_THROW(runQzicheck(host, std::string("GB0ISL")), qz::test::ScriptExhausted);
  const Screen& s = host.screen();
  EXPECT_EQ(s.text(1, 10, 1)[0], static_cast<char>(201));
  EXPECT_EQ(s.text(1, 26, 27), "  Edit - After the Contest ");
  EXPECT_EQ(s.text(15, 13, 20), "Callsign:           ");
  EXPECT_EQ(s.text(17, 13, 57), "You can't DELETE characters - use Space Bar to clear them");
  EXPECT_EQ(s.text(25, 20, 29), "Esc to return to QZCHECK Menu");
  // The window moved down one QSO: row 3 shows QSO 2, row 13 QSO 12, and the cursor is on it.
  const CheckLog log = fixtureLog();
  EXPECT_EQ(s.text(3, 13, 54), log.qsos[1]);
  EXPECT_EQ(s.text(13, 13, 54), log.qsos[11]);
  EXPECT_EQ(s.row(), 13);
  EXPECT_EQ(s.col(), 26);
  EXPECT_EQ(s.cell(3, 15).fg, 15) << "the callsign is highlighted";
  EXPECT_EQ(s.cell(3, 13).fg, 7);
}

TEST(RecordEditor, CallsignWithABlankInsideIsNotLeft) {
  TempDir dir;
  copyFixture(dir);
  const std::string before = dir.read("GB0ISL.ALL");  // QSO 1 is DL1ABC
  TestHost host;
  editWith(host, [](TestHost& h) {
    for (int i = 0; i < 5; ++i) h.pressExtended(scan::Right);
    h.type(" ");                              // DL1 BC: column 6 blanked
    h.pressExtended(scan::Down);              // refused: the cursor stays on QSO 1
    h.press(Key::character(chr::Esc));         // refused too
    h.pressExtended(scan::Left).type("X");    // DL1XBC
    h.pressExtended(scan::Down);
  });
  std::string expected = before;
  expected[12 * 56 + 5] = 'X';
  EXPECT_EQ(dir.read("GB0ISL.ALL"), expected);
  int beeps = 0;
  for (const auto& e : host.tones.events) beeps += e.hz == -1;
  EXPECT_EQ(beeps, 2);

  // Blanks after the callsign are fine: a call is made shorter from its end.
  TempDir shorter;
  copyFixture(shorter);
  TestHost host2;
  editWith(host2, [](TestHost& h) {
    for (int i = 0; i < 7; ++i) h.pressExtended(scan::Right);  // column 8, the C of DL1ABC
    h.type(" ").pressExtended(scan::Down);
  });
  EXPECT_EQ(shorter.read("GB0ISL.ALL").substr(12 * 56 + 2, 12), "DL1AB       ");
}

TEST(RecordEditor, ShortLogPagesStayPut) {
  TempDir dir;
  std::vector<std::string> records = manyRecords(5);
  dir.write("FIVE.ALL", contestBytes(records));
  TestHost host;
  host.type("1\r").pressExtended(scan::PgDn);
  for (int i = 0; i < 6; ++i) host.pressExtended(scan::Down);  // stops on QSO 5
  host.pressExtended(scan::Right).type("6").type("5");
  host.press(Key::character(chr::Esc)).type("9\r");
  ASSERT_EQ(runQzicheck(host, std::string("FIVE")), 0);
  std::string expected = contestBytes(records);
  expected[12 * 56 + 4 * 56 + 1] = '5';
  EXPECT_EQ(dir.read("FIVE.ALL"), expected);
}

TEST(RecordEditor, EditAsksForARecountBeforeTheSummarySheet) {
  TempDir dir;
  copyFixture(dir);
  TestHost host;
  host.type("1\r");
  host.pressExtended(scan::End);
  for (int i = 0; i < 9; ++i) host.pressExtended(scan::Left);
  host.type("M").press(Key::character(chr::Esc));
  host.type("6\r9\r");
  ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 0);
  // QSO 1 (20 m CW, 3 points) is now a multiplier: 21 x 333.
  EXPECT_NE(dir.read("GB0ISL.SUM").find("Total Claimed Score      6993"), std::string::npos);
}

TEST(RecordEditor, AFileThatCannotBeWrittenSaysWhy) {
  TempDir dir;
  copyFixture(dir);
  const std::string before = dir.read("GB0ISL.ALL");
  ::chmod((dir.path() / "GB0ISL.ALL").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0755);
  int failures = qz::test::withoutWriteAccess([] {
    TestHost host;
    bool told = false;
    host.setTick([&] {
      told = told || host.screen().text(7, 31, 43) == "Cannot write GB0ISL.ALL - Permission denied";
    });
    host.type("1\r").type("9\r");
    int bad = runQzicheck(host, std::string("GB0ISL")) == 0 ? 0 : 1;
    return bad + (told ? 0 : 1);
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("GB0ISL.ALL"), before);
}

}  // namespace
}  // namespace qz::check::test
