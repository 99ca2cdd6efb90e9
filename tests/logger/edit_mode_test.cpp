#include "logger/edit_mode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/contest_file.h"
#include "core/edit_journal.h"
#include "logger/commands.h"
#include "logging_fixture.h"
#include "support/faulty_files.h"
#include "support/log_consistency.h"
#include "support/test_host.h"

namespace qz {
namespace {

constexpr int kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kF1 = 59, kF2 = 60;
const int kAltY = scan::altLetter('Y');

CountryFound countryOf(const std::string& call) {
  if (call.rfind("EA8", 0) == 0) return {1, "Canary Islands", "AF", "AF:EA8"};
  if (call.rfind("DL", 0) == 0) return {2, "Germany", "EU", "EU:DL"};
  if (call.rfind("G", 0) == 0) return {3, "England", "EU", "EU:G"};
  return {};
}

// The logging screen over a new contest TEST.ALL in a temporary directory.
struct Logger : test::LoggingScreenFixture {
  explicit Logger(char rstAlways = 'Y') {
    // These tests run the screen without command settings.
    ctx.commandSettings = nullptr;
    run.rstAlways = rstAlways;
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = countryOf;
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
  }

  Logger& keys(const std::string& text) {
    host.type(text);
    return *this;
  }
  Logger& key(int scanCode) {
    host.pressExtended(scanCode);
    return *this;
  }
  // Runs the screen on the queued keys; false when the script ran out first.
  bool run_() { return runScreen() == LoopExit::End; }
  bool end() {
    host.type("END\r");
    return run_();
  }
  std::vector<std::string> records() const {
    auto lines = readLines("TEST.ALL");
    return lines ? std::vector<std::string>(lines->begin() + 12, lines->end())
                 : std::vector<std::string>{};
  }
  std::string fileBytes() const { return dir.read("TEST.ALL"); }
  std::string row(int r) {
    std::string out;
    for (int c = 1; c <= kCols; ++c) out += static_cast<char>(host.screen().cell(r, c).ch);
    return out;
  }
  // Both consistency rules against the file as written.
  void expectConsistent() {
    auto lines = readLines("TEST.ALL");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(test::sameEngineState(log, test::loadedFrom(*lines)));
    EXPECT_TRUE(test::scoredAsFromScratch(log, ctx.own, [](const std::string& call) {
      return call.size() >= 3 ? countryOf(call).key : std::string();
    }));
  }
};

std::string callOf(const std::string& record) { return std::string(fieldOf(record, rec::Call)); }

// G4YUL worked twice (the second a dupe), then G4YUM: renaming QSO 2 to G4YUM
// changes three records, since QSO 3 is no longer a dupe and QSO 4 becomes one.
void logFour(Logger& l) {
  l.keys("EA8ZZ\r1\r4\r").keys("G4YUL\r2\r\r").keys("G4YUL\r3\r\r").keys("G4YUM\r4\r\r");
}
void renameSecond(Logger& l) {
  l.keys("2\r").keys(
      "\x1b"
      "G4YUM\r");
}

// The program killed at the n-th call of the file layer: that call and every
// one after it puts nothing on disk, so the file is as the kill left it.
class KilledFiles : public FileLayer {
 public:
  explicit KilledFiles(int killedAt) : killedAt_(killedAt) {}
  int calls = 0;
  int open(const std::string& path, int flags, mode_t mode) override {
    return alive() ? FileLayer::open(path, flags, mode) : dead();
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    return alive() ? FileLayer::write(fd, data, size) : dead();
  }
  ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override {
    return alive() ? FileLayer::pwrite(fd, data, size, offset) : dead();
  }
  int fdatasync(int fd) override { return alive() ? FileLayer::fdatasync(fd) : dead(); }
  int ftruncate(int fd, off_t length) override {
    return alive() ? FileLayer::ftruncate(fd, length) : dead();
  }
  int rename(const std::string& from, const std::string& to) override {
    return alive() ? FileLayer::rename(from, to) : dead();
  }
  int unlink(const std::string& path) override {
    return alive() ? FileLayer::unlink(path) : dead();
  }

