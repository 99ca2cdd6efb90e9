// The logger's start-up run for real on the test host, in a temporary directory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>

#include "core/edit_journal.h"
#include "logger/startup.h"
#include "logger/startup_parts.h"
#include "support/test_host.h"

namespace qz {
namespace {

// Stands where the logging screen goes: keeps what start-up handed over, then ENDs.
struct RecordingScreen : LoggingScreen {
  LoggingExit run(LoggerSession& session) override {
    ++runs;
    state = session.run;
    totals = session.log.totals;
    nextQso = session.log.nextQso;
    fileOpen = session.file.isOpen();
    return LoggingExit::End;
  }
  int runs = 0;
  RunState state;
  ScoreTotals totals;
  int nextQso = 0;
  bool fileOpen = false;
};

std::string line54(std::string text) {
  text.resize(54, ' ');
  return text + "\r\n";
}

std::string headerLine(int type) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%4d%10d%10d%10d%6d%14s", type, 17800000, 17790000, 3600, 3,
                "V1.00");
  return line54(buf);
}

std::string stationLines(const std::string& call, const std::string& mode,
                         const std::string& iota) {
  std::string s = line54(call) + line54("Fred");
  for (int i = 0; i < 5; ++i) s += line54("");
  return s + line54(mode) + line54(iota) + line54("") + line54("S");
}

// mode digit, band digit, call, IOTA, dupe, mult, QSO number, points
std::string qso(char mode, char band, const std::string& call, const std::string& iota, bool dupe,
                bool mult, int number, int points) {
  std::string r(54, ' ');
  auto set = [&r](int col, const std::string& v) { r.replace(col - 1, v.size(), v); };
  r[0] = mode;
  r[1] = band;
  set(3, call);
  set(15, "250726120000599599");
  set(33, "0001");
  set(37, iota);
  if (dupe) r[43] = 'D';
  if (mult) r[44] = 'M';
  char num[8];
  std::snprintf(num, sizeof num, "%04d", number);
  set(47, num);
  std::snprintf(num, sizeof num, "%02d", points);
  set(53, num);
  return r + "\r\n";
}

struct Startup : ::testing::Test {
  test::TempDir dir;
  test::TestHost host;
  RecordingScreen screen;
  StartupParts parts = StandardStartupParts();

  int run(const std::string& argument) { return RunLogger(host, argument, parts, screen); }
  std::string row(int r) { return host.screen().rowText(r); }
};

TEST_F(Startup, NewContestIsCreatedThroughTheKeyboard) {
  std::vector<std::string> seen;  // screens met on the way, by a marker on them
  host.setTick([&] {
    if (host.screen().text(6, 48, 17) == "Creating new file") seen.push_back("creating");
  });
  host.type("iota26\r");  // the name is asked: no argument
  host.type(" ");         // the contest types: any key
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");
  host.type("14\r\r\r\r\r\r");
  host.type(" ");  // the end message
  ASSERT_EQ(run(""), 0);
  EXPECT_EQ(host.keysLeft(), 0u);
  ASSERT_EQ(screen.runs, 1);
  EXPECT_EQ(seen.size(), 2u);  // a two-second pause on "Creating new file"
  EXPECT_EQ(screen.state.contest, "IOTA26");
  EXPECT_EQ(screen.state.band, 3);
  EXPECT_EQ(screen.state.modeText, "CW");
  EXPECT_EQ(screen.state.directory, dir.path().string());
  EXPECT_EQ(screen.nextQso, 1);
  EXPECT_TRUE(screen.fileOpen);

  std::string file = dir.read("IOTA26.ALL");
  ASSERT_EQ(file.size(), 12u * 56);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(file.substr(i * 56 + 54, 2), "\r\n") << i;
  std::string header = file.substr(0, 54);
  EXPECT_EQ(header.substr(0, 4), "  16");
  EXPECT_EQ(header.substr(34, 6), "     0");  // QSO count
  EXPECT_EQ(header.substr(40, 14), "         V1.00");
  EXPECT_EQ(file.substr(56, 54), line54("G3ABC").substr(0, 54));
  EXPECT_EQ(file.substr(8 * 56, 5), "CW   ");
  EXPECT_EQ(file.substr(9 * 56, 5), "EU005");
  EXPECT_EQ(file.substr(11 * 56, 2), "S ");
  // The configuration is written at the end with the name typed into the form.
  std::string config = dir.read("QZCONFIG.TXT");
  EXPECT_EQ(config.substr(0, 23), "MSG1=TEST #R  #R TEST\r\n");
  EXPECT_NE(config.find("\r\nQZ_NAME     =Fred\r\n"), std::string::npos);
  // The end of the run leaves a clean screen with the cursor on row 24.
  EXPECT_EQ(host.screen().palette0(), 0);
  EXPECT_EQ(row(12), std::string(80, ' '));
  EXPECT_EQ(host.screen().row(), 24);
}

