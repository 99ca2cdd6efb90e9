#include "logger/logging_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/contest_file.h"
#include "logger/setup_questions.h"
#include "logging_fixture.h"
#include "support/faulty_files.h"
#include "support/test_host.h"

namespace qz {
namespace {

struct Logger : test::LoggingScreenFixture {
  Logger() {
    // These tests run the screen without command settings.
    ctx.commandSettings = nullptr;
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string& call) -> CountryFound {
      if (call.rfind("EA8", 0) == 0) return {1, "Canary Islands", "AF", "AF:EA8"};
      if (call.rfind("DL", 0) == 0) return {2, "Germany", "EU", "EU:DL"};
      if (call.rfind("G", 0) == 0) return {3, "England", "EU", "EU:G"};
      return {};
    };
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
  }

  // Runs the screen on the keys; nullopt when the script ran out first.
  std::optional<LoopExit> type(const std::string& keys) {
    host.type(keys);
    return runScreen();
  }
  std::string fileBytes() const { return dir.read("TEST.ALL"); }
};

std::string line(const std::string& text) { return text + "\r\n"; }

std::string stationLines() {
  std::string out;
  for (int i = 0; i < 11; ++i) out += line(std::string(54, ' '));
  return out;
}

// 12:00:00 on 22 July: day 203 of the year.
constexpr long kNoon22July = 203L * 86400 + 12 * 3600;

std::string header(long qsos, long stamp = kNoon22July, long accA = kNoon22July, long accB = 0) {
  ContestHeader h;
  h.timeStamp = stamp;
  h.accA = accA;
  h.accB = accB;
  h.qsoCount = qsos;
  return line(formatHeader(h));
}

TEST(LoggingScreen, LogsQsosAndWritesEveryByte) {
  Logger l;
  auto exit = l.type(
      "EA8ZZ\r1\r4\r"   // an island: AF preset, 4 typed -> AF004, a new multiplier
      "DL1ZZ\r12\r\r"   // the continent alone: no reference
      "EA8ZZ/P\r2\r\r"  // the same station again on 20 m CW: a dupe, its island preset
      "END\r");
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, LoopExit::End);
  EXPECT_EQ(l.fileBytes(),
            header(3) + stationLines() +
                //  mode band call         date  time  RSTs  srl  IOTA     D M  QSO    pts
                line("03EA8ZZ       220726120000599599"
                     "0001"
                     "AF004"
                     "  "
                     " M "
                     "0001"
                     "  15") +
                line("03DL1ZZ       220726120000599599"
                     "0012"
                     "     "
                     "  "
                     "   "
                     "0002"
                     "  05") +
                line("03EA8ZZ/P     220726120000599599"
                     "0002"
                     "AF004"
                     "  "
                     "D  "
                     "0003"
                     "  15"));
  EXPECT_EQ(l.log.totals.points, 20);
  EXPECT_EQ(l.log.totals.mults, 1);
  EXPECT_EQ(l.log.totals.dupes, 1);
  // The log window ends with the newest QSO; the entry line shows the next number.
  EXPECT_EQ(l.host.screen().text(18, 1, 50), std::string(50, ' '));
  EXPECT_EQ(l.host.screen().text(19, 1, 50), " 20m 12:00  001  EA8ZZ        599  001 AF004 Mult ");
  EXPECT_EQ(l.host.screen().text(20, 35, 10), " 012      ");
  EXPECT_EQ(l.host.screen().text(21, 1, 50), " 20m 12:00  003  EA8ZZ/P      599  002 AF004 Dupe ");
  EXPECT_EQ(l.host.screen().text(23, 12, 4), " 004");
  EXPECT_EQ(l.host.screen().text(14, 1, 44), " Band Time  QSO  Call         RST  Srl IOTA ");
}

TEST(LoggingScreen, DupeIsShownAndHeard) {
  Logger l;
  ASSERT_TRUE(l.type("EA8ZZ\r1\r4\rEND\r"));
  l.host.tones.events.clear();
  ASSERT_FALSE(l.type("EA8ZZ\r"));  // stops in the serial field
  EXPECT_EQ(l.host.screen().text(25, 1, 5), " DUPE");
  int tones = 0;
  for (const auto& e : l.host.tones.events) tones += e.hz > 0;
  EXPECT_EQ(tones, 4);  // the error beep twice
}

