/*
 * Checks that loading stored QSO records gives the same ContestLog as committing those QSOs one by
 * one. The helpers commit entries to a log, copy its records, put a header and blank station lines
 * in front and hand the lines to the loader; expectSameLog then compares both logs, indexes and
 * totals included. The other tests feed hand-made, misnumbered, spoiled, surplus or random input
 * and look at the LoadResult, the log and the TestHost screen. Each load starts from a fresh
 * ContestLog, so what is counted comes from that load alone.
 */
#include "scoring/log_load.h"

#include <gtest/gtest.h>

#include <random>

#include "core/contest_file.h"
#include "scoring/dupe_engine.h"
#include "support/qso_entries.h"
#include "support/test_host.h"
#include "toolkit/callsign.h"

namespace qz {
namespace {

using test::TempDir;
using test::TestHost;

const OwnStation kOwn{"DL1AAA", "", "EU:DL"};

// QSO n of the load is records[n - 1]: the loader counts QSOs by their position after the header
// and the kStationLines blank lines.
std::vector<std::string> fileLines(const std::vector<std::string>& records) {
  std::vector<std::string> lines{formatHeader(ContestHeader{})};
  for (int i = 0; i < kStationLines; ++i) lines.emplace_back(kRecordLength, ' ');
  lines.insert(lines.end(), records.begin(), records.end());
  return lines;
}

void commit(ContestLog& log, const std::string& call, int band, int mode, const std::string& iota) {
  QsoEntry e = test::entryOf(call, band, mode);
  e.time = "101500";
  e.iota = iota;
  test::commitAsLogged(log, e, kOwn);
}

std::string record(const std::string& call, int number, const std::string& iota) {
  QsoEntry e;
  e.call = call;
  e.band = 3;
  e.iota = iota;
  return BuildQsoRecord(e, number, 5, false, false);
}

// A log built by commits: dupes, multipliers on two bands and both modes,
// QSOs without a reference.
ContestLog committedLog() {
  ContestLog log;
  commit(log, "G1AAA", 3, 1, "EU005");
  commit(log, "G1AAA/P", 3, 1, "EU005");  // dupe
  commit(log, "ZZ9ZZ", 3, 1, "");
  commit(log, "G2BBB", 3, 2, "EU005");
  commit(log, "VK9XX", 2, 1, "OC001");
  commit(log, "EA8/ZZ9ZZ", 2, 1, "AF004");
  // Five blanks count as no reference, just like the empty string above: 5 points and no
  // multiplier.
  commit(log, "K1AB", 5, 2, "     ");
  commit(log, "G1AAA", 2, 1, "EU005");
  return log;
}

// Equal totals could hide a wrongly linked index, so the buckets, the chains in both directions
// and the island, prefix and suffix lists are compared as well.
void expectSameLog(const ContestLog& a, const ContestLog& b) {
  EXPECT_EQ(a.qsos, b.qsos);
  EXPECT_EQ(a.BucketHead, b.BucketHead);
  EXPECT_EQ(a.BucketTail, b.BucketTail);
  EXPECT_EQ(a.ChainNext, b.ChainNext);
  EXPECT_EQ(a.ChainPrev, b.ChainPrev);
  EXPECT_EQ(a.IotaWorked, b.IotaWorked);
  EXPECT_EQ(a.totals.qsos, b.totals.qsos);
  EXPECT_EQ(a.totals.mults, b.totals.mults);
  EXPECT_EQ(a.totals.dupes, b.totals.dupes);
  EXPECT_EQ(a.totals.points, b.totals.points);
  for (int band = 1; band <= kBandSlots; ++band) {
    EXPECT_EQ(a.totals.band[band].qsos, b.totals.band[band].qsos) << band;
    EXPECT_EQ(a.totals.band[band].mults, b.totals.band[band].mults) << band;
    EXPECT_EQ(a.totals.band[band].dupes, b.totals.band[band].dupes) << band;
    EXPECT_EQ(a.totals.band[band].points, b.totals.band[band].points) << band;
    for (int mode = 1; mode <= 2; ++mode) {
      for (int c = 1; c <= kContinents; ++c)
        EXPECT_EQ(a.ContMults(c, band, mode), b.ContMults(c, band, mode));
      for (const char* ref : {"EU005", "OC001", "AF004"}) {
        int i = IotaIndex(ref).index;
        EXPECT_EQ(a.IotaQsos(i, band, mode).bytes(), b.IotaQsos(i, band, mode).bytes()) << ref;
      }
    }
  }
  for (int code = 0; code <= kPairCodes; ++code) {
    EXPECT_EQ(a.PfxQsos[code].bytes(), b.PfxQsos[code].bytes()) << code;
    EXPECT_EQ(a.SfxQsos[code].bytes(), b.SfxQsos[code].bytes()) << code;
  }
  EXPECT_EQ(a.nextQso, b.nextQso);
  EXPECT_EQ(a.lastIota, b.lastIota);
}

TEST(LogLoad, RebuildsWhatTheCommitsBuilt) {
  ContestLog committed = committedLog();
  TestHost host;
  ContestLog loaded;
  // QSOs start at element 1 of qsos, so element 0 is skipped and records[0] is QSO 1.
  std::vector<std::string> records(committed.qsos.begin() + 1, committed.qsos.end());
  LoadResult r = LoadQsos(loaded, fileLines(records), host);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.outOfSequence);
  expectSameLog(loaded, committed);

