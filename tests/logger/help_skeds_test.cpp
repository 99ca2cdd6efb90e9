// The help pager, the skeds and reminders, the clock and the partial-check
// keys of the logging screen.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "core/contest_file.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logging_fixture.h"
#include "scoring/partial_check.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The logging screen over a new contest TEST.ALL in a temporary directory.
struct Logger : test::LoggingScreenFixture {
  Logger() {
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string& call) -> CountryFound {
      if (call.rfind("G", 0) == 0) return {3, "England", "EU", "EU:G"};
      // Calls that do not start with G are all German here, so every call in these tests has a
      // country.
      return {2, "Germany", "EU", "EU:DL"};
    };
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
    ctx.partial.databasePath = "./MASTER.DTA";  // the test directory's own, if any
  }

  // Runs the screen on the queued keys. An empty result means that the script ran out while the
  // screen waited for a key, and the display then stays as it was at that moment. A test that
  // expects this uses EXPECT_FALSE; only a script that really leaves the screen, as END does,
  // gives a value.
  std::optional<LoopExit> type(const std::string& keys) {
    host.type(keys);
    return runScreen();
  }
  std::string text(int row, int col, int width) { return host.screen().text(row, col, width); }
};

std::string numberedLines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "Help line " + std::to_string(i) + "\r\n";
  return out;
}

// --- The help pager -----------------------------------------------------------

// A 23-line file gives two pages; the pager waits for a key on each page,
// so a script that runs out shows the page it stopped on.
TEST(HelpPager, PagesOf22LinesForwardAndBack) {
  test::TempDir dir;
  dir.write("HELP.TXT", numberedLines(23));
  WindowColours colours;
  struct PageCase {
    std::vector<Key> keys;
    const char* row3;
    const char* row24;
  } pages[] = {
      {{}, "Help line 1", "Help line 22"},
      {{Key::extended(scan::PgDn)}, "Help line 23", ""},
      {{Key::extended(scan::Down), Key::extended(scan::PgDn)}, "Help line 23", ""},  // at the end
      {{Key::extended(scan::PgDn), Key::extended(scan::PgUp)}, "Help line 1", "Help line 22"},
      {{Key::extended(scan::PgDn), Key::extended(scan::Up)}, "Help line 1", "Help line 22"},
      {{Key::extended(scan::PgUp), Key::character('x')}, "Help line 1", "Help line 22"},
  };
  // The comparison covers the full text width of 31, so leftovers of a longer line from the page
  // before would show up.
  auto padded = [](std::string t) { return t + std::string(31 - t.size(), ' '); };
  for (const PageCase& p : pages) {
    test::TestHost h;
    // The arrow keys turn whole pages like PgDn and PgUp. Moves beyond either end keep the page,
    // and an ordinary letter such as x neither moves nor leaves.
    for (const Key& k : p.keys) h.press(k);
    HelpPagerState state;
    EXPECT_THROW(HelpPager(h, state, "HELP.TXT", colours, 15, 0), test::ScriptExhausted);
    EXPECT_EQ(h.screen().text(3, 48, 31), padded(p.row3));
    EXPECT_EQ(h.screen().text(24, 48, 31), padded(p.row24));
    EXPECT_EQ(h.screen().text(25, 1, 35), " Page Up, Page Down or Esc to exit ");
    EXPECT_NE(h.screen().text(1, 46, 35).find("  Help  "), std::string::npos);
  }
  // Leaving clears the window area and 40 columns of row 25.
  test::TestHost h;
  h.pressExtended(scan::PgDn).type("\x1b");
  HelpPagerState state;
  HelpPager(h, state, "HELP.TXT", colours, 15, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.screen().text(r, 46, 35), std::string(35, ' ')) << r;
  EXPECT_EQ(h.screen().text(25, 1, 40), std::string(40, ' '));
}

TEST(HelpPager, LeavingKeysAndLongLines) {
  test::TempDir dir;
  // The three lines cover the limits of reading: 200 characters are cut to 31, a tab becomes one
  // blank, and a last line without a line end still counts.
  dir.write("HELP.TXT", std::string(200, 'A') + "\r\nsecond\ttab\r\nno line end");
  for (Key k : {Key::character(27), Key::character(' '), Key::character(13),
                Key::extended(scan::altLetter('X'))}) {
    test::TestHost h;
    h.press(k);
    HelpPagerState state;
    WindowColours colours;
    HelpPager(h, state, "HELP.TXT", colours, 15, 0);
    // The pager returned without throwing and took the key with it, so nothing is left over for
    // the field behind it.
    EXPECT_EQ(h.keysLeft(), 0u);
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadHelpLines("HELP.TXT", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(31, 'A'), "second tab", "no line end"}));
}

