// Dupe checks across callsign forms that XHASH files under different buckets
// although CallNorm makes them one station.
#include <gtest/gtest.h>

#include "scoring/dupe_engine.h"
#include "toolkit/callsign.h"

namespace qz {
namespace {

constexpr int kCw = 1;
constexpr int k10 = 1, k15 = 2, k20 = 3;

const OwnStation kOwn{"DL1AAA", "", "EU:DL"};

// The dupe check runs before LogQso adds the QSO, otherwise the entry would find itself. LogQso
// takes the flag from the entry.
LoggedQso commit(ContestLog& log, const std::string& call, int band, const std::string& serial) {
  QsoEntry e;
  e.call = call;
  e.band = band;
  e.mode = kCw;
  e.date = "220726";
  e.time = "121500";
  e.rstSent = e.rstRcvd = "599";
  e.serial = serial;
  e.countryKey = "EU:G";
  e.dupe = DupeCheck(log, call, band, kCw, true).dupe;
  return LogQso(log, e, kOwn);
}

int bucketOf(const std::string& call) {
  int b = 0;
  XHASH(call, b);
  return b;
}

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
    // Guards the premise of the test: with both forms in one bucket, a search of that bucket alone
    // would pass too.
    ASSERT_NE(bucketOf(c.logged), bucketOf(c.entered)) << c.logged << " shares a bucket";
    ContestLog log;
    // An unrelated QSO comes first, so the expected number is 2 and a search that merely returns
    // the first QSO fails.
    commit(log, "G4XYZ", k20, "0001");
    commit(log, c.logged, k20, "0002");
    DupeResult r = DupeCheck(log, c.entered, k20, kCw, true);
    EXPECT_TRUE(r.dupe) << c.logged << " then " << c.entered;
    EXPECT_EQ(r.dupeOf, 2) << c.logged << " then " << c.entered;
  }
}

TEST(DupeCheck, WalksTheStationsQsosInLogOrderAcrossBuckets) {
  ContestLog log;
  commit(log, "ZZ9ZZ/QRP/P", k15, "0003");
  commit(log, "ZZ9ZZ", k10, "0009");
  commit(log, "ZZ9ZZ/QRP/P", k10, "0012");  // a dupe of QSO 2, skipped
  DupeResult r = DupeCheck(log, "ZZ9ZZ/QRP/P", k20, kCw, true);
  EXPECT_FALSE(r.dupe);
  EXPECT_TRUE(r.workedBefore);
  // QSOs 1 and 2 count, QSO 3 is a dupe and does not.
  EXPECT_EQ(r.nonDupeQsos, 2);
  // The band being checked is included: 15 and 10 from the log, plus 20.
  EXPECT_EQ(r.bandCount, 3);
  // Although QSO 3 is not counted, its serial is still the latest one. Following one bucket after
  // the other, instead of log order, could end on the 9 of QSO 2.
  EXPECT_EQ(r.lastSerial, 12);  // the last QSO with the station, in log order
  EXPECT_EQ(fieldOf(log.record(3), rec::Dupe), "D");
}

}  // namespace
}  // namespace qz