 private:
  bool alive() { return ++calls < killedAt_; }
  int dead() {
    errno = EIO;
    return -1;
  }
  int killedAt_;
  UseFileLayer use_{*this};
};

// Two QSOs with G1AAA on 20 m CW (the second a dupe), one with EA8ZZ on AF004.
void logThree(Logger& l) { l.keys("G1AAA\r1\r\r").keys("G1AAA\r2\r\r").keys("EA8ZZ\r3\r4\r"); }

TEST(EditMode, RenamingTheFirstOfTwoDupesFreesTheSecond) {
  Logger l;
  logThree(l);
  l.keys("1\r").keys(
      "\x1b"
      "G3CCC\r");
  ASSERT_TRUE(l.end());
  auto r = l.records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(callOf(r[0]), "G3CCC       ");
  EXPECT_EQ(fieldOf(r[1], rec::Dupe), " ");
  EXPECT_EQ(l.log.totals.dupes, 0);
  EXPECT_EQ(l.log.totals.points, 2 + 2 + 15);  // England is the own country
  EXPECT_EQ(l.ctx.lastLoggedCall, "G3CCC");
  l.expectConsistent();
}

// Other programs and older files store a dupe with 00 points: freed, it scores
// what the rules give it, as a log scored from scratch would.
TEST(EditMode, ADupeStoredWithoutPointsScoresOnceFreed) {
  Logger l;
  l.keys("EA8XYZ\r1\r4\r").keys("F5ABC\r2\r\r").keys("EA8XYZ\r3\r\r").keys("DL1ABC\r4\r\r");
  ASSERT_FALSE(l.run_());
  ASSERT_EQ(fieldOf(l.log.record(3), rec::Dupe), "D");
  std::string dupe = l.log.record(3);
  setField(dupe, rec::Points, "00");
  l.log.qsos.at(3) = dupe;
  std::string error;
  ASSERT_TRUE(l.file.writeRecords({{3 + kFirstQsoLine - 1, dupe}}, error)) << error;

  l.keys("1\r").keys(
      "\x1b"
      "EA8ZZZ\r");
  ASSERT_TRUE(l.end());
  auto r = l.records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(fieldOf(r[2], rec::Dupe), " ");
  EXPECT_EQ(fieldOf(r[2], rec::Points), "15");
  EXPECT_EQ(l.log.totals.points, 15 + 5 + 15 + 5);
  l.expectConsistent();
}

TEST(EditMode, EnterWithoutChangesWritesNothing) {
  Logger l;
  logThree(l);
  ASSERT_FALSE(l.run_());
  const std::string before = l.fileBytes();
  std::string editing;
  l.host.beforeKey = [&] {
    if (editing.empty() && l.ctx.editingQso != 0) editing = l.row(25);
  };
  l.key(kUp).keys("\r");
  ASSERT_TRUE(l.end());
  EXPECT_EQ(editing.substr(1, 15), "Editing QSO  3 ");
  // Only the header moves on at END; every QSO record is as it was.
  EXPECT_EQ(l.fileBytes().substr(56), before.substr(56));
  EXPECT_EQ(l.ctx.editingQso, 0);
  EXPECT_EQ(l.editor.BrowseState, 0);
}

TEST(EditMode, SerialOnlyRewritesOneRecordAndLeavesTheTotals) {
  Logger l;
  logThree(l);
  ASSERT_FALSE(l.run_());
  const ScoreTotals totals = l.log.totals;
  const auto before = l.records();
  l.keys("2\r").keys("\t").keys("\b77\r");  // reports fixed: Tab goes to the serial
  ASSERT_TRUE(l.end());
  auto after = l.records();
  EXPECT_EQ(fieldOf(after[1], rec::Serial), "0077");
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(l.log.totals.points, totals.points);
  EXPECT_EQ(l.log.totals.mults, totals.mults);
  EXPECT_EQ(l.log.totals.dupes, totals.dupes);
  l.expectConsistent();
}

TEST(EditMode, MovingBetweenQsos) {
  struct Case {
    const char* name;
    std::vector<int> moves;  // keys on the untouched callsign field
    int edited;              // the QSO whose call then changes; 0: the edit has ended
  } cases[] = {
      {"Up then Up", {kUp}, 2},
      {"Up on QSO 1 stays", {kUp, kUp, kUp}, 1},
      {"Down past the end ends", {kDown}, 0},
      {"PgUp goes six back, not below 1", {kPgUp}, 1},
      {"PgDn past the end ends", {kPgDn}, 0},
  };
  for (const auto& c : cases) {
    Logger l;
    logThree(l);
    l.key(kUp);  // the last QSO, 3
    for (int k : c.moves) l.key(k);
    l.keys("\x1bG7XYZ\r");
    if (c.edited == 0) l.keys("1\r\r");  // the exchange of the new QSO
    ASSERT_TRUE(l.end()) << c.name;
    auto r = l.records();
    const int renamed = c.edited == 0 ? 4 : c.edited;  // else logged as a new QSO
    for (int q = 1; q <= static_cast<int>(r.size()); ++q)
      EXPECT_EQ(callOf(r[static_cast<size_t>(q - 1)]) == "G7XYZ       ", q == renamed)
          << c.name << " QSO " << q;
    EXPECT_EQ(r.size(), c.edited == 0 ? 4u : 3u) << c.name;
    l.expectConsistent();
  }
}

TEST(EditMode, BandMovesWrapRoundAndAreWrittenAtOnce) {
  struct Case {
    int band, key, after;
  } cases[] = {{5, kF2, 1}, {1, kF1, 5}, {3, kF1, 2}};
  for (const auto& c : cases) {
    Logger l;
    l.run.band = c.band;
    l.keys("G1AAA\r1\r\r");
    l.key(kUp).key(c.key).key(kAltY);  // the move is kept though the edit is left
    ASSERT_TRUE(l.end());
    auto r = l.records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(fieldOf(r[0], rec::Band), std::string(1, static_cast<char>('0' + c.after)));
    EXPECT_EQ(l.log.totals.band[static_cast<size_t>(c.after)].qsos, 1);
    EXPECT_EQ(l.run.band, c.band);  // the band in use is back
    l.expectConsistent();
  }
}

TEST(EditMode, ReferenceChangeGoesToEveryQsoOfTheStation) {
  Logger l;
  l.keys("EA8ZZ\r1\r4\r");  // AF004 on 20 m
  l.keys("B15\r");
  l.keys("EA8ZZ/P\r2\r\r");  // 15 m, AF004 taken from the log
  l.keys("1\r").keys("\t\t").keys(
      "\x1b"
      "AF7\r");  // call, serial, then the IOTA field
  ASSERT_TRUE(l.end());
  auto r = l.records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(fieldOf(r[0], rec::Iota), "AF007");
  EXPECT_EQ(fieldOf(r[1], rec::Iota), "AF007");
  EXPECT_EQ(l.log.totals.mults, 2);
  l.expectConsistent();
}

TEST(EditMode, AnUnlistedIslandIsTakenOnTheSecondEnter) {
  Logger l;
  l.ctx.islandListed = [](const std::string& ref) { return ref != "AF999"; };
  l.keys("EA8ZZ\r1\r4\r");
  std::vector<std::string> messages, stored;  // row 25 and QSO 1's reference before each key
  l.host.beforeKey = [&] {
    messages.push_back(l.row(25));
    stored.emplace_back(l.log.count() > 0 ? fieldOf(l.log.record(1), rec::Iota) : "");
  };
  l.keys("1\r")
      .keys("\t\t")
      .keys(
          "\x1b"
          "AF999\r")
      .keys("\r");
  ASSERT_TRUE(l.end());
  const std::string warning = "AF999 is not in IOTA.REF - Enter again to take it";
  auto shown = std::find_if(messages.begin(), messages.end(), [&](const std::string& m) {
    return m.substr(1, warning.size()) == warning;
  });
  ASSERT_NE(shown, messages.end());
  EXPECT_EQ(stored[static_cast<size_t>(shown - messages.begin())], "AF004")
      << "not taken on the first Enter";
  EXPECT_EQ(fieldOf(l.records()[0], rec::Iota), "AF999");
  l.expectConsistent();
}

TEST(EditMode, RefusalsKeepTheFieldOpen) {
  Logger l('N');
  l.keys("G1AAA\r\r\r1\r\r");
  std::vector<std::string> messages;
  l.host.beforeKey = [&] { messages.push_back(l.row(25)); };
  l.key(kUp).keys(
      "\x1b"
      "123\r");  // digits only
  l.key(kAltY);
  l.key(kUp).keys("\t").keys(
      "\x1b"
      "100\r");  // a report of 100
  l.key(kAltY);
  ASSERT_TRUE(l.end());
  auto has = [&](const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.substr(1, text.size()) == text; });
  };
  EXPECT_TRUE(has(kEditCallNeedsLetter));
  EXPECT_TRUE(has(kEditRstInvalid));
  EXPECT_EQ(callOf(l.records()[0]), "G1AAA       ");
  EXPECT_EQ(fieldOf(l.records()[0], rec::RstSent), "599");
}