TEST_F(Startup, MonochromeNameFromTheArgumentAndTheContestTypes) {
  // No keys: the run stops where it first waits, on the list of contest types.
  EXPECT_THROW(run("-fred"), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(6, 5, 19), "Contest Name   FRED");
  EXPECT_EQ(host.screen().text(8, 33, 22), "16 = RSGB IOTA Contest");
  EXPECT_EQ(host.screen().text(9, 38, 28), "ARRL DX Contest - both sides");
  EXPECT_EQ(host.screen().text(19, 38, 20), "IARU HF Championship");
  EXPECT_EQ(host.screen().text(8, 11, 13), "Press any key");
  EXPECT_EQ(host.screen().text(9, 11, 12), "to continue.");
  EXPECT_EQ(host.screen().cell(8, 33).bg, 0);  // monochrome: black window
  EXPECT_EQ(host.screen().palette0(), 0);

  // BW: monochrome, and the name is asked.
  test::TestHost bw;
  EXPECT_THROW(RunLogger(bw, "bw", parts, screen), test::ScriptExhausted);
  EXPECT_EQ(bw.screen().text(6, 5, 23), "Contest Name   ........");
  EXPECT_EQ(bw.screen().cell(6, 20).bg, 0);
  EXPECT_EQ(bw.screen().palette0(), 0);
  // Black and white: colours 1, 2 and 4 black, 3, 5, 6 and 7 white, the bright ones bright white.
  for (int colour : {1, 2, 4}) EXPECT_EQ(bw.screen().paletteEntry(colour), 0) << colour;
  for (int colour : {3, 5, 6, 7}) EXPECT_EQ(bw.screen().paletteEntry(colour), 7) << colour;
  for (int colour : {8, 11, 14, 15}) EXPECT_EQ(bw.screen().paletteEntry(colour), 63) << colour;

  // In colour the configured background goes into palette entry 0.
  test::TestHost colour;
  EXPECT_THROW(RunLogger(colour, "", parts, screen), test::ScriptExhausted);
  EXPECT_EQ(colour.screen().palette0(), 32);
  EXPECT_EQ(colour.screen().paletteEntry(6), 6);
  EXPECT_EQ(colour.screen().paletteEntry(14), Screen::defaultPaletteValue(14));
  EXPECT_EQ(colour.screen().cell(6, 20).bg, 1);
}

TEST_F(Startup, ContestNameKeepsWhatWasTypedBeforeADash) {
  // "-" leaves the field without completing it; the name typed so far stays.
  host.type("iota-26\r");
  EXPECT_THROW(run(""), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(6, 20, 8), "IOTA26  ");
  EXPECT_EQ(host.screen().text(8, 33, 5), "16 = ");  // a new contest: the types are shown
}

