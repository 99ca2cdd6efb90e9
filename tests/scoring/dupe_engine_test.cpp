/*
 * Tests the path of a QSO through the log: the callsign is reduced to a station, earlier contacts
 * are searched for a dupe, points and multiplier are worked out, and the commit stores a
 * fixed-width record, links it into the lists and updates the totals. Most tests start from an
 * empty log and commit through one helper, so QSO numbers follow from the order of the calls. The
 * dupe check has to come before the commit, since the commit relies on the flag in the entry.
 */
#include "scoring/dupe_engine.h"

#include <gtest/gtest.h>

#include "toolkit/callsign.h"
#include "support/qso_entries.h"

namespace qz {
namespace {

constexpr int kCw = 1, kSsb = 2;
constexpr int k10 = 1, k15 = 2, k20 = 3;

// The operator: a German mainland station.
const OwnStation kOwn{"DL1AAA", "", "EU:DL"};

// Commits a QSO the way the logging loop does: dupe check, new-multiplier
// test (never for a dupe), then the commit bookkeeping.
LoggedQso commit(ContestLog& log, const std::string& call, int band, int mode,
                 const std::string& iota = "", const std::string& key = "EU:G",
                 const std::string& serial = "0001") {
  QsoEntry e = test::entryOf(call, band, mode);
  e.serial = serial;
  e.iota = iota;
  e.countryKey = key;
  return test::commitAsLogged(log, e, kOwn);
}

// In these cases the longest part between the slashes is the station, and of two equally long
// parts the first one wins, as in AB/CD. A call made of slashes alone gives an empty string.
TEST(CallNorm, StationIdentity) {
  struct Case {
    const char* call;
    const char* norm;
  } cases[] = {
      {"ZZ9ZZ", "ZZ9ZZ"},       {"ZZ9ZZ/7", "ZZ9ZZ"},   {"ZZ9ZZ/P", "ZZ9ZZ"},
      {"ZZ9ZZ/QRP/P", "ZZ9ZZ"}, {"ZZ9ZZ/P/P", "ZZ9ZZ"}, {"ZZ9ZZ/MM", "ZZ9ZZ"},
      {"EA8/ZZ9ZZ/P", "ZZ9ZZ"}, {"OH0/ZZ9ZZ", "ZZ9ZZ"}, {"ZZ9ZZ/EA8", "ZZ9ZZ"},
      {"AB/CD", "AB"},          {"/ZZ9ZZ/", "ZZ9ZZ"},   {"/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CallNorm(c.call), c.norm) << c.call;
}

// The index is (continent - 1) * 999 + number: EU is continent 4, so EU005 gives 3 * 999 + 5 =
// 3002, and SA999 gives 6 * 999 + 999 = 6993. A blank, unknown or 000 reference gives 0 for both
// values, so 0 can stand for "no island".
TEST(IotaIndex, IslandNumberPlusContinentCode) {
  struct Case {
    const char* ref;
    int index;
    int continent;
  } cases[] = {
      {"AF001", 1, 1},         {"EU005", 3 * 999 + 5, 4}, {"SA999", 6993, 7},
      {"AN240", 999 + 240, 2}, {"     ", 0, 0},           {"", 0, 0},
      {"XX123", 0, 0},         {"EU000", 0, 0},           {"EU   ", 0, 0},
  };
  for (const auto& c : cases) {
    IotaIdx i = IotaIndex(c.ref);
    EXPECT_EQ(i.index, c.index) << c.ref;
    EXPECT_EQ(i.continent, c.continent) << c.ref;
  }
}

TEST(DupeCheck, SameStationSameBandAndModeOnly) {
  ContestLog log;
  commit(log, "ZZ9ZZ", k20, kCw);
  Screen screen;
  DupeResult portable = DupeCheck(log, "ZZ9ZZ/P", k20, kCw, false, &screen);
  EXPECT_TRUE(portable.dupe);
  EXPECT_EQ(portable.dupeOf, 1);
  EXPECT_TRUE(DupeCheck(log, "EA8/ZZ9ZZ", k20, kCw, true).dupe);
  EXPECT_FALSE(DupeCheck(log, "ZZ9ZZ", k20, kSsb, true).dupe);
  DupeResult other = DupeCheck(log, "ZZ9ZZ", k15, kCw, true);
  EXPECT_FALSE(other.dupe);
  EXPECT_TRUE(other.workedBefore);
  // workedOnBand counts from 0, hence the - 1, whereas totals.band is indexed with the band number
  // itself.
  EXPECT_TRUE(other.workedOnBand[k20 - 1]);
  // Counts the band being checked as well: 20 from the log and 15 now.
  EXPECT_EQ(other.bandCount, 2);
  EXPECT_FALSE(DupeCheck(log, "ZZ9ZY", k20, kCw, true).workedBefore);
  EXPECT_FALSE(DupeCheck(log, "ZZ", k20, kCw, true).workedBefore);  // too short to check
}

TEST(DupeCheck, ShowsTheEarlierQsoOnTheMessageLine) {
  ContestLog log;
  commit(log, "K1XYZ", k20, kCw);
  // The received serial 0042 appears as 042. The 002 after "Sent" is the number of this QSO in the
  // log, which is why another QSO is committed before it.
  commit(log, "ZZ9ZZ", k20, kCw, "", "EU:G", "0042");
  Screen screen;
  // The message fills columns 1 to 58, so this text lies just behind it and would survive if the
  // line were not cleared.
  screen.put(25, 60, "old text", 7, 0);
  MessageColours colours{7, 1, 0};
  ASSERT_TRUE(DupeCheck(log, "ZZ9ZZ", k20, kCw, false, &screen, colours).dupe);
  std::string expected =
      " DUPE at 12:15 22-Jul   Serial Received - 042   Sent - 002" + std::string(14, ' ');
  EXPECT_EQ(screen.text(25, 1, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(screen.text(25, 60, 8), std::string(8, ' '));  // the line was cleared first
  EXPECT_EQ(screen.cell(25, 2).fg, 15);                    // text colour + 24: bright and blinking
  // 7 + 24 = 31, which is foreground 15 plus 16 for blinking. Column 2 is in the word DUPE, column
  // 8 in the text behind it, which is bright but steady.
  EXPECT_TRUE(screen.cell(25, 2).blink);
  EXPECT_EQ(screen.cell(25, 2).bg, 1);
  EXPECT_EQ(screen.cell(25, 8).fg, 15);
  EXPECT_FALSE(screen.cell(25, 8).blink);

  Screen quiet;
  quiet.put(25, 2, "keep", 7, 0);
  // The fifth argument makes the check quiet: the screen passed along stays untouched even though
  // this is a dupe.
  DupeCheck(log, "ZZ9ZZ", k20, kCw, true, &quiet);
  EXPECT_EQ(quiet.text(25, 2, 4), "keep");
}

TEST(DupeCheck, ThirdQsoIsADupeOfTheFirstAndCarriesItsDetails) {
  ContestLog log;
  commit(log, "ZZ9ZZ", k20, kCw, "EU005", "EU:G", "0007");
  LoggedQso second = commit(log, "ZZ9ZZ/P", k20, kCw, "EU005", "EU:G", "0011");
  EXPECT_EQ(fieldOf(second.record, rec::Dupe), "D");
  // The search ends at the first QSO on the same band and mode. QSO 1 therefore supplies the
  // serial 7, although QSO 2 is later and has 11.
  DupeResult third = DupeCheck(log, "ZZ9ZZ", k20, kCw, true);
  EXPECT_TRUE(third.dupe);
  EXPECT_EQ(third.dupeOf, 1);
  EXPECT_EQ(third.nonDupeQsos, 1);
  EXPECT_EQ(third.lastSerial, 7);
  EXPECT_EQ(third.lastSerialText, "007");
  EXPECT_EQ(third.iota, "EU005");

  // Walking on past a dupe: the last matching QSO gives the by-products.
  DupeResult ssb = DupeCheck(log, "ZZ9ZZ", k20, kSsb, true);
  EXPECT_FALSE(ssb.dupe);
  EXPECT_EQ(ssb.lastSerial, 11);
  EXPECT_EQ(ssb.nonDupeQsos, 1);
  EXPECT_EQ(ssb.bandCount, 1);
}

int bucketOf(const std::string& call) {
  int b = 0;
  XHASH(call, b);
  return b;
}

// Callsign forms that XHASH files under different buckets although CallNorm
// makes them one station.
TEST(DupeCheck, FindsTheStationWhateverBucketItsCallFormHashesTo) {
  struct Case {
    const char* logged;
    const char* entered;
  };
  const Case cases[] = {
      {"ZZ9ZZ", "ZZ9ZZ/QRP/P"},      {"ZZ9ZZ/QRP/P", "ZZ9ZZ"},  {"DL1ABC/OH0", "OH0/DL1ABC"},
      {"OH0/DL1ABC", "DL1ABC/OH0"}, {"W1/K1A", "K1A"},         {"ZZ9ZZ/P/M", "ZZ9ZZ/A"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(CallNorm(c.logged), CallNorm(c.entered)) << c.logged;
    // Checks the premise: if both forms shared a bucket, the test could not show that the search
    // looks beyond one.
    ASSERT_NE(bucketOf(c.logged), bucketOf(c.entered)) << c.logged << " shares a bucket";
    ContestLog log;
    // Takes number 1, so that dupeOf must really name the second QSO.
    commit(log, "G4XYZ", k20, kCw);
    commit(log, c.logged, k20, kCw, "", "EU:G", "0002");
    DupeResult r = DupeCheck(log, c.entered, k20, kCw, true);
    EXPECT_TRUE(r.dupe) << c.logged << " then " << c.entered;
    EXPECT_EQ(r.dupeOf, 2) << c.logged << " then " << c.entered;
  }
}

TEST(DupeCheck, WalksTheStationsQsosInLogOrderAcrossBuckets) {
  ContestLog log;
  commit(log, "ZZ9ZZ/QRP/P", k15, kCw, "", "EU:G", "0003");
  commit(log, "ZZ9ZZ", k10, kCw, "", "EU:G", "0009");
  commit(log, "ZZ9ZZ/QRP/P", k10, kCw, "", "EU:G", "0012");  // a dupe of QSO 2, skipped
  DupeResult r = DupeCheck(log, "ZZ9ZZ/QRP/P", k20, kCw, true);
  EXPECT_FALSE(r.dupe);
  EXPECT_TRUE(r.workedBefore);
  EXPECT_EQ(r.nonDupeQsos, 2);
  // Bands 15 and 10 from the log, plus the 20 being checked.
  EXPECT_EQ(r.bandCount, 3);
  EXPECT_EQ(r.lastSerial, 12);  // the last QSO with the station, in log order
  EXPECT_EQ(fieldOf(log.record(3), rec::Dupe), "D");
}

// The order of the rules matters: own country is tested first, so EU008 in EU:G brings 2 and not
// 15, then own island, then other islands, then mainland.
TEST(QsoPoints, OwnCountryOwnIslandIslandMainland) {
  OwnStation islander{"GM1AAA", "EU005", "EU:G"};
  struct Case {
    const char* key;
    const char* iota;
    int points;
  } cases[] = {
      {"EU:G", "", 2},                      // own country, no reference
      {"EU:G", "EU008", 2},                 // own country with a reference
      {"EU:DL", "EU005", 2},                // own island, another country
      {"EU:DL", "EU057", 15},               // island
      {"EU:DL", "", 5},                     // mainland
      {"EU:DL", "     ", 5},  {"", "", 5},  // country unknown
  };
  for (const auto& c : cases)
    EXPECT_EQ(QsoPoints(c.key, c.iota, islander), c.points) << c.key << c.iota;
  // An operator without a reference does not share "no island" with mainland stations.
  EXPECT_EQ(QsoPoints("EU:G", "     ", kOwn), 5);
}

TEST(WorkedStationOf, TakesTheCountryEntryApart) {
  WorkedStation w = WorkedStationOf("Italy   :EU:I   ", "IK1AAA");
  EXPECT_EQ(w.countryName, "Italy");
  EXPECT_EQ(w.continent, "EU");
  EXPECT_EQ(w.countryKey, "EU:I");
  // The entry says EU, yet the IG9 call makes it AF: the call can override the continent of the
  // country entry.
  EXPECT_EQ(WorkedStationOf("Italy:EU:I", "IG9AAA").continent, "AF");
  // Text without the colon-separated parts gives an empty key, which QsoPoints treats as a country
  // unknown.
  EXPECT_EQ(WorkedStationOf("nothing", "K1A").countryKey, "");
}

TEST(Multipliers, OncePerReferenceBandAndMode) {
  ContestLog log;
  EXPECT_TRUE(commit(log, "G1AAA", k20, kCw, "EU005").newMult);
  EXPECT_TRUE(commit(log, "G1AAA", k20, kSsb, "EU005").newMult);
  EXPECT_TRUE(commit(log, "G1AAA", k15, kCw, "EU005").newMult);
  LoggedQso again = commit(log, "G2BBB", k20, kCw, "EU005");
  EXPECT_FALSE(again.newMult);
  EXPECT_EQ(fieldOf(again.record, rec::Mult), " ");

  int eu005 = IotaIndex("EU005").index;
  // Twelve flags, six bands for each mode, at position (mode - 1) * 6 + band - 1 counted from 0.
  // CW on 15 sets position 1, CW on 20 position 2 and SSB on 20 position 8.
  EXPECT_EQ(log.IotaWorked[eu005], "011000001000");
  EXPECT_EQ(log.totals.mults, 3);
  EXPECT_EQ(log.totals.band[k20].mults, 2);
  EXPECT_EQ(log.totals.band[k15].mults, 1);
  EXPECT_EQ(log.ContMults(4, k20, kCw), 1);
  EXPECT_EQ(log.ContMults(4, k20, kSsb), 1);
  EXPECT_EQ(log.ContMults(4, k15, kCw), 1);
  // QSO 4 brought no multiplier but is still listed under its reference.
  EXPECT_EQ(log.IotaQsos(eu005, k20, kCw).numbers(), (std::vector<int>{1, 4}));
  EXPECT_FALSE(NewMult(log, "EU005", k20, kCw));
  EXPECT_TRUE(NewMult(log, "EU005", k10, kCw));
  EXPECT_FALSE(NewMult(log, "", k10, kCw));
  EXPECT_FALSE(NewMult(log, "     ", k10, kCw));
}

TEST(LogQso, DupeKeepsItsPointsInTheRecordButNotInTheTotals) {
  ContestLog log;
  commit(log, "ZZ9ZZ", k20, kCw);  // mainland: 5
  // Gives another reference than the first QSO, so the record gets the 15 points of an island
  // while the totals stay at 5.
  LoggedQso dupe = commit(log, "ZZ9ZZ", k20, kCw, "OC001");
  EXPECT_EQ(dupe.points, 15);
  EXPECT_FALSE(dupe.newMult);  // a dupe never brings a multiplier
  EXPECT_EQ(fieldOf(dupe.record, rec::Dupe), "D");
  EXPECT_EQ(fieldOf(dupe.record, rec::Points), "15");
  EXPECT_EQ(log.totals.qsos, 2);
  EXPECT_EQ(log.totals.dupes, 1);
  EXPECT_EQ(log.totals.points, 5);
  EXPECT_EQ(log.totals.band[k20].qsos, 2);
  EXPECT_EQ(log.totals.band[k20].dupes, 1);
  EXPECT_EQ(log.totals.band[k20].points, 5);
  EXPECT_EQ(log.totals.mults, 0);
  // The dupe is still listed under its island.
  EXPECT_EQ(log.IotaQsos(IotaIndex("OC001").index, k20, kCw).numbers(), std::vector<int>{2});
  // Being listed does not use up the multiplier: the dupe set no worked flag, so a later valid QSO
  // can still claim OC001.
  EXPECT_TRUE(NewMult(log, "OC001", k20, kCw));
}

TEST(LogQso, StoresLinksAndListsEveryQso) {
  ContestLog log;
  commit(log, "ZZ9ZZ", k20, kCw);
  commit(log, "G4ABC", k20, kCw);
  commit(log, "ZZ9ZZ/P", k15, kCw);
  commit(log, "EA8/ZZ9ZZ", k10, kSsb, "AF004");
  ASSERT_EQ(log.count(), 4);
  EXPECT_EQ(log.nextQso, 5);
  EXPECT_EQ(log.lastIota, "AF004");
  EXPECT_EQ(fieldOf(log.record(3), rec::Call), "ZZ9ZZ/P     ");
  EXPECT_EQ(fieldOf(log.record(4), rec::QsoNumber), "0004");

  int b = 0;
  XHASH("ZZ9ZZ", b);
  std::vector<int> chain;
  // The chain starts at the bucket's head and ends at link 0, which works because QSO numbers
  // start at 1.
  for (int q = log.BucketHead[b]; q != 0; q = log.ChainNext[q]) chain.push_back(q);
  // The three forms of ZZ9ZZ share a bucket and are linked in log order. G4ABC, QSO 2, is not in
  // it.
  EXPECT_EQ(chain, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(log.BucketTail[b], 4);
  EXPECT_EQ(log.ChainPrev[4], 3);
  EXPECT_EQ(log.ChainPrev[1], 0);

  int lead = 0, tail = 0;
  LeadPairCode("ZZ9ZZ", lead);
  std::string t = "ZZ9ZZ/P";
  TailPairCode(t, tail);
  // EA8/ZZ9ZZ begins with another pair, so QSO 4 is missing here, while the tail list below finds
  // it because the portable suffix and the prefix do not change the tail pair.
  EXPECT_EQ(log.PfxQsos[lead].numbers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(log.SfxQsos[tail].numbers(), (std::vector<int>{1, 3, 4}));
}

TEST(LogQso, ShowsPointsBelowFifteen) {
  ContestLog log;
  Screen screen;
  QsoEntry e;
  e.call = "K1AB";
  e.band = k20;
  e.countryKey = "EU:DL";  // own country
  LogQso(log, e, kOwn, &screen);
  EXPECT_EQ(screen.text(25, 34, 9), " 2 Points");
  // The same entry with the dupe flag set shows 0, in line with what it adds to the totals.
  e.dupe = true;
  LogQso(log, e, kOwn, &screen);
  EXPECT_EQ(screen.text(25, 34, 9), " 0 Points");
  // Needs a fresh screen, because the message from the calls above would still stand on the first
  // one.
  Screen island;
  e.dupe = false;
  e.call = "G1AAA";
  e.countryKey = "EU:G";
  e.iota = "EU005";
  LogQso(log, e, kOwn, &island);
  EXPECT_EQ(island.text(25, 34, 9), std::string(9, ' '));
}

TEST(LogQso, RefusesBadBandAndTheQsoLimit) {
  ContestLog log;
  QsoEntry e;
  e.call = "K1AB";
  e.band = 6;
  EXPECT_THROW(LogQso(log, e, kOwn), std::invalid_argument);
  e.band = k20;
  // The same call can be repeated because LogQso does not look for dupes itself and goes by
  // e.dupe, which is false here.
  for (int i = 0; i < kQsoLimit; ++i) LogQso(log, e, kOwn);
  EXPECT_EQ(log.count(), kQsoLimit);
  EXPECT_EQ(fieldOf(log.record(kQsoLimit), rec::QsoNumber), "1000");  // last four digits of 11000
  EXPECT_THROW(LogQso(log, e, kOwn), std::length_error);
}

TEST(Score, PointsTimesMultipliersWithAtLeastOne) {
  ContestLog log;
  commit(log, "ZZ9ZZ", k20, kCw);  // 5
  commit(log, "K1AB", k20, kCw);   // 5
  // Without a multiplier the factor is 1, so the score is the 10 points and not 0.
  EXPECT_EQ(Score(log), 10);
  commit(log, "G1AAA", k20, kCw, "EU005");  // 15, mult
  commit(log, "G2BBB", k15, kCw, "EU005");  // 15, mult
  // 5 + 5 + 15 + 15 = 40 points, times 2 because the same reference counts once on each of the two
  // bands.
  EXPECT_EQ(Score(log), 2 * 40);
  log.totals.points = -3;
  EXPECT_EQ(Score(log), 0);
  // Score also writes the corrected 0 back into the log, so calling it can change the totals.
  EXPECT_EQ(log.totals.points, 0);
}

TEST(QsoRecord, BuiltFromTheEntry) {
  QsoEntry e;
  e.call = "ZZ9ZZ/P";
  e.band = 3;
  e.mode = 2;
  e.date = "220726";
  e.time = "140500";
  e.rstSent = "59";
  e.rstRcvd = "57";
  e.serial = "0007";
  e.iota = "EU005";
  // The record starts with mode - 1 and the band, so mode 2 on band 3 gives "13". The call is
  // padded to 12 characters and a two-digit report to 3. Points have two digits, so 150 is stored
  // as 99. D and M mark dupe and multiplier.
  std::string r = BuildQsoRecord(e, 12, 150, true, true);
  EXPECT_EQ(r, "13ZZ9ZZ/P     22072614050059 57 0007EU005  DM 0012  99");
  ASSERT_EQ(r.size(), 54u);
  e.mode = 1;
  e.rstSent = e.rstRcvd = "599";
  e.iota = "";
  // With both flags off and no reference, blanks hold the places, so the number 1234 stays in the
  // same columns. 5 points become "05".
  EXPECT_EQ(BuildQsoRecord(e, 1234, 5, false, false),
            "03ZZ9ZZ/P     2207261405005995990007          1234  05");
}

TEST(QsoRecord, StampFromTheClockOrTheTypedTime) {
  // 25509.7 seconds are 07:05:09: the fraction is cut off, not rounded up to 10.
  QsoStamp live = QsoStampOf(true, Date{3, 9, 2026}, 7 * 3600 + 5 * 60 + 9.7, "", 0, 0);
  EXPECT_EQ(live.date, "030926");
  EXPECT_EQ(live.time, "070509");
  // The typed date loses its dashes, and the seconds are set to 00 because only hour and minute
  // are typed.
  QsoStamp typed = QsoStampOf(false, Date{}, 0, "21-07-26", 23, 4);
  EXPECT_EQ(typed.date, "210726");
  EXPECT_EQ(typed.time, "230400");
}

}  // namespace
}  // namespace qz