TEST(LoggingScreen, IslandNeededHintAndBandCount) {
  struct Case {
    const char* category;
    int band, modeIndex;  // of the second entry; the first is on 20 m CW
    const char* hint;     // at row 25, column 34
    const char* bands;    // at row 25, column 12
  };
  const Case cases[] = {
      {"CW", 2, 1, " AF004 Needed ", " 2 Bands             "},
      {"MIX", 3, 2, " AF004 Needed SSB ", "    "},
      {"MIX", 2, 2, " AF004 Needed CW & SSB ", " 2 Bands   2 QSOs    "},
  };
  for (const Case& c : cases) {
    Logger l;
    l.run.modeCategory = c.category;
    ASSERT_TRUE(l.type("EA8ZZ\r1\r4\rEND\r"));
    l.run.band = c.band;
    l.run.modeIndex = c.modeIndex;
    l.run.modeText = c.modeIndex == 1 ? "CW" : "SSB";
    ASSERT_FALSE(l.type("EA8ZZ\r"));
    std::string hint = c.hint, bands = c.bands;
    EXPECT_EQ(l.host.screen().text(25, 34, static_cast<int>(hint.size())), hint) << c.category;
    EXPECT_EQ(l.host.screen().text(25, 12, static_cast<int>(bands.size())), bands) << c.category;
  }
}