  // The totals themselves, so a fault shared by commit and load shows too.
  EXPECT_EQ(loaded.totals.qsos, 8);
  EXPECT_EQ(loaded.totals.dupes, 1);
  EXPECT_EQ(loaded.totals.mults, 5);  // EU005 20 CW, 20 SSB, 15 CW; OC001, AF004 15 CW
  // Seven terms for eight QSOs, since the dupe G1AAA/P scores nothing: 85 in all. Band 3 holds
  // QSOs 1 to 4 and gets 15 + 0 + 5 + 15 = 35.
  EXPECT_EQ(loaded.totals.points, 15 + 5 + 15 + 15 + 15 + 5 + 15);
  EXPECT_EQ(loaded.totals.band[3].qsos, 4);
  EXPECT_EQ(loaded.totals.band[3].points, 35);
  EXPECT_EQ(loaded.totals.band[5].points, 5);
  EXPECT_EQ(Score(loaded), 5 * 85);
  EXPECT_EQ(loaded.nextQso, 9);
  EXPECT_EQ(loaded.lastIota, "EU005");
  // The dupe stays in the island's list, hence the 2 next to the 1.
  EXPECT_EQ(loaded.IotaQsos(IotaIndex("EU005").index, 3, 1).numbers(), (std::vector<int>{1, 2}));
  // The rebuilt indexes must also work for a lookup: ZZ9ZZ was logged without a designator and is
  // still found for ZZ9ZZ/P.
  EXPECT_TRUE(DupeCheck(loaded, "ZZ9ZZ/P", 3, 1, true).dupe);
  // The text fills 25 of the 33 columns. Eight QSOs do not reach the first progress step at 20, so
  // the place of the number stays blank.
  EXPECT_EQ(host.screen().text(11, 22, 33), "Please wait - loading QSO        ");
}

TEST(LogLoad, TakesStoredFlagsAndPointsAsTheyAre) {
  // Hand-made records: an "M" on a QSO without an island, an "X" in the dupe
  // column, points that the rules would not give.
  std::vector<std::string> records{record("K1AB", 1, ""), record("G1AAA", 2, "EU005")};
  setField(records[0], rec::Dupe, "X");
  setField(records[0], rec::Mult, "M");
  setField(records[0], rec::Points, "07");
  setField(records[1], rec::Mult, "M");
  setField(records[1], rec::Points, "12");
  TestHost host;
  ContestLog log;
  ASSERT_TRUE(LoadQsos(log, fileLines(records), host).ok());
  // The 12 points are those of the second record alone: the 07 of the dupe is left out, while its
  // M still counts as a multiplier.
  EXPECT_EQ(log.totals.dupes, 1);
  EXPECT_EQ(log.totals.mults, 2);
  EXPECT_EQ(log.totals.points, 12);
  EXPECT_EQ(log.totals.band[3].mults, 2);
  // The third position stands for band 3 in mode 1. The M without an island has no continent to go
  // to, so ContMults gives 1 although the band total is 2.
  EXPECT_EQ(log.IotaWorked[IotaIndex("EU005").index], "001000000000");
  EXPECT_EQ(log.ContMults(4, 3, 1), 1);
}

TEST(LogLoad, ProgressEveryTwentyLinesAndOneOutOfSequenceWarning) {
  ContestLog committed;
  for (int i = 0; i < 45; ++i) commit(committed, "K" + std::to_string(i) + "AB", 3, 1, "");
  std::vector<std::string> records(committed.qsos.begin() + 1, committed.qsos.end());
  // QSO 10 and QSO 31 get wrong numbers. Two breaks, yet one pause is expected below, and all 45
  // QSOs are kept.
  setField(records[9], rec::QsoNumber, "0099");
  setField(records[30], rec::QsoNumber, "0001");
  TestHost host;
  ContestLog log;
  LoadResult r = LoadQsos(log, fileLines(records), host);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.outOfSequence);
  EXPECT_EQ(log.count(), 45);
  EXPECT_EQ(host.pauses, std::vector<double>{2});
  Screen& s = host.screen();
  // Column 47 follows the 25 characters of the wait text that starts at column 22. With 45 QSOs
  // the number is written at 20 and at 40, so 40 is what remains.
  EXPECT_EQ(s.text(11, 47, 4), " 40 ");
  EXPECT_EQ(s.text(20, 1, 78),
            " This file has been edited by another program - some QSOs are out of sequence.");
  // The second sentence follows directly and runs on into row 23.
  EXPECT_EQ(s.text(22, 1, 80),
            " You may continue to log additional QSOs, but do not try to edit earlier QSOs. I");
  EXPECT_EQ(s.text(23, 1, 42), "f you do, you could corrupt your log file.");
}