TEST(HelpPager, MissingFileStaysMissingForTheRun) {
  test::TempDir dir;
  test::TestHost h;
  HelpPagerState state;
  WindowColours colours;
  h.type("x");
  HelpPager(h, state, "HELP.TXT", colours, 15, 0);
  EXPECT_TRUE(state.fileMissing);
  // A file put there later is not read: one key leaves, as while it was missing.
  dir.write("HELP.TXT", numberedLines(3));
  h.type("x");
  // Had the new file been read, x would not leave the pager and the empty script would throw.
  HelpPager(h, state, "HELP.TXT", colours, 15, 0);
  EXPECT_EQ(h.keysLeft(), 0u);
  EXPECT_EQ(h.screen().text(3, 48, 31), std::string(31, ' '));
}

TEST(HelpPager, MissingFileMessages) {
  test::TempDir dir;
  // The pager is left on the first key; the screen is read at that moment.
  class Peek : public test::TestHost {
   public:
    // Reads the screen before handing over the key, which is what the operator sees while the
    // pager waits. After the call the window is already cleared.
    Key readKey() override {
      seen.push_back(screen().text(3, 50, 26) + "|" + screen().text(25, 1, 35));
      return TestHost::readKey();
    }
    std::vector<std::string> seen;
  } h;
  h.type("x");
  HelpPagerState state;
  WindowColours colours;
  HelpPager(h, state, "QZHELP.TXT", colours, 15, 0);
  ASSERT_EQ(h.seen.size(), 1u);
  EXPECT_EQ(h.seen[0], "QZHELP.TXT File not found.| Press any key to continue         ");
}

// Every command word the dispatch and the field editor know is in the shipped
// help, so the help cannot fall behind the program.
TEST(HelpText, NamesEveryCommandWord) {
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadHelpLines((test::dataDir() / "QZHELP.TXT").string(), lines));
  std::set<std::string> tokens;
  for (const std::string& line : lines) {
    std::string token;
    // The added blank ends a word that stands last on its line, which would otherwise never reach
    // the set.
    for (char c : line + " ") {
      // Lower-case letters separate words just as blanks do, so a command counts only when the
      // help writes it in capitals. For the same reason PgUp falls apart into P and U, and the key
      // names further down are looked for in whole lines instead.
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        token += c;
      } else {
        if (!token.empty()) tokens.insert(token);
        token.clear();
      }
    }
  }
  const std::filesystem::path src = std::filesystem::path(QZ_SOURCE_DIR) / "src";
  std::set<std::string> words;
  // Only these two sources are searched. Command words kept in another file have to be added to
  // this list, or the help is not checked for them.
  for (const char* file : {"logger/commands_dispatch.cpp", "toolkit/field_editor_words.cpp"}) {
    std::ifstream in(src / file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    // Every quoted word of capital letters is a command word or a synonym.
    static const std::regex quoted("\"([A-Z]+)\"");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), quoted);
         it != std::sregex_iterator(); ++it)
      words.insert((*it)[1]);
  }
  // Guards the loop that follows: if the pattern found hardly any words, that loop would pass
  // without checking much.
  EXPECT_GT(words.size(), 50u);
  for (const std::string& w : words) EXPECT_TRUE(tokens.count(w)) << w << " is not in QZHELP.TXT";
  // The keys of the logging screen as well.
  for (const char* key : {"F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PgUp",
                          "PgDn", "Esc", "Ins", "Tab"}) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.find(key) != std::string::npos;
    EXPECT_TRUE(found) << key;
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// --- Skeds and reminders --------------------------------------------------------

TEST(Skeds, TypedTimesAreCompleted) {
  // One or two digits are hours and get 00 minutes, so 15 becomes 1500. Three digits are one hour
  // digit and two minute digits, so 930 becomes 0930. An empty time stays empty, which is how a
  // reminder without a time is entered.
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"9", "0900"}, {"930", "0930"}, {"15", "1500"}, {"1530", "1530"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(CompleteSkedTime(c.typed), c.stored) << c.typed;
}

TEST(Skeds, ReminderAtTheMinuteAndTheMinuteBefore) {
  SkedBook book;
  AddSked(book, "1530G3ABC");
  AddSked(book, "1500DL1XYZ");
  // The times compare as plain HHMM numbers: 1529 + 1 is 1530 and matches, but 1459 + 1 is 1460
  // and misses the sked at 1500.
  struct Case {
    int now;
    const char* due;  // "" for none
  } cases[] = {
      {1528, ""},           {1529, "1530G3ABC"}, {1530, "1530G3ABC"},
      {1531, ""},           {1459, ""},  // the minute before a full hour does not match
      {1500, "1500DL1XYZ"}, {1501, ""},
  };
  for (const Case& c : cases) {
    std::optional<std::string> due = DueSked(book, c.now);
    EXPECT_EQ(due.value_or(""), c.due) << c.now;
  }
}