TEST(LoggingScreen, IslandNeededRule) {
  ContestLog log;
  IotaIdx eu005 = IotaIndex("EU005");
  log.IotaWorked[static_cast<size_t>(eu005.index)][workedPosition(3, 1) - 1] = '1';  // 20 m CW
  struct Case {
    const char* ref;
    int band;
    const char* category;
    const char* hint;
  };
  const Case cases[] = {
      {"EU005", 3, "CW", ""},
      {"EU005", 2, "CW", " EU005 Needed "},
      {"EU005", 3, "SSB", " EU005 Needed "},
      {"EU005", 3, "MIX", " EU005 Needed SSB "},
      {"", 3, "CW", ""},
      {"EU005", 4, "MIX", " EU005 Needed CW & SSB "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(islandNeededHint(log, c.ref, c.band, c.category), c.hint) << c.ref << c.band;
}

TEST(LoggingScreen, CallsThatCannotOrCanBeLogged) {
  Logger twoLetters;
  EXPECT_FALSE(twoLetters.type("DL\t1\r\r"));  // a prefix alone goes back to the callsign
  EXPECT_EQ(twoLetters.log.count(), 0);
  EXPECT_EQ(twoLetters.host.screen().text(23, 18, 2), "DL");

  Logger wildcard;
  ASSERT_TRUE(wildcard.type("EA8Z?\r1\r4\rEND\r"));
  ASSERT_EQ(wildcard.log.count(), 1);
  EXPECT_EQ(fieldOf(wildcard.log.record(1), rec::Call), "EA8Z?       ");

  Logger self;
  EXPECT_FALSE(self.type("G4ZZZ/P\r"));
  EXPECT_EQ(self.host.screen().text(25, 2, 31), "No points for working yourself!");
  EXPECT_EQ(self.log.count(), 0);
}

TEST(LoggingScreen, WindowKeysGiveTheCallsignBack) {
  Logger l;
  l.host.type("DL1").pressExtended(scan::F1 + 3);  // F4: the island list ...
  l.host.type(" ");                                // ... closed by a key, the screen again
  l.host.type("ZZ").pressExtended(scan::F1 + 8);   // F9: the station window
  EXPECT_FALSE(l.type("\r"));
  EXPECT_EQ(l.host.screen().text(23, 18, 6), "DL1ZZ ");
  EXPECT_EQ(l.host.screen().text(23, 35, 4), "....");  // on to the serial
}

TEST(LoggingScreen, BandWordsChangeTheBand) {
  Logger l;
  ASSERT_TRUE(l.type("B15\rDL1ZZ\r1\r\rB160\rEND\r"));
  ASSERT_EQ(l.log.count(), 1);
  EXPECT_EQ(fieldOf(l.log.record(1), rec::Band), "2");
  EXPECT_EQ(l.run.band, 2);
}

TEST(LoggingScreen, ShippedReferenceData) {
  Logger l;
  ReferenceData data;
  ASSERT_TRUE(LoadReferenceData(l.host, {}, nullptr, data));
  useReferenceData(l.ctx, data);
  EXPECT_FALSE(l.type("EA8ZZ\r1\r4\r"));  // stops at the next entry
  ASSERT_EQ(l.log.count(), 1);
  EXPECT_EQ(fieldOf(l.log.record(1), rec::Iota), "AF004");
  EXPECT_EQ(fieldOf(l.log.record(1), rec::Points), "15");
  EXPECT_EQ(l.host.screen().text(25, 35, 15),
            " Canary Islands");  // the stored name, its blank first

  // Above 240 but listed: taken at once. Not listed: taken on the second Enter.
  EXPECT_FALSE(l.type("DL1AB\r2\rOC300\r"));
  ASSERT_EQ(l.log.count(), 2);
  EXPECT_EQ(fieldOf(l.log.record(2), rec::Iota), "OC300");
  EXPECT_FALSE(l.type("EA8ZY\r3\r999\r"));
  EXPECT_EQ(l.log.count(), 2);
  EXPECT_EQ(l.host.screen().text(25, 2, 25), "AF999 is not in IOTA.REF ");
  EXPECT_FALSE(l.type("EA8ZY\r3\r999\r\r"));
  ASSERT_EQ(l.log.count(), 3);
  EXPECT_EQ(fieldOf(l.log.record(3), rec::Iota), "AF999");
}

TEST(LoggingScreen, QsoNumberOnTheEntryLine) {
  EXPECT_EQ(entryQsoNumber(7), " 007");
  EXPECT_EQ(entryQsoNumber(999), " 999");
  EXPECT_EQ(entryQsoNumber(1234), "1234");
}

TEST(LoggingScreen, LogKeptAfterwardsWithADayChange) {
  Logger l;
  l.run.realTime = false;
  l.run.logDate = "21-07-26";
  auto exit = l.type(
      "2350\rDL1ZZ\r1\r\r"
      "0005\r22-07-26\r"  // the hour went back: a new log date
      "0005\rEA8ZZ\r2\r4\r"
      "END\r");
  ASSERT_TRUE(exit);
  ASSERT_EQ(l.log.count(), 2);
  EXPECT_EQ(fieldOf(l.log.record(1), rec::Date), "210726");
  EXPECT_EQ(fieldOf(l.log.record(1), rec::Time), "235000");
  EXPECT_EQ(fieldOf(l.log.record(2), rec::Date), "220726");
  EXPECT_EQ(fieldOf(l.log.record(2), rec::Time), "000500");
  EXPECT_EQ(l.log.totals.mults, 1);
}

TEST(LoggingScreen, FailedWriteIsRetriedAndTheQsoKept) {
  Logger l;
  std::string error;
  ASSERT_TRUE(l.file.open("/dev/full", error));  // the disk is full
  bool roomMade = false;
  l.host.beforeKey = [&] {
    if (!roomMade && l.host.screen().text(25, 3, 12) == "Cannot write") {
      roomMade = true;
      std::string err;
      EXPECT_TRUE(l.file.open("TEST.ALL", err)) << err;
    }
  };
  ASSERT_TRUE(l.type("DL1ZZ\r1\r\rREND\r"));
  EXPECT_TRUE(roomMade);
  EXPECT_EQ(l.fileBytes(), header(1) + stationLines() +
                               line("03DL1ZZ       220726120000599599"
                                    "0001"
                                    "     "
                                    "  "
                                    "   "
                                    "0001"
                                    "  05"));
}

// After the command shell the contest file cannot be opened again (the medium
// went read-only): the commit asks, R tries the file again, Esc goes back with
// the QSO still on the entry line and nothing written; once the file can be
// opened, Enter on the callsign logs it.
TEST(LoggingScreen, AFileThatCannotBeReopenedStrandsNoQso) {
  Logger l;
  const std::string before = l.fileBytes();
  test::FaultyFiles files;
  files.openFault = {EROFS, "TEST.ALL"};
  std::vector<std::string> prompts;
  std::string entryLine, message;
  l.host.beforeKey = [&] {
    const std::string row25 = l.host.screen().text(25, 2, 79);
    if (row25.find("Esc to go back") != std::string::npos) prompts.push_back(row25);
    if (entryLine.empty() && row25.rfind("Not logged", 0) == 0) {
      message = row25.substr(0, 46);
      entryLine = l.host.screen().text(23, 18, 27);
      EXPECT_EQ(l.fileBytes(), before);
      EXPECT_EQ(l.log.count(), 0);
      files.heal();  // the medium is writable again
    }
  };
  l.host.type("DOS\rDL1ZZ\r1\r\rr").press(Key::character(chr::Esc));
  auto exit = l.type("\rEND\r");
  ASSERT_TRUE(exit);
  ASSERT_EQ(prompts.size(), 2u);  // asked, R tried again and failed, asked again
  EXPECT_EQ(prompts[0].substr(0, 74),
            " Cannot write TEST.ALL: Read-only file system - R to retry, Esc to go back");
  EXPECT_EQ(message, "Not logged - Enter on the callsign tries again");
  EXPECT_EQ(entryLine, "DL1ZZ....... 599 0001      ");
  EXPECT_EQ(l.log.count(), 1);
  EXPECT_EQ(l.fileBytes(), header(1, kNoon22July + 6, kNoon22July + 6) + stationLines() +
                               line("03DL1ZZ       220726120006599599"  // after the shell's pauses
                                    "0001"
                                    "     "
                                    "  "
                                    "   "
                                    "0001"
                                    "  05"));
}

// A write that keeps failing can be given up with Esc: the log in memory goes
// back to what the file holds (the island is not taken as worked), the QSO
// stays on the entry line, and logged later it is a new multiplier again.
TEST(LoggingScreen, AWriteGivenUpLeavesTheLogAsTheFileHoldsIt) {
  Logger l;
  test::FaultyFiles files;
  std::string entryLine;
  int countAfterEsc = -1, nextAfterEsc = -1, multsAfterEsc = -1;
  l.host.beforeKey = [&] {
    if (l.log.count() == 1 && l.host.screen().text(25, 2, 10) == "Not logged" && entryLine.empty()) {
      entryLine = l.host.screen().text(23, 18, 5);
      countAfterEsc = l.log.count();
      nextAfterEsc = l.log.nextQso;
      multsAfterEsc = l.log.totals.mults;
      files.heal();
    }
    // QSO 1 is on disk: the disk fills up for QSO 2.
    if (l.log.count() == 1 && entryLine.empty() && files.writeFault.error == 0 &&
        l.host.screen().text(23, 18, 5) == "EA8ZZ")
      files.writeFault = {ENOSPC, "TEST.ALL"};
  };
  l.host.type("DL1ZZ\r1\r\rEA8ZZ\r2\r4\rr").press(Key::character(chr::Esc));
  auto exit = l.type("\rEND\r");
  ASSERT_TRUE(exit);
  EXPECT_EQ(entryLine, "EA8ZZ");
  EXPECT_EQ(countAfterEsc, 1);
  EXPECT_EQ(nextAfterEsc, 2);
  EXPECT_EQ(multsAfterEsc, 0);
  ASSERT_EQ(l.log.count(), 2);
  EXPECT_EQ(fieldOf(l.log.record(2), rec::Mult), "M");
  EXPECT_EQ(l.fileBytes().substr(13 * 56, 56),
            line("03EA8ZZ       220726120000599599"
                 "0002"
                 "AF004"
                 "  "
                 " M "
                 "0002"
                 "  15"));
}

// Write faults on the commit (a line half written on a full disk, a failing
// sync of the line or of the header): asked again until done, the file whole.
TEST(LoggingScreen, WriteFaultsOnTheCommitLeaveTheFileWhole) {
  struct Case {
    const char* what;
    int writeError, syncError, syncTimes;
    size_t room;
  } cases[] = {
      {"half a line, then a full disk", ENOSPC, 0, 0, 20},
      {"I/O error on write", EIO, 0, 0, 0},
      {"line and header sync fail", 0, EIO, 2, 0},
  };
  for (const Case& c : cases) {
    Logger l;
    test::FaultyFiles files;
    files.writeFault = {c.writeError, "TEST.ALL", 1};
    files.syncFault = {c.syncError, "TEST.ALL", c.syncTimes};
    files.writeRoom = c.room;
    int asked = 0;
    l.host.beforeKey = [&] {
      asked += l.host.screen().text(25, 3, 12) == "Cannot write";
    };
    const int prompts = c.syncTimes > 0 ? c.syncTimes : 1;
    auto exit = l.type("DL1ZZ\r1\r\r" + std::string(static_cast<size_t>(prompts), 'r') + "END\r");
    ASSERT_TRUE(exit) << c.what;
    EXPECT_EQ(asked, prompts) << c.what;
    EXPECT_EQ(l.fileBytes(), header(1) + stationLines() +
                                 line("03DL1ZZ       220726120000599599"
                                      "0001"
                                      "     "
                                      "  "
                                      "   "
                                      "0001"
                                      "  05"))
        << c.what;
  }
}

TEST(LoggingScreen, QsoLimit) {
  Logger l;
  std::string record(54, ' ');
  setField(record, rec::Mode, "0");
  setField(record, rec::Band, "3");
  setField(record, rec::Call, "ZZ1ZZ");
  for (int i = 0; i < 10995; ++i) StoreQso(l.log, record);
  l.log.nextQso = 10996;
  EXPECT_FALSE(l.type("DL1ZZ\r1\r\r"));
  EXPECT_EQ(l.host.screen().text(25, 1, 41), " Warning! - You're close to the QSO limit");
  EXPECT_EQ(l.host.pauses.back(), 2);

  for (int i = l.log.count(); i < 10999; ++i) StoreQso(l.log, record);
  l.log.nextQso = 11000;
  auto exit = l.type("DL2ZZ\r1\r\r");
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, LoopExit::LimitReached);
  EXPECT_EQ(l.log.count(), 11000);
  EXPECT_EQ(l.host.screen().text(25, 2, 45), "The log is full with QSO 11000 - the run ends");
  EXPECT_EQ(l.host.pauses.back(), 5);

  // Started again on the full log: said at once, and a typed QSO is refused by name.
  const std::string before = l.fileBytes();
  exit = l.type("DL3ZZ\r1\r\rEND\r");
  ASSERT_TRUE(exit);
  EXPECT_EQ(*exit, LoopExit::End);
  EXPECT_EQ(l.log.count(), 11000);
  EXPECT_EQ(l.fileBytes(), before);
  const std::vector<std::string> said = l.host.messagesAtPause;
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "The log is full: 11000 QSOs. END and use another contest name");
  EXPECT_EQ(said.back(), "Log full - DL3ZZ not logged. END and use another contest name");
}