TEST_F(Startup, QuitAtTheNameOrTheCallsignEndsWithoutWriting) {
  host.type("quit\r");
  EXPECT_EQ(run(""), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "QUIT.ALL"));

  test::TestHost again;
  again.type(" ").type("end\r");
  EXPECT_EQ(RunLogger(again, "new1", parts, screen), 0);
  EXPECT_EQ(screen.runs, 0);
  // The file as created: zero counters and the creator mark, station lines blank.
  std::string created = dir.read("NEW1.ALL");
  ASSERT_EQ(created.size(), 12u * 56);
  EXPECT_EQ(created.substr(0, 56), "  16         0         0         0     0         V1.00\r\n");
  EXPECT_EQ(created.substr(56, 54), std::string(54, ' '));
  EXPECT_EQ(again.screen().palette0(), 0);
}

TEST_F(Startup, ExistingContestLoadsWithItsTotals) {
  dir.write("OLD.ALL", headerLine(16) + stationLines("G3ABC", "CW", "EU005") +
                           qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15) +
                           qso('0', '3', "EI3KQ", "EU115", true, false, 2, 0) +
                           qso('0', '4', "DL2AVE", "", false, false, 3, 5));
  dir.write("QZCONFIG.TXT", "QZ_NAME =Joe\r\nQZ_RST=N\r\n");
  host.type("\r\r\r\r\r\r\r\r\r\r");  // the form as it stands: call, name, 5 lines, IOTA, S/M, Y
  host.type("40\r\r\r\r\r\r");  // band, CW port, rig port, keyer, report style, real time
  host.type(" ");  // the end message
  ASSERT_EQ(run("old"), 0);
  EXPECT_EQ(host.keysLeft(), 0u);
  ASSERT_EQ(screen.runs, 1);
  EXPECT_EQ(screen.totals.qsos, 3);
  EXPECT_EQ(screen.totals.dupes, 1);
  EXPECT_EQ(screen.totals.mults, 1);
  EXPECT_EQ(screen.totals.points, 20);
  EXPECT_EQ(screen.totals.band[3].qsos, 2);
  EXPECT_EQ(screen.totals.band[4].points, 5);
  EXPECT_EQ(screen.nextQso, 4);
  EXPECT_EQ(screen.state.band, 4);
  EXPECT_EQ(screen.state.rstAlways, 'N');  // the configured report style was the preset
  // END rewrote the header with the QSO count; the QSO lines are untouched.
  std::string file = dir.read("OLD.ALL");
  EXPECT_EQ(file.size(), 15u * 56);
  EXPECT_EQ(file.substr(34, 6), "     3");
  EXPECT_EQ(file.substr(2 * 56, 4), "Joe ");
  EXPECT_EQ(file.substr(12 * 56, 56), qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15));
}

// Killed in the middle of an edit that renamed QSO 1, so that QSO 2 is no
// longer its dupe: the next start finishes the edit from its journal and
// loads the totals the edit gave.
TEST_F(Startup, AnEditCutShortIsFinishedBeforeTheLoad) {
  const std::string head = headerLine(16) + stationLines("G3ABC", "CW", "EU005");
  const std::string renamed = qso('0', '3', "EI3KR", "EU115", false, true, 1, 15);
  const std::string freed = qso('0', '3', "EI3KQ", "EU115", false, false, 2, 15);
  const std::string halfWay = head + renamed + qso('0', '3', "EI3KQ", "EU115", true, false, 2, 15);
  dir.write("OLD.ALL", halfWay);
  EditJournal journal;
  journal.fileLength = static_cast<long long>(halfWay.size());
  journal.records = {{13, renamed}, {14, freed}};
  dir.write("OLD.JNL", formatJournal(journal));
  host.type("\r\r\r\r\r\r\r\r\r\r");
  host.type("20\r\r\r\r\r\r");
  host.type(" ");
  ASSERT_EQ(run("old"), 0);
  EXPECT_EQ(screen.totals.qsos, 2);
  EXPECT_EQ(screen.totals.dupes, 0);
  EXPECT_EQ(screen.totals.points, 30);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OLD.JNL"));
  EXPECT_EQ(dir.read("OLD.ALL").substr(12 * 56), renamed + freed);
}

