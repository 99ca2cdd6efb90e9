#include "scoring/rescore.h"

#include <gtest/gtest.h>

#include <random>

#include "scoring/dupe_engine.h"
#include "support/log_consistency.h"
#include "support/qso_entries.h"

namespace qz {
namespace {

using test::contestLines;
using test::loadedFrom;
using test::sameEngineState;
using test::scoredAsFromScratch;

constexpr int kCw = 1, kSsb = 2;
constexpr int k10 = 1, k15 = 2, k20 = 3, k80 = 5;

// The operator: a German station on EU129.
const OwnStation kOwn{"DL1AAA", "EU129", "EU:DL"};

std::string countryKey(const std::string& call) {
  if (call.starts_with("EA8")) return "AF:EA8";
  if (call.starts_with("DL")) return "EU:DL";
  return "EU:G";
}

const RescoreRules kRules{kOwn, countryKey};

// Commits a QSO as the logging loop does: dupe check, a station worked before
// keeps its reference, the new-multiplier test, the commit bookkeeping.
// keepReference false: the reference as given, as a log corrected afterwards
// in the post-contest editor can hold it.
void commit(ContestLog& log, const std::string& call, int band, int mode, std::string iota = "",
            bool keepReference = true) {
  DupeResult d = DupeCheck(log, call, band, mode, true);
  if (d.workedBefore && keepReference) iota = d.iota;
  QsoEntry e = test::entryOf(call, band, mode);
  e.iota = iota;
  e.countryKey = countryKey(call);
  e.dupe = d.dupe;
  e.newMult = !e.dupe && NewMult(log, iota, band, mode);
  LogQso(log, e, kOwn);
}

std::string flags(const ContestLog& log, int q) {
  return std::string(fieldOf(log.record(q), rec::Dupe)) +
         std::string(fieldOf(log.record(q), rec::Mult));
}
std::string points(const ContestLog& log, int q) {
  return std::string(fieldOf(log.record(q), rec::Points));
}
std::string iotaOf(const ContestLog& log, int q) {
  return std::string(fieldOf(log.record(q), rec::Iota));
}

QsoChange unchanged(const ContestLog& log, int q) {
  const std::string& r = log.record(q);
  return {std::string(fieldOf(r, rec::Call)), std::string(fieldOf(r, rec::Iota)),
          std::string(fieldOf(r, rec::RstSent)), std::string(fieldOf(r, rec::RstRcvd)),
          std::string(fieldOf(r, rec::Serial))};
}

std::vector<int> changeCall(ContestLog& log, int q, const std::string& call) {
  QsoChange c = unchanged(log, q);
  c.call = call;
  return ApplyQsoChange(log, kRules, q, c);
}

std::vector<int> changeIota(ContestLog& log, int q, const std::string& iota) {
  QsoChange c = unchanged(log, q);
  c.iota = iota;
  return ApplyQsoChange(log, kRules, q, c);
}

void expectConsistent(const ContestLog& log) {
  EXPECT_TRUE(sameEngineState(log, loadedFrom(contestLines(log))));
  EXPECT_TRUE(scoredAsFromScratch(log, kOwn, countryKey));
}

TEST(RescoreCall, FirstOfTwoDupesRenamedFreesTheLaterOne) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw, "EU005");
  commit(log, "G1AAA/P", k20, kCw);  // dupe
  ASSERT_EQ(flags(log, 2), "D ");
  ASSERT_EQ(log.totals.points, 15);

  EXPECT_EQ(changeCall(log, 1, "G3CCC"), (std::vector<int>{1, 2}));
  EXPECT_EQ(flags(log, 1), " M");
  EXPECT_EQ(flags(log, 2), "  ");
  EXPECT_EQ(log.totals.dupes, 0);
  EXPECT_EQ(log.totals.band[k20].dupes, 0);
  EXPECT_EQ(log.totals.points, 30);  // the freed QSO scores its points again
  EXPECT_EQ(log.totals.mults, 1);
  expectConsistent(log);
}