TEST(LoggingScreen, ModeAndTheWordsWithoutActionAreCommands) {
  Logger l;
  int setups = 0;
  l.ctx.setupQuestions = [&] {
    ++setups;
    return true;
  };
  // MODE asks the setup questions like BAND; the others only start a new entry.
  ASSERT_TRUE(l.type("MODE\rSPLITLOG\rSPLIT\rCHECKLIST\rCHECK\rEND\r"));
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(l.log.count(), 0);
  for (const char* word : {"SPLITLOG", "SPLIT", "CHECKLIST", "CHECK"}) {
    Logger one;
    EXPECT_FALSE(one.type(std::string(word) + "\r"));
    EXPECT_NE(one.host.screen().text(25, 2, 20), "CALL needs a number.") << word;
    EXPECT_EQ(one.host.screen().text(23, 18, 12), "............") << word;  // a fresh field
  }
}

// Blank over the columns from..to of the rows, as a full redraw leaves them.
void expectBlank(const Screen& s, int fromRow, int toRow, int fromCol, int toCol,
                 const std::string& after) {
  for (int row = fromRow; row <= toRow; ++row)
    EXPECT_EQ(s.text(row, fromCol, toCol - fromCol + 1), std::string(toCol - fromCol + 1, ' '))
        << "row " << row << " after " << after;
}