TEST_F(Startup, DamagedFilesEndWithTheirMessage) {
  struct Case {
    const char* name;
    std::string body;
    int row, col;
    std::string message;
  } cases[] = {
      {"foreign", headerLine(7) + stationLines("G3ABC", "CW", ""), 12, 1,
       "This is not an QZI contest file"},
      {"blank", line54("") + stationLines("G3ABC", "CW", ""), 12, 1,
       "This is not an QZI contest file"},
      {"short",
       headerLine(16) + stationLines("G3ABC", "CW", "") +
           qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15) +
           qso('0', '3', "DL2AVE", "", false, false, 2, 5).substr(1),
       25, 2, " Error loading QSO 2    Length is 53 - it should be 54 "},
      {"band",
       headerLine(16) + stationLines("G3ABC", "CW", "") +
           qso('0', '7', "EI3KQ", "EU115", false, true, 1, 15),
       25, 2, "Invalid Band No. when loading QSO 1 "},
  };
  for (const Case& c : cases) {
    test::TestHost fresh;
    RecordingScreen never;
    dir.write("BAD.ALL", c.body);
    fresh.type("\r\r\r\r\r\r\r\r\r\r\r");  // the form (mode and IOTA preset or blank)
    fresh.type("20\r\r\r\r");  // band, CW port, rig port, keyer
    EXPECT_EQ(RunLogger(fresh, "bad", parts, never), 1) << c.name;
    EXPECT_EQ(never.runs, 0) << c.name;
    EXPECT_EQ(fresh.screen().text(c.row, c.col, static_cast<int>(c.message.size())), c.message)
        << c.name;
    EXPECT_EQ(dir.read("BAD.ALL").substr(0, 56), c.body.substr(0, 56))
        << c.name;  // the header is never rewritten on the way out
  }
}

TEST_F(Startup, StartFailuresEndWithTheirMessage) {
  host.memory = 1'000'000;  // more than this is needed
  EXPECT_EQ(run("mem"), 1);
  EXPECT_EQ(host.screen().text(10, 10, 45), "Not enough EMS memory available to run QZIOTA");
  EXPECT_EQ(host.screen().text(12, 1, 64),
            "DEVICE=C:\\WINDOWS\\EMM386.EXE is required in your CONFIG.SYS file");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "MEM.ALL"));

  // A name that cannot be created (a link into a folder that does not exist).
  std::filesystem::create_symlink(dir.path() / "gone" / "x", dir.path() / "RO.ALL");
  test::TestHost ro;
  ro.type(" ");
  EXPECT_EQ(RunLogger(ro, "ro", parts, screen), 1);
  EXPECT_EQ(ro.screen().text(12, 10, 52), "Cannot create RO.ALL - your disk is write-protected.");
  EXPECT_EQ(screen.runs, 0);
}

TEST_F(Startup, AContestFileThatCannotBeWrittenSaysSo) {
  const std::string bytes = headerLine(16) + stationLines("G3ABC", "CW", "EU005") +
                            qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15);
  dir.write("RO.ALL", bytes);
  ::chmod((dir.path() / "RO.ALL").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0755);
  int failures = test::withoutWriteAccess([this] {
    test::TestHost ro;
    RecordingScreen never;
    int bad = RunLogger(ro, "ro", parts, never) == 1 ? 0 : 1;
    bad += never.runs;
    bad += ro.screen().text(12, 10, 39) == "Cannot write RO.ALL - Permission denied" ? 0 : 1;
    bad += ro.screen().rowText(12).find("not an QZI") == std::string::npos ? 0 : 1;
    return bad;
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(dir.read("RO.ALL"), bytes);
}

// The station form's write failing on the medium (here a file-size limit in
// the middle of the station lines): the reason is shown, the run ends, and the
// file is as it was.
TEST_F(Startup, AFailedStationFormWriteLeavesTheFileAsItWas) {
  const std::string bytes = headerLine(16) + stationLines("G3ABC", "CW", "EU005") +
                            qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15);
  dir.write("FULL.ALL", bytes);
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{5 * 56, 5 * 56};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(100);
    test::TestHost full;
    RecordingScreen never;
    full.type("g4xyz\r\r\r\r\r\r\r\r\r\r").type("20\r\r\r\r\r\r").type(" ");
    int bad = RunLogger(full, "full", parts, never) == 1 ? 0 : 1;
    bad += full.screen().text(12, 10, 38) == "Cannot write FULL.ALL - File too large" ? 0 : 1;
    _exit(bad + never.runs);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("FULL.ALL"), bytes);
}