TEST(EditMode, ReportsFollowTheQsosOwnMode) {
  Logger l('N');
  l.run.modeText = "SSB";
  l.run.modeIndex = 2;
  l.run.modeDigit = '1';
  l.keys("G1AAA\r\r\r1\r\r");  // an SSB QSO, reports 59
  l.run_();
  l.run.modeText = "CW";  // edited from a CW run, the QSO keeps its two-digit reports
  l.run.modeIndex = 1;
  l.run.modeDigit = '0';
  // Tab on to the report received; Enter there applies.
  l.keys("1\r")
      .keys("\t")
      .keys(
          "\x1b"
          "57\t")
      .keys(
          "\x1b"
          "44\r");
  ASSERT_TRUE(l.end());
  const std::string r = l.records()[0];
  EXPECT_EQ(fieldOf(r, rec::Mode), "1");
  EXPECT_EQ(fieldOf(r, rec::RstSent), "57 ");
  EXPECT_EQ(fieldOf(r, rec::RstRcvd), "44 ");
  l.expectConsistent();
}

TEST(EditMode, AbandonedEditLeavesRecordAndTotals) {
  Logger l;
  logThree(l);
  l.keys("1\r").keys("G9").key(kAltY);  // typed over, then Alt-Y
  ASSERT_TRUE(l.end());
  EXPECT_EQ(callOf(l.records()[0]), "G1AAA       ");
  EXPECT_EQ(l.log.totals.dupes, 1);
}