TEST(LogLoad, FailuresStopWithTheirMessage) {
  ContestLog committed = committedLog();
  std::vector<std::string> good(committed.qsos.begin() + 1, committed.qsos.end());
  struct Case {
    const char* name;
    int line;  // QSO position spoiled
    std::function<void(std::string&)> spoil;
    LoadStatus status;
    std::string message;
  } cases[] = {
      {"short line", 3, [](std::string& r) { r.pop_back(); }, LoadStatus::BadLength,
       " Error loading QSO 3    Length is 53 - it should be 54 "},
      {"empty line", 1, [](std::string& r) { r.clear(); }, LoadStatus::BadLength,
       " Error loading QSO 1    Length is 0 - it should be 54 "},
      {"band 6", 2, [](std::string& r) { r[1] = '6'; }, LoadStatus::BadBand,
       "Invalid Band No. when loading QSO 2 "},
      {"band blank", 5, [](std::string& r) { r[1] = ' '; }, LoadStatus::BadBand,
       "Invalid Band No. when loading QSO 5 "},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case; otherwise the emptied QSO 1 of the second case would stop the
    // load before the later ones.
    auto records = good;
    c.spoil(records[static_cast<size_t>(c.line - 1)]);
    TestHost host;
    int beeps = 0;
    LoadDisplay display;
    display.errorBeep = [&] { ++beeps; };
    ContestLog log;
    LoadResult r = LoadQsos(log, fileLines(records), host, display);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(beeps, 1) << c.name;
    EXPECT_EQ(host.screen().text(25, 2, static_cast<int>(c.message.size())), c.message) << c.name;
  }
}

