// The help pager, the skeds and reminders, the clock and the partial-check
// keys of the logging screen.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "core/contest_file.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "scoring/partial_check.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The logging screen over a new contest TEST.ALL in a temporary directory.
struct Logger {
  test::TempDir dir;
  test::TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  RunState run;
  ContestLog log;
  ContestFile file;
  OperatingTime operatingTime{ContestHeader{}};
  WindowSet windows{host, log};
  LoggingContext ctx{host, editor, insert, run, log, file, operatingTime, windows};
  Configuration config;
  CommandSettings settings;

  Logger() {
    std::string error;
    EXPECT_TRUE(ContestFile::create("TEST.ALL", "V1.00", error)) << error;
    EXPECT_TRUE(file.open("TEST.ALL", error)) << error;
    run.contest = "TEST";
    run.band = 3;
    run.modeText = "CW";
    run.modeIndex = 1;
    run.modeDigit = '0';
    run.modeCategory = "CW";
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string& call) -> CountryFound {
      if (call.rfind("G", 0) == 0) return {3, "England", "EU", "EU:G"};
      return {2, "Germany", "EU", "EU:DL"};
    };
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
    settings.config = &config;
    ctx.commandSettings = &settings;
    ctx.partial.databasePath = "MASTER.DTA";  // the test directory's own, if any
  }

  std::optional<LoopExit> type(const std::string& keys) {
    host.type(keys);
    try {
      return RunLoggingScreen(ctx);
    } catch (const test::ScriptExhausted&) {
      return std::nullopt;
    }
  }
  std::string text(int row, int col, int width) { return host.screen().text(row, col, width); }
  CommandAction word(const std::string& w) {
    CommandContext c(host, run, ctx.soundOn, insert, settings);
    c.logging = &ctx;
    return DispatchWord(c, w);
  }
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
  auto padded = [](std::string t) { return t + std::string(31 - t.size(), ' '); };
  for (const PageCase& p : pages) {
    test::TestHost h;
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
  dir.write("HELP.TXT", std::string(200, 'A') + "\r\nsecond\ttab\r\nno line end");
  for (Key k : {Key::character(27), Key::character(' '), Key::character(13),
                Key::extended(scan::altLetter('X'))}) {
    test::TestHost h;
    h.press(k);
    HelpPagerState state;
    WindowColours colours;
    HelpPager(h, state, "HELP.TXT", colours, 15, 0);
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
  HelpPager(h, state, "HELP.TXT", colours, 15, 0);
  EXPECT_EQ(h.keysLeft(), 0u);
  EXPECT_EQ(h.screen().text(3, 48, 31), std::string(31, ' '));
}

TEST(HelpPager, MissingFileMessages) {
  test::TempDir dir;
  // The pager is left on the first key; the screen is read at that moment.
  class Peek : public test::TestHost {
   public:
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
    for (char c : line + " ") {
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