TEST(EditMode, AFailedWriteIsAskedAgainUntilItIsOnDisk) {
  Logger l;
  logThree(l);
  ASSERT_FALSE(l.run_());
  l.file.close();  // every write now fails
  bool asked = false;
  l.host.beforeKey = [&] {
    if (!asked && l.row(25).find("Cannot write TEST.ALL") != std::string::npos) {
      asked = true;
      std::string error;
      ASSERT_TRUE(l.file.open("TEST.ALL", error));
    }
  };
  l.keys("1\r")
      .keys(
          "\x1b"
          "G3CCC\r")
      .keys("R");
  ASSERT_TRUE(l.end());
  EXPECT_TRUE(asked);
  EXPECT_EQ(callOf(l.records()[0]), "G3CCC       ");
  l.expectConsistent();
}

// Edits killed before, between and after each of their writes: the next
// start finds the file as it was before the edit or as the edit left it,
// never half of each, and scored as from scratch.
TEST(EditMode, AKilledEditLeavesTheFileBeforeOrAfterIt) {
  auto countryKey = [](const std::string& call) {
    return call.size() >= 3 ? countryOf(call).key : std::string();
  };
  struct Case {
    const char* what;
    std::function<void(Logger&)> edit;
    int records;  // changed by the edit
  } cases[] = {
      {"a callsign that moves two dupe flags", renameSecond, 3},
      {"a serial alone", [](Logger& l) { l.keys("3\r").keys("\t").keys("\b9\r"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string after;
    int calls = 0;
    {
      Logger l;
      logFour(l);
      ASSERT_FALSE(l.run_());
      const auto before = l.records();
      KilledFiles files(1'000'000);
      c.edit(l);
      ASSERT_FALSE(l.run_());
      calls = files.calls;
      after = l.fileBytes();
      int changed = 0;
      for (size_t q = 0; q < before.size(); ++q) changed += before[q] != l.records()[q];
      ASSERT_EQ(changed, c.records);
    }
    // The journal's open, write and sync, the records, their sync, the removal.
    ASSERT_GE(calls, 5 + c.records);
    for (int killedAt = 1; killedAt <= calls + 1; ++killedAt) {
      SCOPED_TRACE("killed at call " + std::to_string(killedAt));
      Logger l;
      logFour(l);
      ASSERT_FALSE(l.run_());
      const std::string before = l.fileBytes();
      {
        KilledFiles files(killedAt);
        c.edit(l);
        l.run_();  // a failed write waits at its prompt for a key that never comes
      }
      // The next start.
      std::string error;
      ASSERT_NE(settleEditJournal("TEST.ALL", error), JournalFound::Failed) << error;
      EXPECT_FALSE(std::filesystem::exists("TEST.JNL"));
      const std::string bytes = l.fileBytes();
      EXPECT_TRUE(bytes == before || bytes == after);
      auto lines = readLines("TEST.ALL");
      ASSERT_TRUE(lines);
      EXPECT_TRUE(test::scoredAsFromScratch(test::loadedFrom(*lines), l.ctx.own, countryKey));
      if (HasFailure()) return;
    }
  }
}

// The edit's write fails and the operator gives it up with Esc: the file
// holds what it held, and the log in memory and the screen go back to it.
TEST(EditMode, AnEditGivenUpLeavesTheLogAsTheFileHoldsIt) {
  struct Case {
    const char* what;
    test::FaultyFiles::Fault writeFault;
    size_t room;  // bytes the failing write still puts down
  } cases[] = {
      {"a read-only disk", {EROFS, "TEST"}, 0},
      {"a record half written, then one failure", {EIO, "TEST.ALL", 1}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logger l;
    logFour(l);
    ASSERT_FALSE(l.run_());
    const std::string before = l.fileBytes();
    test::FaultyFiles files;
    files.writeFault = c.writeFault;
    files.writeRoom = c.room;
    std::string prompt;
    l.host.beforeKey = [&] {
      const std::string row25 = l.row(25);
      if (prompt.empty() && row25.find("Cannot write") != std::string::npos) prompt = row25;
    };
    renameSecond(l);
    l.host.press(Key::character(chr::Esc));
    ASSERT_FALSE(l.run_());
    EXPECT_NE(prompt.find("R to retry, Esc to go back"), std::string::npos) << prompt;
    EXPECT_EQ(l.row(25).substr(1, 48), "Edit not written - QSO 2 is as the file holds it");
    EXPECT_EQ(l.fileBytes(), before);
    EXPECT_FALSE(std::filesystem::exists("TEST.JNL"));
    EXPECT_EQ(callOf(l.log.record(2)), "G4YUL       ");
    EXPECT_EQ(l.log.totals.dupes, 1);
    int shown = 0;  // the log window: QSO 4 alone is G4YUM again
    for (int r = 1; r < kEntryRow; ++r) shown += l.row(r).find("G4YUM") != std::string::npos;
    EXPECT_EQ(shown, 1);
    auto lines = readLines("TEST.ALL");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(test::sameEngineState(l.log, test::loadedFrom(*lines)));
  }
}

// A given-up edit whose old records could not be put back at once (every
// write fails after part of a record is down): they are put back before the
// next QSO is written, so the file again holds the log in memory.
TEST(EditMode, OldRecordsGoBackBeforeTheNextQso) {
  Logger l;
  logFour(l);
  ASSERT_FALSE(l.run_());
  const std::string before = l.fileBytes();
  {
    test::FaultyFiles files;
    files.writeFault = {EIO, "TEST.ALL"};
    files.writeRoom = 20;
    renameSecond(l);
    l.host.press(Key::character(chr::Esc));
    ASSERT_FALSE(l.run_());
    EXPECT_NE(l.fileBytes(), before);  // part of the new QSO 2 is there
  }
  l.keys("DL1AA\r5\r\r");
  ASSERT_TRUE(l.end());
  EXPECT_EQ(l.fileBytes().substr(56, 15 * 56), before.substr(56, 15 * 56));
  EXPECT_FALSE(std::filesystem::exists("TEST.JNL"));
  l.expectConsistent();
}

TEST(EditMode, NumbersInTheFrequencyRangesAreEditedWithoutARadio) {
  Logger l;
  l.writeLogOf(1801);
  ASSERT_FALSE(RigLinked(l.ctx));
  l.keys("1801\r").keys(
      "\x1b"
      "G1ZZZ\r");
  ASSERT_TRUE(l.end());
  EXPECT_EQ(callOf(l.records()[1800]), "G1ZZZ       ");
}

}  // namespace
}  // namespace qz