TEST(RescoreCall, RenamedOntoAWorkedStationBecomesADupeAndPassesItsMultiplier) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw, "EU005");  // 1 M
  commit(log, "G2BBB", k20, kCw, "EU005");  // 2 (EU005 already held)
  commit(log, "G2BBB", k15, kCw);           // 3 M on 15 m
  commit(log, "G1AAA", k15, kCw);           // 4 (EU005 on 15 m held by 3)

  // QSO 4 was really G2BBB: a dupe of 3.
  EXPECT_EQ(changeCall(log, 4, "G2BBB/P"), (std::vector<int>{4}));
  EXPECT_EQ(flags(log, 4), "D ");
  EXPECT_EQ(log.totals.dupes, 1);
  EXPECT_EQ(log.totals.points, 45);
  expectConsistent(log);

  // The earlier QSO renamed onto a later one's station takes the count from it,
  // and the multiplier on its island list with it.
  ContestLog second;
  commit(second, "ZZ1AA", k20, kCw, "OC001");  // 1 M OC001
  commit(second, "G1AAA", k20, kCw, "EU005");  // 2 M EU005
  commit(second, "G2BBB", k20, kCw, "EU005");  // 3
  changeCall(second, 1, "G1AAA");
  EXPECT_EQ(iotaOf(second, 2), "OC001");  // the station carries the edited QSO's reference
  EXPECT_EQ(flags(second, 1), " M");
  EXPECT_EQ(flags(second, 2), "D ");
  EXPECT_EQ(flags(second, 3), " M");  // EU005 passes to the next QSO that counts
  EXPECT_EQ(second.totals.mults, 2);
  expectConsistent(second);
}

TEST(RescoreIota, OneQsosReferenceChangesEveryQsoOfTheStation) {
  ContestLog log;
  commit(log, "EA8/G1AAA", k20, kCw, "AF004");  // 1 M, an island of another country
  commit(log, "G1AAA", k15, kCw);               // 2 M
  commit(log, "G1AAA/P", k20, kSsb);            // 3 M
  commit(log, "G2BBB", k20, kCw, "EU005");      // 4 M
  commit(log, "G3CCC", k20, kCw, "AF004");      // 5

  std::vector<int> changed = changeIota(log, 2, "EU005");
  EXPECT_EQ(changed, (std::vector<int>{1, 2, 3, 4, 5}));
  for (int q : {1, 2, 3}) EXPECT_EQ(iotaOf(log, q), "EU005") << q;
  EXPECT_EQ(flags(log, 1), " M");  // first on EU005 20 m CW, before QSO 4
  EXPECT_EQ(flags(log, 4), "  ");
  EXPECT_EQ(flags(log, 5), " M");  // AF004 on 20 m CW now held by QSO 5
  EXPECT_EQ(log.totals.mults, 4);
  expectConsistent(log);

  // No reference at all: 5 points each, no multipliers for the station.
  changeIota(log, 3, "");
  for (int q : {1, 2, 3}) {
    EXPECT_EQ(iotaOf(log, q), "     ") << q;
    EXPECT_EQ(points(log, q), "05") << q;
    EXPECT_EQ(flags(log, q), "  ") << q;
  }
  EXPECT_EQ(flags(log, 4), " M");
  expectConsistent(log);

  // The own island scores 2.
  changeIota(log, 1, "EU129");
  EXPECT_EQ(points(log, 2), "02");
  expectConsistent(log);
}