TEST(Skeds, ListFromNowWrappingAround) {
  test::TestHost h;
  SkedBook book;
  // Added out of order on purpose. Seen from 13:00 the next one is 20:00, and the list then wraps
  // past midnight to 08:00 and 12:00; the first row alone has the emphasis colour.
  for (const char* e : {"2000ZZ9ZZ", "0800G3ABC", "1200DL1XYZ"}) AddSked(book, e);
  WindowColours colours;
  SkedList(h.screen(), book, "1300", colours);
  EXPECT_NE(h.screen().text(1, 1, 44).find(" Skeds and Reminders "), std::string::npos);
  EXPECT_EQ(h.screen().text(3, 5, 15), "20:00  ZZ9ZZ   ");
  EXPECT_EQ(h.screen().text(4, 5, 15), "08:00  G3ABC   ");
  EXPECT_EQ(h.screen().text(5, 5, 15), "12:00  DL1XYZ  ");
  EXPECT_EQ(h.screen().cell(3, 5).fg, colours.emphasisFg());
  EXPECT_EQ(h.screen().cell(4, 5).fg, colours.normalFg());
  // A sked at this very minute is the first.
  SkedList(h.screen(), book, "1200", colours);
  EXPECT_EQ(h.screen().text(3, 5, 15), "12:00  DL1XYZ  ");
}

TEST(Skeds, LoadKeepsSkedsWithATimeInOrder) {
  test::TempDir dir;
  dir.write("TEST.MMO",
            "14:02 1530G3ABC SKED 14025\r\n"
            "14:03     a reminder without a time\r\n"
            "14:04 0800DL1XYZ\r\n"
            "junk\r\n"
            "\r\n"
            "14:05 2575BAD TIME\r\n"
            "14:06 12XXNOT DIGITS\r\n"
            "14:07 2000" +
                std::string(5000, 'Q') + "\r\n" +
                "14:08 1000CTRL\x01\x7f\xff\xfaX\n"
                "14:09 0900NO LINE END");
  SkedBook book;
  SkedLoad(book, "TEST.MMO");
  EXPECT_EQ(book.list,
            (std::vector<std::string>{"0800DL1XYZ", "0900NO LINE END", "1000CTRL   \xfaX",
                                      "1530G3ABC SKED 14025", "2000" + std::string(28, 'Q')}));
  SkedBook none;
  SkedLoad(none, "MISSING.MMO");
  EXPECT_TRUE(none.list.empty());
}

TEST(Skeds, LoadTakesUpTo200AndTypingKeepsTheHundredth) {
  test::TempDir dir;
  std::string file;
  // Turns a count of minutes into HHMM, for example 99 into 0139, so that each entry in these
  // loops has a time of its own.
  auto hhmm = [](int i) {
    auto two = [](int n) {
      return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    return two(i / 60 % 24) + two(i % 60);
  };
  for (int i = 0; i < 250; ++i) file += "12:00 " + hhmm(i) + "CALL\r\n";
  dir.write("TEST.MMO", file);
  SkedBook book;
  SkedLoad(book, "TEST.MMO");
  EXPECT_EQ(book.list.size(), kSkedsLoaded);
  SkedBook typed;
  // Fills the book with 0001X to 0140X, the hundred entries that typing allows.
  for (int i = 1; i <= 100; ++i) AddSked(typed, hhmm(i) + "X");
  AddSked(typed, "0000FIRST");
  ASSERT_EQ(typed.list.size(), 100u);
  EXPECT_EQ(typed.list.front(), "0000FIRST");  // it took the place of the hundredth
  // The entry that gave way is the last in order of time, 0140X, so 0139X now ends the list.
  EXPECT_EQ(typed.list.back(), hhmm(99) + "X");
}

// Random bytes in the side file: nothing but valid sked times gets in.
TEST(Skeds, RandomSideFilesNeverCrash) {
  std::mt19937 random(4711);
  test::TempDir dir;
  const std::string alphabet = "0123456789: ABCXYZ\r\n\t\x01\xff";
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 3000, ' ');
    for (char& c : bytes)
      c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    dir.write("TEST.MMO", bytes);
    SkedBook book;
    SkedLoad(book, "TEST.MMO");
    ASSERT_LE(book.list.size(), kSkedsLoaded);
    for (const std::string& e : book.list) {
      ASSERT_GE(e.size(), 4u);
      EXPECT_LE(e.size(), 4 + kSkedTextWidth);
      EXPECT_LE(e.substr(0, 2), "23");
      EXPECT_LE(e.substr(2, 2), "59");
      for (unsigned char c : e) EXPECT_TRUE(c >= 32 && c != 127 && c != 255);
    }
    EXPECT_TRUE(std::is_sorted(book.list.begin(), book.list.end()));
  }
}