// A FAT medium gives the contest file in lower case: it is the contest's file.
TEST_F(Startup, TheContestFileIsFoundWhateverTheCaseOfItsName) {
  const std::string bytes = headerLine(16) + stationLines("G3ABC", "CW", "EU005") +
                            qso('0', '3', "EI3KQ", "EU115", false, true, 1, 15);
  dir.write("base.all", bytes);
  host.type("\r\r\r\r\r\r\r\r\r\r").type("40\r\r\r\r\r\r").type(" ");
  ASSERT_EQ(run("base"), 0);
  ASSERT_EQ(screen.runs, 1);
  EXPECT_EQ(screen.totals.qsos, 1);
  EXPECT_EQ(screen.nextQso, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "BASE.ALL"));
  EXPECT_EQ(dir.read("base.all").size(), bytes.size());
  EXPECT_EQ(dir.read("base.all").substr(56), bytes.substr(56));

  // Two files that differ only by case: neither is guessed at.
  dir.write("Base.ALL", bytes);
  test::TestHost two;
  RecordingScreen never;
  two.type("\r\r\r\r\r\r\r\r\r\r").type("40\r\r\r\r\r\r").type(" ");
  EXPECT_EQ(RunLogger(two, "base", parts, never), 1);
  EXPECT_EQ(never.runs, 0);
  EXPECT_EQ(two.screen().text(12, 1, 41), "Base.ALL and base.all differ only by case");
  EXPECT_EQ(dir.read("Base.ALL"), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "BASE.ALL"));
}

// Shipped files taken from the current directory only, so a test decides which exist.
StartupParts localParts() {
  return StandardStartupParts([](const std::string& name) { return name; });
}

TEST_F(Startup, MissingReferenceFileEndsWithItsMessage) {
  parts = localParts();
  host.type(" ");  // the contest types; the form is drawn, then the load fails
  EXPECT_EQ(run("new"), 1);
  EXPECT_EQ(screen.runs, 0);
  EXPECT_EQ(host.screen().text(12, 2, 42), "The Country/Prefix reference file DXCC.CTY");
  EXPECT_EQ(host.screen().text(13, 2, 46), "or the IOTA reference file IOTA.REF is missing");
}

TEST_F(Startup, IslandMessageOnlyForStationsOnOtherIslands) {
  parts = localParts();
  for (const char* name : {"IOTA.REF", "DXCC.CTY"}) {
    std::filesystem::copy_file(test::dataDir() / name, dir.path() / name);
  }
  dir.write("IOTA.MSG", "Island message\r\n");
  struct Case {
    const char* iota;
    bool shown;
  } cases[] = {{"OC001", true}, {"EU005", false}, {"EU115", false}, {"", false}};
  for (const Case& c : cases) {
    dir.write("ISLE.ALL", headerLine(16) + stationLines("G3ABC", "CW", c.iota));
    test::TestHost fresh;
    fresh.type("\r\r\r\r\r\r\r\r\r\r");  // the form as it stands
    // The script runs out at the island message, or at the band question without it.
    EXPECT_THROW(RunLogger(fresh, "isle", parts, screen), test::ScriptExhausted) << c.iota;
    EXPECT_EQ(fresh.screen().text(2, 4, 14) == "Island message", c.shown) << c.iota;
    EXPECT_EQ(fresh.screen().text(7, 22, 5) == "BAND ", !c.shown) << c.iota;
  }
}

}  // namespace
}  // namespace qz
