#pragma once
// The two checks every edit of an earlier QSO must pass: the log in memory is
// what a fresh load of the contest file gives, and the stored flags, points
// and totals are what the contest rules give when the whole log is scored
// from scratch in QSO order. Header only: included by the test programs that
// link the scoring library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/contest_file.h"
#include "scoring/dupe_engine.h"
#include "scoring/log_load.h"
#include "support/test_host.h"

namespace qz::test {

// The lines of a contest file holding these records as QSOs 1 on.
inline std::vector<std::string> contestLines(const ContestLog& log) {
  std::vector<std::string> lines{formatHeader(ContestHeader{})};
  for (int i = 0; i < kStationLines; ++i) lines.emplace_back(kRecordLength, ' ');
  for (int q = 1; q <= log.count(); ++q) lines.push_back(log.record(q));
  return lines;
}

inline ContestLog loadedFrom(const std::vector<std::string>& lines) {
  TestHost host;
  ContestLog log;
  LoadResult r = LoadQsos(log, lines, host);
  EXPECT_TRUE(r.ok());
  return log;
}

// Everything the engine keeps, compared with another log (a fresh load).
// islands: the island indexes whose lists are compared, when every reference
// the logs can hold is known (all of them otherwise, which is slower).
inline ::testing::AssertionResult sameEngineState(const ContestLog& a, const ContestLog& b,
                                                  const std::vector<int>& islands = {}) {
  auto differ = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
  if (a.qsos != b.qsos) return differ("records");
  if (a.BucketHead != b.BucketHead || a.BucketTail != b.BucketTail) return differ("bucket ends");
  if (a.ChainNext != b.ChainNext || a.ChainPrev != b.ChainPrev) return differ("chain links");
  for (size_t i = 0; i < a.OtherBuckets.size(); ++i) {
    std::set<int> x(a.OtherBuckets[i].begin(), a.OtherBuckets[i].end());
    std::set<int> y(b.OtherBuckets[i].begin(), b.OtherBuckets[i].end());
    if (x != y) return differ("buckets noted under " + std::to_string(i));
  }
  if (a.IotaWorked != b.IotaWorked) return differ("IotaWorked");
  std::vector<int> all;
  if (islands.empty())
    for (int i = 1; i <= kIslands; ++i) all.push_back(i);
  for (int i : islands.empty() ? all : islands)
    for (int band = 1; band <= kBandSlots; ++band)
      for (int mode = 1; mode <= 2; ++mode)
        if (a.IotaQsos(i, band, mode).bytes() != b.IotaQsos(i, band, mode).bytes())
          return differ("IotaQsos of island " + std::to_string(i));
  for (int c = 1; c <= kContinents; ++c)
    for (int band = 1; band <= kBandSlots; ++band)
      for (int mode = 1; mode <= 2; ++mode)
        if (a.ContMults(c, band, mode) != b.ContMults(c, band, mode))
          return differ("ContMults of continent " + std::to_string(c));
  const ScoreTotals &s = a.totals, &t = b.totals;
  if (s.qsos != t.qsos || s.mults != t.mults || s.dupes != t.dupes || s.points != t.points)
    return differ("totals");
  for (int band = 1; band <= kBandSlots; ++band) {
    const BandTotals &x = s.band[static_cast<size_t>(band)], &y = t.band[static_cast<size_t>(band)];
    if (x.qsos != y.qsos || x.mults != y.mults || x.dupes != y.dupes || x.points != y.points)
      return differ("totals of band " + std::to_string(band));
  }
  for (int i = 0; i <= kPairCodes; ++i)
    if (a.PfxQsos[static_cast<size_t>(i)].bytes() != b.PfxQsos[static_cast<size_t>(i)].bytes() ||
        a.SfxQsos[static_cast<size_t>(i)].bytes() != b.SfxQsos[static_cast<size_t>(i)].bytes())
      return differ("partial-call list " + std::to_string(i));
  if (a.lastIota != b.lastIota) return differ("last reference");
  if (a.nextQso != b.nextQso) return differ("next QSO");
  return ::testing::AssertionSuccess();
}

// The contest rules applied to the whole log in QSO order: the first QSO of a
// station on a band and mode counts and every later one is a dupe; the first
// non-dupe QSO of a reference on a band and mode holds the multiplier; points
// 2 for the own country or island, 15 for an island, 5 otherwise, dupes
// keeping them but scoring none. anyDupePoints: the log was loaded from a
// file that stores dupes with other points (00, as other programs and older
// files do), so a dupe's stored points are not compared; they score none.
inline ::testing::AssertionResult scoredAsFromScratch(
    const ContestLog& log, const OwnStation& own,
    const std::function<std::string(const std::string&)>& countryKeyOf,
    bool anyDupePoints = false) {
  auto fail = [](int q, const std::string& what) {
    return ::testing::AssertionFailure() << "QSO " << q << ": " << what;
  };
  std::set<std::tuple<std::string, char, char>> worked;
  std::set<std::tuple<int, int, int>> mults;
  ScoreTotals t;
  std::vector<std::string> islandWorked(static_cast<size_t>(kIslands) + 1, std::string(12, '0'));
  std::map<std::tuple<int, int, int>, int> contMults;
  for (int q = 1; q <= log.count(); ++q) {
    const std::string& r = log.record(q);
    std::string call(fieldOf(r, rec::Call));
    while (!call.empty() && call.back() == ' ') call.pop_back();
    const int band = r[1] - '0', mode = r[0] == '0' ? 1 : 2;
    const bool dupe = !worked.emplace(CallNorm(call), r[0], r[1]).second;
    const std::string iota(fieldOf(r, rec::Iota));
    const IotaIdx idx = IotaIndex(iota);
    const bool mult = !dupe && idx.index > 0 && mults.emplace(idx.index, band, mode).second;
    const int points = QsoPoints(countryKeyOf(call), iota, own);
    char want[3];
    std::snprintf(want, sizeof want, "%02d", points);
    if (fieldOf(r, rec::Dupe) != (dupe ? "D" : " ")) return fail(q, "dupe flag");
    if (fieldOf(r, rec::Mult) != (mult ? "M" : " ")) return fail(q, "multiplier flag");
    if (fieldOf(r, rec::Points) != want && !(dupe && anyDupePoints)) return fail(q, "points");
    BandTotals& bt = t.band[static_cast<size_t>(band)];
    ++t.qsos;
    ++bt.qsos;
    if (dupe) {
      ++t.dupes;
      ++bt.dupes;
    } else {
      t.points += points;
      bt.points += points;
    }
    if (mult) {
      ++t.mults;
      ++bt.mults;
      islandWorked[static_cast<size_t>(idx.index)]
                  [static_cast<size_t>(workedPosition(band, mode) - 1)] = '1';
      ++contMults[{idx.continent, band, mode}];
    }
  }
  const ScoreTotals& s = log.totals;
  if (s.qsos != t.qsos || s.mults != t.mults || s.dupes != t.dupes || s.points != t.points)
    return ::testing::AssertionFailure() << "totals";
  for (int band = 1; band <= kBandSlots; ++band) {
    const BandTotals &x = s.band[static_cast<size_t>(band)], &y = t.band[static_cast<size_t>(band)];
    if (x.qsos != y.qsos || x.mults != y.mults || x.dupes != y.dupes || x.points != y.points)
      return ::testing::AssertionFailure() << "totals of band " << band;
  }
  if (log.IotaWorked != islandWorked) return ::testing::AssertionFailure() << "IotaWorked";
  for (int c = 1; c <= kContinents; ++c)
    for (int band = 1; band <= kBandSlots; ++band)
      for (int mode = 1; mode <= 2; ++mode) {
        auto it = contMults.find({c, band, mode});
        if (log.ContMults(c, band, mode) != (it == contMults.end() ? 0 : it->second))
          return ::testing::AssertionFailure() << "ContMults of continent " << c;
      }
  return ::testing::AssertionSuccess();
}

}  // namespace qz::test