// The form through its keys: completion, refusals, Tab back, Minus, and the
// line appended to the side file.
// The side file is found whatever the case of its name, as the contest file is.
TEST(Skeds, SideFileFoundWhateverTheCaseOfItsName) {
  test::TempDir dir;
  EXPECT_EQ(SkedFilePath("BASE.ALL", "BASE"), "BASE.MMO");  // none yet: the name as made
  dir.write("base.mmo", "1530 G3ABC\r\n");
  EXPECT_EQ(SkedFilePath("base.all", "BASE"), "base.mmo");
  EXPECT_EQ(SkedFilePath("BASE.ALL", "BASE"), "base.mmo");
  // The two names differ only in case, so this step relies on a file system that keeps them apart.
  // With both there, the name as made is used.
  dir.write("BASE.MMO", "");
  EXPECT_EQ(SkedFilePath("BASE.ALL", "BASE"), "BASE.MMO");  // two: never a guess
}

TEST(Skeds, EntryFormAppendsTheLine) {
  // A refused time keeps the field open with its text, so those scripts send Esc to empty it
  // before typing the right one. In the Tab case the text G3ABC survives the trip back to the time
  // field, and the last Enter accepts it unchanged.
  struct Case {
    const char* what;
    std::string keys;
    bool entered;
    const char* line;  // appended to TEST.MMO, "" for nothing
  } cases[] = {
      {"one digit", "9\rG3ABC SKED\r", true, "12:00 0900G3ABC SKED\r\n"},
      {"three digits", "930\rG3ABC\r", true, "12:00 0930G3ABC\r\n"},
      {"a reminder without a time", "\rQRV ON 80 M\r", true, "12:00     QRV ON 80 M\r\n"},
      {"hours too large",
       "25\r\x1b"
       "15\rG3ABC\r",
       true, "12:00 1500G3ABC\r\n"},
      {"minutes too large",
       "1270\r\x1b"
       "1230\rG3ABC\r",
       true, "12:00 1230G3ABC\r\n"},
      {"Tab goes back to the time",
       "1\tG3ABC\t\x1b"
       "2\r\r",
       true, "12:00 0200G3ABC\r\n"},
      {"Minus in the time", "-", false, ""},
      {"Minus in the text", "1\r-", false, ""},
      {"an empty text", "1\r\r", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logger l;
    l.host.type(c.keys);
    // The form is run directly on the parts of the fixture, without the logging screen around it.
    // The last member is the text it starts with, empty here.
    SkedForm form{l.host, l.editor, l.insert, l.ctx.skeds, "TEST.MMO", ""};
    EXPECT_EQ(SkedEntry(form), c.entered);
    // With no key left and no exception, the form ended exactly on the last key of the case.
    EXPECT_EQ(l.host.keysLeft(), 0u);
    // A cancelled form writes no file; the stream then fails to open and yields an empty text,
    // which equals the empty expected line.
    std::ifstream in("TEST.MMO", std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), c.line);
    // The form is tidied away: the entry line from column 18 and the row below.
    EXPECT_EQ(l.text(23, 18, 34), std::string(34, ' '));
    EXPECT_EQ(l.text(24, 1, 80), std::string(80, ' '));
  }
}

TEST(Skeds, BadTimesAreRefusedWithTheCursorOnTheWrongPart) {
  // The time field starts in column 18, so the minutes begin in 18 + 2 = 20. The typed 870 is
  // completed to 0870 before it is checked: hour 08 passes, minute 70 does not, and the cursor
  // goes to column 20.
  struct Case {
    const char* keys;
    const char* message;
    int cursorCol;
  } cases[] = {{"25\r", "Hours must be 00 - 23", 18},
               {"1270\r", "Minutes must be 00 - 59", 20},
               {"870\r", "Minutes must be 00 - 59", 20}};
  for (const Case& c : cases) {
    Logger l;
    l.host.type(c.keys);
    SkedForm form{l.host, l.editor, l.insert, l.ctx.skeds, "TEST.MMO", ""};
    EXPECT_THROW(SkedEntry(form), test::ScriptExhausted);  // waiting in the time field again
    const std::string m = c.message;
    // The 30 blanks after the message show that nothing of the longer prompt is left in row 25.
    EXPECT_EQ(l.text(25, 2, static_cast<int>(m.size()) + 30), m + std::string(30, ' '));
    EXPECT_EQ(l.host.screen().col(), c.cursorCol) << c.keys;
    EXPECT_TRUE(l.ctx.skeds.list.empty());
  }
}

