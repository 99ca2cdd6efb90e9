// The services as the logging screen reaches them: backups, the second file,
// the quick memory, the rate window and the printer audit.
#include <gtest/gtest.h>

#include <filesystem>

#include "logger/clock_tick.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logger/setup_questions.h"
#include "logging_fixture.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The host shows the test what the screen held before each key (beforeKey).
struct Services : test::LoggingScreenFixture {
  Services() {
    run.directory = dir.path().string();
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string& call) -> CountryFound {
      if (call.rfind("DL", 0) == 0) return {2, "Germany", "EU", "EU:DL"};
      return {1, "Somewhere", "EU", "EU:F"};
    };
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
    host.idlePollLimit = 1000;  // a second of waiting ends the script
  }
  // Runs the logging screen until the keys run out.
  void type(const std::string& keys) { runOut(keys); }
  void press(int scanCode) { host.pressExtended(scanCode); }
  std::string at(int row, int col, int width) { return host.screen().text(row, col, width); }
};

// A QSO with a station on no island: callsign, serial, no reference.
std::string qso(const std::string& call) { return call + "\r12\r\r"; }

TEST(ServicesOnTheLoggingScreen, FastDumpCopiesTheContestFileAndLoggingGoesOn) {
  Services s;
  s.type(qso("DL1AB") + qso("F5XYZ") + "FASTDUMP\r");
  const std::string twoQsos = s.dir.read("TEST.ALL");
  EXPECT_EQ(s.dir.read("TEST.DMP"), twoQsos);
  EXPECT_EQ(s.at(25, 2, 12), "Backup done ");
  s.type(qso("G3ABC") + "FASTDUMP\r");
  EXPECT_EQ(s.dir.read("TEST.OLD"), twoQsos);
  EXPECT_EQ(s.dir.read("TEST.DMP"), s.dir.read("TEST.ALL"));
  EXPECT_EQ(s.dir.read("TEST.ALL").size(), 15u * 56u);
}

TEST(ServicesOnTheLoggingScreen, DumpToAMissingStickSaysSoAndTheNextQsoIsLogged) {
  Services s;
  s.config.devices.driveA = (s.dir.path() / "nostick").string();
  s.type(qso("DL1AB") + "DUMP\r" + " ");
  EXPECT_EQ(s.at(25, 2, 26), "Problem writing to Drive A");
  s.type(qso("F5XYZ"));
  EXPECT_EQ(s.log.count(), 2);
  EXPECT_EQ(s.dir.read("TEST.ALL").size(), 14u * 56u);
  // Now with the stick in place.
  std::filesystem::create_directory("stick");
  s.config.devices.driveA = (s.dir.path() / "stick").string();
  s.type("DUMP\r ");
  EXPECT_EQ(s.dir.read("stick/TEST.DMP"), s.dir.read("TEST.ALL"));
  EXPECT_EQ(s.at(25, 2, 39), "Backup done - remove disk from Drive A:");
}

TEST(ServicesOnTheLoggingScreen, NameOfAListedStationAfterItsCallAndOnTheAuditLine) {
  Services s;
  s.dir.write("FRIENDS.LST", "DL1AB Hans Meier\r\nF5XYZ Jean, Paris\r\n");
  s.config.audit = true;
  std::string shown;
  int shownFg = 0;
  s.host.beforeKey = [&] {
    if (s.host.keysLeft() != 4) return;  // in the serial field, "12" Enter Enter to come
    shown = s.at(24, 12, 22);
    shownFg = s.host.screen().cell(24, 13).fg;
  };
  s.type("LOAD\rm\rFRIENDS\rdl1ab\r12\r\r");
  EXPECT_EQ(shown, " Hans Meier           ");
  EXPECT_EQ(shownFg, 15);
  EXPECT_EQ(s.ctx.secondFile.LookupName("DL1AB/P"), " Hans");
  ASSERT_EQ(s.host.printed.size(), 1u);
  EXPECT_EQ(s.host.printed[0].substr(35), "DL1AB        599 012     Hans Meier");
  // A station not in the list prints no name.
  s.type(qso("G3ABC"));
  ASSERT_EQ(s.host.printed.size(), 2u);
  EXPECT_EQ(s.host.printed[1].size(), 60u);
}

TEST(ServicesOnTheLoggingScreen, AuditAndNoAudit) {
  Services s;
  s.host.printerStatus = 0x80;
  s.type("AUDIT\r");
  EXPECT_EQ(s.at(25, 2, 30), "Audit On - Put Printer On-line");
  EXPECT_TRUE(s.config.audit);
  EXPECT_EQ(s.host.pauses.back(), 3);
  s.type(qso("DL1AB"));  // logged, not printed
  EXPECT_EQ(s.log.count(), 1);
  EXPECT_TRUE(s.host.printed.empty());
  EXPECT_EQ(s.at(25, 2, 20), "Printer is off-line.");
  s.host.printerStatus = 0x90;
  s.type("AUDIT\r");
  EXPECT_EQ(s.at(25, 2, 30), "Printer is ready              ");
  s.type(qso("F5XYZ"));
  EXPECT_EQ(s.host.printed.size(), 1u);
  s.type("NOAUDIT\r");
  EXPECT_EQ(s.at(25, 2, 30), "You may switch off the Printer");
  EXPECT_FALSE(s.config.audit);
  s.type(qso("G3ABC"));
  EXPECT_EQ(s.host.printed.size(), 1u);
  EXPECT_FALSE(s.host.tickSuspended());
}