TEST(QsyQso, TheMultiplierHolderMovedPassesOrDropsItsMultiplier) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw, "EU005");  // 1 M
  commit(log, "G2BBB", k20, kCw, "EU005");  // 2
  commit(log, "G3CCC", k15, kCw, "EU005");  // 3 M

  // F1: 20 m to 15 m. QSO 2 takes the 20 m multiplier; on 15 m QSO 1 is
  // earlier than the holder there and takes it from QSO 3.
  EXPECT_EQ(MoveQsoBand(log, kRules, 1, -1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(fieldOf(log.record(1), rec::Band), "2");
  EXPECT_EQ(flags(log, 1), " M");
  EXPECT_EQ(flags(log, 2), " M");
  EXPECT_EQ(flags(log, 3), "  ");
  EXPECT_EQ(log.totals.mults, 2);
  EXPECT_EQ(log.totals.band[k20].qsos, 1);
  EXPECT_EQ(log.totals.band[k15].points, 30);
  expectConsistent(log);

  // The only QSO of its list moved away: that multiplier is gone.
  ContestLog alone;
  commit(alone, "G1AAA", k20, kCw, "EU005");
  commit(alone, "G2BBB", k15, kCw, "EU005");
  MoveQsoBand(alone, kRules, 1, -1);
  EXPECT_EQ(flags(alone, 1), " M");
  EXPECT_EQ(flags(alone, 2), "  ");
  EXPECT_EQ(alone.totals.mults, 1);
  EXPECT_EQ(alone.IotaWorked[static_cast<size_t>(IotaIndex("EU005").index)], "010000000000");
  EXPECT_EQ(alone.ContMults(4, k20, kCw), 0);
  expectConsistent(alone);
}

TEST(QsyQso, MovedOntoABandWhereTheStationWasWorkedItIsADupeThere) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw, "EU005");  // 1 M
  commit(log, "G1AAA", k15, kCw);           // 2 M
  ASSERT_EQ(log.totals.points, 30);

  MoveQsoBand(log, kRules, 2, +1);  // F2: 15 m to 20 m
  EXPECT_EQ(flags(log, 2), "D ");
  EXPECT_EQ(log.totals.dupes, 1);
  EXPECT_EQ(log.totals.band[k20].dupes, 1);
  EXPECT_EQ(log.totals.points, 15);  // taken back from the new band
  EXPECT_EQ(log.totals.band[k15].points, 0);
  EXPECT_EQ(log.totals.mults, 1);
  expectConsistent(log);

  // Moved back, and the earlier QSO moved onto the later one's band instead:
  // the earlier counts, the later becomes the dupe.
  MoveQsoBand(log, kRules, 2, -1);
  MoveQsoBand(log, kRules, 1, -1);
  EXPECT_EQ(flags(log, 1), " M");
  EXPECT_EQ(flags(log, 2), "D ");
  expectConsistent(log);
}

TEST(ApplyQsoChange, ReportsOnlyRewriteOneRecordAndNothingUnchangedNone) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw, "EU005");
  commit(log, "G2BBB", k20, kSsb);
  const ScoreTotals before = log.totals;

  EXPECT_TRUE(ApplyQsoChange(log, kRules, 2, unchanged(log, 2)).empty());
  QsoChange c = unchanged(log, 2);
  c.call = "G2BBB";  // trailing blanks do not count as a change
  c.iota = "";
  EXPECT_TRUE(ApplyQsoChange(log, kRules, 2, c).empty());

  c.rstRcvd = "57";
  c.serial = "0123";
  EXPECT_EQ(ApplyQsoChange(log, kRules, 2, c), (std::vector<int>{2}));
  EXPECT_EQ(fieldOf(log.record(2), rec::RstRcvd), "57 ");
  EXPECT_EQ(fieldOf(log.record(2), rec::Serial), "0123");
  EXPECT_EQ(log.totals.points, before.points);
  EXPECT_EQ(log.totals.mults, before.mults);
  EXPECT_EQ(log.totals.dupes, before.dupes);
  expectConsistent(log);
}

TEST(QsyQso, BandsWrapRound) {
  struct Case {
    int band, direction, after;
  } cases[] = {{k80, +1, k10}, {k10, -1, k80}, {k20, -1, k15}, {k20, +1, 4}, {k15, +1, k20}};
  for (const auto& c : cases)
    EXPECT_EQ(BandAfterMove(c.band, c.direction), c.after) << c.band << " " << c.direction;
}