TEST(Skeds, EntryFormShowsItsPrompts) {
  class Peek : public test::TestHost {
   public:
    Key readKey() override {
      // Keeps only the screen of the first wait, when the prompts stand and nothing has been typed
      // yet.
      if (first.empty()) first = screen().text(25, 2, 44) + "|" + screen().text(24, 18, 34);
      return TestHost::readKey();
    }
    std::string first;
  } h;
  FieldEditorShared editor;
  int insert = 0;
  SkedBook book;
  test::TempDir dir;
  h.type("-");
  SkedForm form{h, editor, insert, book, "TEST.MMO", "G3ABC "};
  EXPECT_FALSE(SkedEntry(form));
  EXPECT_EQ(h.first,
            "Sked or Reminder.     Press Minus to cancel.|Time  Callsign + other information");
}

// --- The clock ------------------------------------------------------------------

TEST(Clock, DateLine) {
  // In real time the date comes from the host and ends in a dash, with the clock to follow.
  // Otherwise it comes from the log date, day-month-year with two digits each, where 95 gives 1995
  // and 26 gives 2026.
  struct Case {
    bool realTime;
    std::string logDate;
    Date today;
    const char* shown;
  } cases[] = {
      {true, "", {22, 7, 2026}, " 22 July 2026 -"},
      {true, "", {5, 1, 2027}, " 5 January 2027 -"},
      {false, "05-09-95", {}, " 5 September 1995 "},
      {false, "31-12-26", {}, " 31 December 2026 "},
  };
  for (const Case& c : cases) {
    Logger l;
    l.run.realTime = c.realTime;
    l.run.logDate = c.logDate;
    l.host.today = c.today;
    DateLine(l.ctx);
    const std::string shown = c.shown;
    EXPECT_EQ(l.text(12, 7, static_cast<int>(shown.size()) + 1), shown + " ") << shown;
    // The line starts in column 7, so the 15 characters of the first case put the clock in column
    // 22. The tick writes there, and a change in the layout of the date has to keep this column in
    // step.
    EXPECT_EQ(l.ctx.clock.clockCol, 7 + static_cast<int>(shown.size()));
  }
}

TEST(Clock, TickWritesTheClockAndTheReminders) {
  Logger l;
  AddSked(l.ctx.skeds, "1530G3ABC SKED");
  AddSked(l.ctx.skeds, "1500DL1XYZ");
  l.ctx.clock.inLoggingField = true;
  // The cases share one screen and run in this order, so each blank row also shows that the
  // reminder of the case before has been taken away. 14:59 stays blank for the same reason as in
  // the lookup of due skeds.
  struct Case {
    int h, m, s;
    const char* row13;  // from column 1
  } cases[] = {
      {15, 28, 50, ""},
      {15, 29, 0, " 15:30  G3ABC SKED "},
      {15, 30, 50, " 15:30  G3ABC SKED "},
      {15, 31, 0, ""},
      {14, 59, 0, ""},
      {15, 0, 0, " 15:00  DL1XYZ "},
      {15, 0, 50, " 15:00  DL1XYZ "},
      {15, 1, 0, ""},
  };
  for (const Case& c : cases) {
    l.host.setTime(c.h, c.m, c.s);
    ClockTick(l.ctx);
    std::string row13 = c.row13;
    EXPECT_EQ(l.text(13, 1, 38), row13 + std::string(38 - row13.size(), ' '))
        << c.h << ":" << c.m << ":" << c.s;
  }
  l.host.setTime(15, 29, 7);
  // The clock goes right behind the dash of the date line, and the entry row shows the same time
  // without seconds.
  ClockTick(l.ctx);
  EXPECT_EQ(l.text(12, 7, 25), " 22 July 2026 - 15:29:07 ");
  EXPECT_EQ(l.text(23, 6, 5), "15:29");
}

TEST(Clock, TickWritesOnlyInALoggingFieldOfRealTimeLogging) {
  // Each round takes away one of the two conditions: first the logging field, then real-time
  // logging. Either one missing must keep both rows blank.
  for (int c = 0; c < 2; ++c) {
    Logger l;
    l.run.realTime = c == 0;
    l.ctx.clock.inLoggingField = c == 0 ? false : true;
    l.host.setTime(9, 15, 20);
    ClockTick(l.ctx);
    EXPECT_EQ(l.text(12, 1, 80), std::string(80, ' ')) << c;
    EXPECT_EQ(l.text(23, 1, 80), std::string(80, ' ')) << c;
  }
}

TEST(Clock, MultiplierWindowAfterAQsoAtTheHalfMinute) {
  Logger l;
  l.ctx.clock.inLoggingField = true;
  l.host.setTime(10, 0, 10);
  ClockTick(l.ctx);  // takes the count of QSOs as drawn
  EXPECT_EQ(l.text(1, 46, 35), std::string(35, ' '));
  // Logged straight into the log, so no part of the screen redraws itself. The tick has to notice
  // the new count, and it waits for second 30 before it draws the window.
  LogQso(l.log, l.cwQso("G3ABC", 3, "100000"), l.ctx.own);
  l.host.setTime(10, 0, 20);
  ClockTick(l.ctx);
  EXPECT_EQ(l.text(1, 46, 35), std::string(35, ' '));  // only at 00 and 30
  l.host.setTime(10, 0, 30);
  ClockTick(l.ctx);
  EXPECT_NE(l.text(1, 46, 35), std::string(35, ' '));
}