TEST(LoggingScreen, ListsAndBoxesAreGoneWhenTheScreenComesBack) {
  for (int list : {scan::F1 + 3, scan::F1 + 4}) {  // F4, F5, closed by a key
    Logger l;
    l.host.type("DL1").pressExtended(list).type(" ");
    EXPECT_FALSE(l.type(""));
    const Screen& s = l.host.screen();
    expectBlank(s, 11, 11, 1, 80, "a list");
    expectBlank(s, 12, 12, 40, 80, "a list");  // after the date line
    expectBlank(s, 13, 13, 1, 80, "a list");
    expectBlank(s, 15, 22, 1, 80, "a list");  // the log window holds no QSO yet
    EXPECT_EQ(s.text(23, 12, 18), " 001  DL1.........");
    expectBlank(s, 23, 23, 30, 80, "a list");
  }
  auto setupBox = [](Logger& l) {
    l.ctx.setupQuestions = [&l] {
      return SetupQuestions(l.host, l.editor, l.insert, l.run, {}) == SetupResult::Done;
    };
    l.ctx.askLogDate = [&l] { DateQuestion(l.host, l.run, {}); };
  };
  struct Case {
    const char* keys;
    const char* what;
  };
  for (const Case& c : {Case{"BAND\r40\r\r\r", "BAND"}, Case{"MODE\r40\r\r\r", "MODE"},
                        Case{"OFFLINE\r25-07-26\r", "OFFLINE"}}) {
    Logger l;
    setupBox(l);
    EXPECT_FALSE(l.type(c.keys));
    expectBlank(l.host.screen(), 11, 11, 1, 80, c.what);
    expectBlank(l.host.screen(), 12, 12, 40, 80, c.what);
    expectBlank(l.host.screen(), 13, 13, 1, 80, c.what);
    expectBlank(l.host.screen(), 15, 22, 1, 80, c.what);
  }
  // The day change of a log kept afterwards asks the date in the same box.
  Logger day;
  setupBox(day);
  day.run.realTime = false;
  day.run.logDate = "21-07-26";
  EXPECT_FALSE(day.type("2350\rDL1ZZ\r1\r\r0005\r22-07-26\r"));
  expectBlank(day.host.screen(), 11, 11, 1, 80, "the day change");
  expectBlank(day.host.screen(), 12, 12, 40, 80, "the day change");
  expectBlank(day.host.screen(), 13, 13, 1, 80, "the day change");
  EXPECT_EQ(day.host.screen().text(21, 1, 30), " 20m 23:50  001  DL1ZZ        ");
}