TEST(ServicesOnTheLoggingScreen, AuditOfEditsPrintsTheirKinds) {
  Services s;
  s.type(qso("DL1AB"));
  s.config.audit = true;
  AuditEdit(s.ctx, 2, 1);
  AuditEdit(s.ctx, 1, 1);
  AuditEdit(s.ctx, 0, 5);  // no such QSO: nothing
  ASSERT_EQ(s.host.printed.size(), 2u);
  EXPECT_EQ(s.host.printed[0].substr(0, 4), "Band");
  EXPECT_EQ(s.host.printed[0].substr(29, 3), "   ");
  EXPECT_EQ(s.host.printed[1].substr(0, 9), "Edit  001");
  s.config.audit = false;
  AuditEdit(s.ctx, 1, 1);
  EXPECT_EQ(s.host.printed.size(), 2u);
}

TEST(ServicesOnTheLoggingScreen, BandMoveInTheEditModePrintsABandLine) {
  Services s;
  s.type(qso("DL1AB"));
  s.config.audit = true;
  s.press(scan::Up);      // the edit mode on the last QSO
  s.press(scan::F1 + 1);  // F2: the next band, 20 m to 40 m
  s.host.pressExtended(scan::altLetter('Y'));
  s.type("");
  ASSERT_EQ(s.host.printed.size(), 1u);
  EXPECT_EQ(s.host.printed[0], "Band  001  12:00   40   CW         DL1AB                    ");
}

TEST(ServicesOnTheLoggingScreen, QuickMemoryStoresAndRetrievesIntoTheField) {
  Services s;
  s.ctx.rigReading = [] { return RigReading{'2', 'A', "14025.10"}; };
  std::string tuned;
  s.ctx.rigTuneToEntry = [&](const std::string& entry) { tuned = entry; };
  s.type(
      "ok1abc-"
      "dl1ab_");
  EXPECT_EQ(s.ctx.quickMemory.count(), 2);
  EXPECT_EQ(s.ctx.quickMemory.entry(1), "2A   14025.10DL1AB");
  s.press(scan::F10);  // on the empty field of a new entry
  s.host.pressExtended(scan::Up);
  s.type("\r");
  EXPECT_EQ(tuned, "2A   14025.10OK1ABC");
  EXPECT_EQ(s.at(23, 18, 12), "OK1ABC......");
  EXPECT_EQ(s.ctx.quickMemory.count(), 1);
  // "-" in an exchange field stores the callsign too, and the entry starts anew.
  s.type("f5xyz\r-");
  EXPECT_EQ(QuickMemoryCall(s.ctx.quickMemory.entry(1)), "F5XYZ");
  EXPECT_EQ(s.log.count(), 0);
  // Retrieved while the field holds text: the call waits for the next entry's field.
  s.host.type("xy");
  s.press(scan::F10);
  s.type("\r-");  // F5XYZ retrieved, the field keeps XY; "-" stores XY, a new entry
  EXPECT_EQ(s.at(23, 18, 12), "F5XYZ.......");
  EXPECT_EQ(QuickMemoryCall(s.ctx.quickMemory.entry(1)), "XY");
  // A station already in the log on this band is not stored.
  s.type(qso("G3ABC") + "g3abc-");
  EXPECT_EQ(QuickMemoryCall(s.ctx.quickMemory.entry(1)), "XY");
  // A letter closes the list, empties the field and brings the score window back.
  s.host.type("zz");
  s.press(scan::F10);
  s.type("k");
  EXPECT_EQ(s.at(23, 18, 12), "............");
  EXPECT_EQ(s.at(1, 1, 44).find("Quick Memory"), std::string::npos);
  EXPECT_EQ(s.log.count(), 1);
}

TEST(ServicesOnTheLoggingScreen, RateWindowAfterCommitsAndTheRateSwitch) {
  Services s;
  s.type(qso("DL1AB"));
  EXPECT_EQ(s.at(14, 52, 23).find("QSOs per hour"), std::string::npos);  // one QSO: nothing
  s.host.advance(600);
  s.type(qso("F5XYZ"));
  EXPECT_EQ(s.at(14, 56, 15), " QSOs per hour ");
  EXPECT_EQ(s.at(15, 54, 16), "Last  2  -   6.0");  // one QSO in the ten minutes since the first
  s.type("RATE\r");
  EXPECT_TRUE(s.config.rate);
  EXPECT_EQ(s.at(14, 52, 23), std::string(23, ' '));
  s.type(qso("G3ABC"));
  EXPECT_EQ(s.at(14, 52, 23), std::string(23, ' '));
  s.type("RATE\r");
  EXPECT_FALSE(s.config.rate);
  EXPECT_EQ(s.at(14, 56, 15), " QSOs per hour ");
}

TEST(ServicesOnTheLoggingScreen, RateRefreshesOnTheTenSecondsOfTheClock) {
  Services s;
  s.type(qso("DL1AB") + qso("F5XYZ"));
  s.host.screen().put(15, 54, "xxxx", 7, 0);
  s.host.screen().locate(23, 20);
  s.ctx.clock.inLoggingField = s.ctx.clock.inCallField = true;
  s.host.setTime(13, 0, 1);
  ClockTick(s.ctx);
  EXPECT_EQ(s.at(15, 54, 4), "xxxx");
  s.host.setTime(13, 0, 10);
  ClockTick(s.ctx);
  EXPECT_EQ(s.at(15, 54, 4), "Last");
  EXPECT_EQ(s.host.screen().row(), 23);  // the cursor stays in the field
  EXPECT_EQ(s.host.screen().col(), 20);
  // Not while an exchange field is being typed.
  s.host.screen().put(15, 54, "xxxx", 7, 0);
  s.ctx.clock.inCallField = false;
  s.host.setTime(13, 0, 20);
  ClockTick(s.ctx);
  EXPECT_EQ(s.at(15, 54, 4), "xxxx");
}

}  // namespace
}  // namespace qz