// A sked due while the edit form, the help pager or the sked form has been
// open for most of a minute shows on time, with the clock and the time on
// the entry line, and the form keeps what it shows.
TEST(Clock, GoesOnBesideTheEditHelpAndSkedForms) {
  struct Case {
    const char* form;
    std::vector<Key> opening;
    int messageCol;
    std::string message;  // the form's own on row 25
  } cases[] = {
      {"edit", {Key::extended(scan::Up)}, 2, "Editing QSO  1 "},
      {"help",
       {Key::character('H'), Key::character('E'), Key::character('L'), Key::character('P'),
        Key::character('\r')},
       1,
       " Page Up, Page Down or Esc to exit "},
      {"sked", {Key::extended(65)}, 2, "Sked or Reminder.     Press Minus to cancel."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Logger l;
    ASSERT_TRUE(l.type("G3ABC\r1\r5\rEND\r"));
    AddSked(l.ctx.skeds, "1201G3XYZ SKED");
    l.host.setTime(11, 59, 20);
    for (const Key& k : c.opening) l.host.press(k);
    const double due = 12 * 3600 + 10;  // 12:00:10, 50 s later
    // Keys the form only looks at (the pager ignores them): the screen is
    // read when the form waits for a key at 12:00:10 or later.
    l.host.pressAt(due, Key::character('x')).pressAt(due + 1, Key::character('x'));
    std::map<std::string, std::string> seen;
    l.host.beforeKey = [&] {
      if (!seen.empty() || l.host.timeOfDay() < due) return;
      seen["clock"] = l.text(12, 7, 25);
      seen["reminder"] = l.text(13, 1, 19);
      seen["entry time"] = l.text(23, 6, 5);
      seen["message"] = l.text(25, c.messageCol, static_cast<int>(c.message.size()));
      seen["top right"] = l.text(1, 46, 35);
    };
    EXPECT_FALSE(l.runScreen());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen["clock"], " 22 July 2026 - 12:00:10 ");
    EXPECT_EQ(seen["reminder"], " 12:01  G3XYZ SKED ");
    EXPECT_EQ(seen["entry time"], "12:00");
    EXPECT_EQ(seen["message"], c.message);
    // The QSO logged before is in the multiplier window from 11:59:30 on,
    // but over the help pager it waits.
    const bool help = std::string(c.form) == "help";
    EXPECT_NE(seen["top right"].find(help ? "  Help  " : " Multipliers "), std::string::npos)
        << seen["top right"];
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// --- The keys and commands on the logging screen ----------------------------------

// Three QSOs on 20 m: G3ABC, DL1AB, then G3XYZ on 15 m.
void logSome(Logger& l) {
  // The return to 20 m at the end matters: the checks compare with the band in use, so G3XYZ,
  // worked on 15 m only, counts as good. END leaves the screen, which gives the value asserted
  // here.
  ASSERT_TRUE(l.type("G3ABC\r1\r5\rDL1AB\r2\r5\rB15\rG3XYZ\r3\r5\rB20\rEND\r"));
  ASSERT_EQ(l.log.count(), 3);
}

// Cuts the title out of the top frame line, from the first blank to the last, as the frame
// characters on either side are not blanks. Without a window the whole blank row comes back, which
// matches no title.
std::string windowTitle(Logger& l) {
  std::string row = l.text(1, 1, 44);
  size_t a = row.find(' ');
  size_t b = row.rfind(' ');
  return a == std::string::npos ? "" : row.substr(a, b - a + 1);
}

TEST(LoggingScreenChecks, CommaListsTheLoggedCallsOfThePrefix) {
  Logger l;
  logSome(l);
  // Switches the automatic check off, so the list can only come from the comma.
  l.config.autoCheck = 0;
  EXPECT_FALSE(l.type("G3,"));
  EXPECT_EQ(windowTitle(l), " Prefix - G 3 ");
  EXPECT_EQ(l.text(2, 3, 9), "g3abc    ");  // worked on 20 m
  EXPECT_EQ(l.text(3, 3, 9), "G3XYZ    ");  // good: worked on 15 m only
  EXPECT_EQ(l.text(4, 3, 9), "         ");
  EXPECT_EQ(l.text(23, 18, 2), "G3");  // the field keeps its text
}

// With the automatic check on, the pauses in typing that follow leave the
// list alone: the text has been checked already.
TEST(LoggingScreenChecks, DotListsTheCallsEndingInTheText) {
  for (int setting : {0, 1}) {
    Logger l;
    logSome(l);
    l.config.autoCheck = setting;
    l.host.idlePollLimit = 3000;  // a few of the editor's pauses, then the script ends
    EXPECT_FALSE(l.type("AB."));
    EXPECT_EQ(windowTitle(l), " Suffix - A B ") << setting;
    EXPECT_EQ(l.text(2, 3, 5), "dl1ab") << setting;
    EXPECT_EQ(l.text(3, 3, 5), "     ") << setting;
  }
}

TEST(LoggingScreenChecks, AutomaticCheckOnThePauseInTyping) {
  for (int setting : {0, 1}) {
    Logger l;
    logSome(l);
    l.config.autoCheck = setting;
    l.host.idlePollLimit = 3000;  // a few of the editor's pauses, then the script ends
    // No comma or dot is typed, so a window titled with DL can only come from the pause.
    EXPECT_FALSE(l.type("DL"));
    EXPECT_EQ(windowTitle(l) == " Prefix - D L ", setting == 1) << setting;
  }
}

TEST(LoggingScreenChecks, UpArrowTakesAGoodCallFromTheList) {
  Logger l;
  logSome(l);
  l.config.autoCheck = 0;
  l.host.type("G3,");
  l.host.pressExtended(scan::Up);  // the editor hands it on with two characters typed
  l.host.type("\r");               // G3XYZ is the good one
  EXPECT_FALSE(l.type(""));
  // The field is shown filled up with dots to its twelve columns, so the picked call has replaced
  // the typed G3 completely.
  EXPECT_EQ(l.text(23, 18, 12), "G3XYZ.......");
}

// Ten G3 calls: entries 5 (G3AE) and 7 (G3AG) good, the others worked on 20 m.
TEST(LoggingScreenChecks, PickingMovesOverTheGoodCallsOnly) {
  // Up enters the list near entry 4 and settles on G3AE. Down, Right and Tab go on to the next
  // good call, Up and Left go back, and Enter takes the call into the field.
  struct Case {
    std::vector<Key> keys;  // after Up
    const char* field;
  } cases[] = {
      {{Key::character('\r')}, "G3AE"},  // the good one nearest below entry 4
      {{Key::extended(scan::Down), Key::character('\r')}, "G3AG"},
      {{Key::extended(scan::Right), Key::character('\r')}, "G3AG"},
      {{Key::character('\t'), Key::extended(scan::Left), Key::character('\r')}, "G3AE"},
      {{Key::extended(scan::Up), Key::character('\r')}, "G3AE"},  // none before it: stays
      {{Key::character('x')}, "G3"},                              // any other key: the text stays
  };
  for (const Case& c : cases) {
    Logger l;
    for (char last = 'A'; last <= 'J'; ++last) {
      // Band 3 is the 20 m band in use and makes a call a dupe. The two calls logged on band 2
      // stay good and can be picked.
      LogQso(l.log, l.cwQso(std::string("G3A") + last, last == 'E' || last == 'G' ? 2 : 3),
             l.ctx.own);
    }
    l.config.autoCheck = 0;
    l.host.type("G3,");
    l.host.pressExtended(scan::Up);
    for (const Key& k : c.keys) l.host.press(k);
    EXPECT_FALSE(l.type(""));
    const std::string field = c.field;
    EXPECT_EQ(l.text(23, 18, 12), field + std::string(12 - field.size(), '.')) << c.field;
  }
}

TEST(LoggingScreenChecks, InsertLockDecidesWhatCommaAndDotDo) {
  for (bool lock : {true, false}) {
    Logger l;
    l.config.autoCheck = 0;
    // Without the lock the comma turns insert off and the dot turns it on again. With the lock the
    // setting stays 1 through both.
    l.config.lock = lock;
    l.insert = 1;
    EXPECT_FALSE(l.type("G3,"));
    EXPECT_EQ(l.insert, lock ? 1 : 0);
    EXPECT_FALSE(
        l.type("\x1b"
               "G3."));
    EXPECT_EQ(l.insert, 1);
  }
}

TEST(LoggingScreenChecks, AltHShowsTheHelpAndReturnsToTheField) {
  Logger l;
  l.dir.write("QZHELP.TXT", numberedLines(30));  // the operator's own copy wins
  l.host.type("G3");
  l.host.pressExtended(scan::altLetter('H'));
  EXPECT_FALSE(l.type(""));  // the script ends in the pager
  EXPECT_EQ(l.text(3, 48, 11), "Help line 1");

  Logger back;
  back.dir.write("QZHELP.TXT", numberedLines(30));
  back.host.type("G3");
  back.host.pressExtended(scan::altLetter('H'));
  // Esc leaves the pager and the 4 then goes to the callsign field, giving G34, so the typed G3
  // survived the help. The literal is split because a hex escape would take the 4 as another of
  // its digits.
  back.host.type(
      "\x1b"
      "4");
  EXPECT_FALSE(back.type(""));  // the script ends in the callsign field
  // The multiplier window is back where the help was.
  EXPECT_EQ(back.text(1, 46, 35).find("Help"), std::string::npos);
  EXPECT_NE(back.text(3, 48, 11), "Help line 1");
  EXPECT_EQ(back.text(23, 18, 3), "G34");
}

TEST(LoggingScreenChecks, F7EntersASkedWithTheLastCallAndF8ListsIt) {
  Logger l;
  logSome(l);
  std::string preset;  // the text field as the form opens, up to the padding dots
  l.host.beforeKey = [&] {
    if (preset.empty() && l.text(24, 18, 4) == "Time") preset = l.text(23, 24, 7);
  };
  l.host.pressExtended(scan::F1 + 6);  // F7
  l.host.type("1530\rSKED 14025\r");
  l.host.pressExtended(scan::F1 + 7);  // F8
  EXPECT_FALSE(l.type(""));
  EXPECT_EQ(preset, "G3XYZ\xfa.") << "the call and the code page's middle dot";
  EXPECT_EQ(l.dir.read("TEST.MMO"), "12:00 1530G3XYZ\xfaSKED 14025\r\n");
  EXPECT_EQ(l.ctx.skeds.list, std::vector<std::string>{"1530G3XYZ\xfaSKED 14025"});
  EXPECT_NE(l.text(1, 1, 44).find(" Skeds and Reminders "), std::string::npos);
  EXPECT_EQ(l.text(3, 5, 27), "15:30  G3XYZ\xfaSKED 14025    ");

  // MEMO typed starts with an empty text.
  Logger m;
  EXPECT_FALSE(m.type("MEMO\r930\rDL1AB\r"));
  EXPECT_EQ(m.dir.read("TEST.MMO"), "12:00 0930DL1AB\r\n");
}

TEST(LoggingScreenChecks, SuperWithoutTheDatabaseEndsBackAtOne) {
  Logger l;
  l.config.autoCheck = 1;
  EXPECT_EQ(l.word("SUPER").kind, CommandAction::NewEntry);
  // The command goes to 2, fails to find the database and falls back to 1, the plain prefix check.
  EXPECT_EQ(l.config.autoCheck, 1);
  EXPECT_EQ(l.host.pauses, (std::vector<double>{2, 3, 2}));  // ON, the refusal, OFF
  EXPECT_EQ(l.text(25, 2, 32), "Auto Super Check Partial is OFF ");
  EXPECT_TRUE(l.ctx.partial.databaseMissing);
}

TEST(LoggingScreenChecks, SuperSwitchesTheDatabaseOnAndOff) {
  Logger l;
  // A file of 1370 * 4 = 5480 zero bytes is enough for the database to open; it needs no calls for
  // this test.
  l.dir.write("MASTER.DTA", std::string((37 * 37 + 1) * 4, '\0'));
  l.config.autoCheck = 0;
  l.word("SUPER");
  EXPECT_EQ(l.config.autoCheck, 2);
  EXPECT_EQ(l.text(25, 2, 31), "Auto Super Check Partial is ON ");
  EXPECT_TRUE(l.ctx.partial.database.isOpen());
  l.word("SUPER");
  // Switching off leads to 1, not back to the 0 the test began with, so the earlier setting is not
  // remembered.
  EXPECT_EQ(l.config.autoCheck, 1);
  EXPECT_FALSE(l.ctx.partial.database.isOpen());
  EXPECT_EQ(l.text(25, 2, 32), "Auto Super Check Partial is OFF ");
}

TEST(LoggingScreenChecks, PrefixSwitchesTheAutomaticCheck) {
  // PRE changes between 0 and 1 only. At 2 the database check is on and the setting stays; the
  // message then has blanks where ON or OFF would stand.
  struct Case {
    int before, after;
    const char* shown;
  } cases[] = {{1, 0, "Auto Prefix Check OFF"},
               {0, 1, "Auto Prefix Check ON "},
               {2, 2, "Auto Prefix Check    "}};
  for (const Case& c : cases) {
    Logger l;
    l.config.autoCheck = c.before;
    EXPECT_EQ(l.word("PRE").kind, CommandAction::NewEntry);
    EXPECT_EQ(l.config.autoCheck, c.after);
    EXPECT_EQ(l.text(25, 2, 21), c.shown);
    EXPECT_EQ(l.host.pauses, std::vector<double>{2});
    EXPECT_FALSE(l.host.tones.events.empty());  // the error beep
  }
}

}  // namespace
}  // namespace qz