TEST(LoggingScreen, ReportColumnsSwitchedBackLeaveNoOldColumns) {
  Logger l;
  l.run.rstAlways = 'N';
  ASSERT_TRUE(l.type("DL1ZZ\r\r\r12\r\rEND\r"));
  EXPECT_EQ(l.host.screen().text(21, 1, 48), " 20m 12:00  001  DL1ZZ        599 599  012      ");
  EXPECT_FALSE(l.type("RST\r"));  // N back to Y
  const Screen& s = l.host.screen();
  EXPECT_EQ(s.text(14, 1, 50), " Band Time  QSO  Call         RST  Srl IOTA       ");
  EXPECT_EQ(s.text(21, 1, 50), " 20m 12:00  001  DL1ZZ        599  012            ");
}

TEST(LoggingScreen, ClockWritesOnlyInTheLoggingFields) {
  // A second passes before every key, as for a slow typist, so the tick runs in every wait.
  auto slow = [](Logger& l) { l.host.beforeKey = [&l] { l.host.advance(1); }; };
  // After OFFLINE the time prompt keeps its dots and the digits typed.
  for (const char* digits : {"", "14"}) {
    Logger l;
    slow(l);
    l.ctx.askLogDate = [&l] { DateQuestion(l.host, l.run, {}); };
    EXPECT_FALSE(l.type(std::string("OFFLINE\r25-07-26\r") + digits));
    EXPECT_EQ(l.host.screen().text(23, 6, 5), std::string(" ") + digits + &"...."[strlen(digits)]);
  }

  // A list waiting for its key shows no time on its bottom rows.
  for (int list : {scan::F1 + 3, scan::F1 + 4}) {
    Logger l;
    slow(l);
    l.host.pressExtended(list);
    EXPECT_FALSE(l.type(""));
    EXPECT_EQ(l.host.screen().text(23, 2, 13), std::string(13, ' '));
  }

  // In the callsign field the clock goes on (the idle script ends half an hour on).
  Logger field;
  EXPECT_FALSE(field.type("DL1"));
  EXPECT_EQ(field.host.screen().text(23, 6, 5), "12:33");
}

TEST(LoggingScreen, QsoNumbersFromTenThousandOnAreShownWhole) {
  Logger l;
  std::string record(54, ' ');
  setField(record, rec::Mode, "0");
  setField(record, rec::Band, "3");
  setField(record, rec::Call, "ZZ1ZZ");
  setField(record, rec::Time, "115900");
  for (int n = 1; n <= 10993; ++n) {
    setField(record, rec::QsoNumber, QsoNumberField(n));
    StoreQso(l.log, record);
  }
  l.log.nextQso = 10994;
  EXPECT_FALSE(l.type("DL1ZZ\r1\r\rDL2ZZ\r2\r\r"));
  const Screen& s = l.host.screen();
  EXPECT_EQ(s.text(19, 12, 12), "10993 ZZ1ZZ ");
  EXPECT_EQ(s.text(20, 12, 12), "10994 DL1ZZ ");
  EXPECT_EQ(s.text(21, 12, 12), "10995 DL2ZZ ");
  EXPECT_EQ(s.text(23, 12, 5), "10996");

  // The station window and the dupe message name the whole number too.
  l.host.type("DL2ZZ").pressExtended(scan::F1 + 8);  // F9
  EXPECT_FALSE(l.type("\r"));
  EXPECT_EQ(s.text(7, 52, 16), "12:00 10995 599 ");  // the 20 m line
  EXPECT_NE(s.rowText(25).find("Sent - 10995"), std::string::npos) << s.rowText(25);
}

}  // namespace
}  // namespace qz