TEST(LogLoad, RefusesMoreQsosThanTheLimit) {
  // All copies have number 1 and the same call, so the second load also shows that wrong numbers
  // and repeated calls do not make a load fail.
  std::vector<std::string> records(kQsoLimit + 1, record("K1AB", 1, ""));
  TestHost host;
  ContestLog log;
  LoadResult r = LoadQsos(log, fileLines(records), host);
  EXPECT_EQ(r.status, LoadStatus::TooManyQsos);
  EXPECT_EQ(r.line, kQsoLimit + 1);
  records.pop_back();
  ContestLog full;
  EXPECT_TRUE(LoadQsos(full, fileLines(records), host).ok());
  EXPECT_EQ(full.count(), kQsoLimit);
}

TEST(LogLoad, ReadsTheContestFile) {
  TempDir dir;
  ContestLog committed = committedLog();
  std::string bytes;
  // The loader has to take off both CR and LF; with the CR left on, a record would measure 55
  // instead of 54.
  for (const auto& line : fileLines({committed.qsos.begin() + 1, committed.qsos.end()}))
    bytes += line + "\r\n";
  dir.write("TEST.ALL", bytes);
  TestHost host;
  ContestLog log;
  ASSERT_TRUE(LoadContestFile(log, "TEST.ALL", host).ok());
  expectSameLog(log, committed);
  ContestLog none;
  EXPECT_EQ(LoadContestFile(none, "MISSING.ALL", host).status, LoadStatus::CannotRead);
}

TEST(LogLoad, RandomAndTruncatedBytesNeverBreakIt) {
  ContestLog committed = committedLog();
  std::string good;
  for (const auto& line : fileLines({committed.qsos.begin() + 1, committed.qsos.end()}))
    good += line + "\r\n";
  std::mt19937 rng(99);
  TempDir dir;
  // The file edges as seeds: end mark, unended or half-ended last line, LF-only.
  std::string lf;
  for (char c : good)
    if (c != '\r') lf += c;
  const std::vector<std::string> seeds = {good, good + "\x1a", good.substr(0, good.size() - 2),
                                          good.substr(0, good.size() - 1), lf};
  for (int round = 0; round < 300; ++round) {
    const std::string& seed = seeds[static_cast<size_t>(round) % seeds.size()];
    // The length may be 0, and then the flip loop must not run, since bytes.size() - 1 would wrap
    // around.
    std::string bytes = seed.substr(0, std::uniform_int_distribution<size_t>(0, seed.size())(rng));
    int flips = std::uniform_int_distribution<int>(0, 20)(rng);
    for (int f = 0; f < flips && !bytes.empty(); ++f)
      bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng)] =
          static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    if (round % 10 == 0) {  // wholly random lines of the right length
      // Keeps twelve lines of 54 characters plus CR LF, so that the random lines after them are
      // read as QSOs. This relies on the header and station lines numbering twelve.
      bytes = good.substr(0, 12 * 56);
      for (int l = 0; l < 20; ++l) {
        std::string line(54, ' ');
        for (char& ch : line)
          ch = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        // A line feed inside would split the line, and the length check would stop the load before
        // the random fields were read. Other control bytes may stay.
        for (char& ch : line)
          if (ch == '\n') ch = 'x';
        bytes += line + "\r\n";
      }
    }
    dir.write("RANDOM.ALL", bytes);
    TestHost host;
    ContestLog log;
    LoadResult r = LoadContestFile(log, "RANDOM.ALL", host);
    // A refused load is an acceptable result here. After an accepted one the counts must agree,
    // and each stored call, whatever its bytes, goes through DupeCheck to exercise the rebuilt
    // indexes.
    if (r.ok()) {
      EXPECT_EQ(log.totals.qsos, log.count());
      for (int q = 1; q <= log.count(); ++q) {
        std::string call(fieldOf(log.record(q), rec::Call));
        DupeCheck(log, call, 3, 1, false, &host.screen());
      }
    }
  }
}

}  // namespace
}  // namespace qz