TEST(RescoreCall, ChainsAndPartialListsFollowTheCallsign) {
  ContestLog log;
  commit(log, "G1AAA", k20, kCw);
  commit(log, "ZZ9ZZ", k20, kCw);
  commit(log, "G1AAA", k15, kCw);
  commit(log, "ZZ9ZZ/P", k15, kCw);
  changeCall(log, 1, "ZZ9ZZ");  // onto a chain, before its head
  changeCall(log, 4, "G1AAA");  // out of the middle of one, into the middle of another
  expectConsistent(log);
  EXPECT_EQ(DupeCheck(log, "ZZ9ZZ", k20, kCw, true).dupeOf, 1);
  EXPECT_EQ(flags(log, 2), "D ");
  EXPECT_EQ(flags(log, 4), "D ");
}

// Seeded random edit sequences over built logs: portable forms of one station,
// dupes across bands and modes, islands shared between stations, the own
// country and the own island; every other log is loaded from a file that
// stores its dupes with 00 points. Both consistency rules hold after every edit.
TEST(RescoreProperty, EveryEditLeavesTheLogAsAFreshLoadAndAsScoredFromScratch) {
  const std::vector<std::string> bases = {"G1AAA", "G2BBB", "ZZ9ZZ", "EA8AA",
                                          "DL2XY", "K1AB",  "VK9XX", "F5ABC"};
  const std::vector<std::string> islands = {"", "EU005", "EU129", "OC001", "AF004", "NA001"};
  auto formOf = [](const std::string& base, int form) {
    switch (form) {
      case 1:
        return base + "/P";
      case 2:
        return "EA8/" + base;
      case 3:
        return base + "/7";
      case 4:
        return base + "/QRP";
      default:
        return base;
    }
  };
  std::vector<int> poolIndexes;  // every reference a record of these logs can hold
  for (const std::string& iota : islands)
    if (IotaIndex(iota).index > 0) poolIndexes.push_back(IotaIndex(iota).index);
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto anyCall = [&] { return formOf(bases[static_cast<size_t>(pick(8))], pick(5)); };
    auto anyIsland = [&] { return islands[static_cast<size_t>(pick(6))]; };
    auto anyBand = [&] { return pick(4) == 0 ? 1 + pick(5) : 2 + pick(2); };

    ContestLog log;
    const int qsos = 20 + pick(30);
    for (int i = 0; i < qsos; ++i)
      commit(log, anyCall(), anyBand(), 1 + pick(2), anyIsland(), pick(4) != 0);
    ASSERT_TRUE(scoredAsFromScratch(log, kOwn, countryKey)) << "seed " << seed;
    std::vector<std::string> lines = contestLines(log);
    const bool dupesWithout = seed % 2 == 0;
    if (dupesWithout) {
      for (size_t i = kFirstQsoLine - 1; i < lines.size(); ++i)
        if (fieldOf(lines[i], rec::Dupe) == "D") setField(lines[i], rec::Points, "00");
      log = loadedFrom(lines);
    }

    for (int step = 0; step < 8; ++step) {
      const int q = 1 + pick(log.count());
      std::vector<int> changed;
      switch (pick(4)) {
        case 0:
          changed = changeCall(log, q, anyCall());
          break;
        case 1:
          changed = changeIota(log, q, anyIsland());
          break;
        case 2:
          changed = MoveQsoBand(log, kRules, q, pick(2) ? 1 : -1);
          break;
        default: {
          QsoChange c = unchanged(log, q);
          c.serial = std::to_string(1000 + pick(9000));
          changed = ApplyQsoChange(log, kRules, q, c);
        }
      }
      // Only the records named as changed are rewritten in the file.
      for (int c : changed) lines[static_cast<size_t>(kFirstQsoLine - 2 + c)] = log.record(c);
      ASSERT_TRUE(sameEngineState(log, loadedFrom(lines), poolIndexes))
          << "seed " << seed << " step " << step;
      ASSERT_TRUE(scoredAsFromScratch(log, kOwn, countryKey, dupesWithout))
          << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace qz
