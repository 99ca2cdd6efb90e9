// Loading untrusted contest files, the totals, and batch mode's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "checker/batch_mode.h"
#include "checker/check_log.h"
#include "checker/report_jobs.h"
#include "checker_fixture.h"
#include "core/edit_journal.h"

namespace qz::check::test {
namespace {

TEST(Totals, FixtureCountsFromTheStoredFlags) {
  CheckTotals t = countTotals(fixtureLog());
  EXPECT_EQ(t.qsoCount, 30);
  EXPECT_EQ(t.overall.dupes, 3);
  EXPECT_EQ(t.overall.mults, 20);
  EXPECT_EQ(t.overall.points, 333) << "dupes carry points in the file but add none";
  // Index 2 is 20 m, the band digit 3 of a record less one. The second index is 0 for CW and 1 for
  // SSB.
  EXPECT_EQ(t.byBandMode[2][0].qsos, 9);   // 20 m CW
  EXPECT_EQ(t.byBandMode[2][0].dupes, 1);
  EXPECT_EQ(t.byBandMode[2][1].mults, 3);  // 20 m SSB
  EXPECT_EQ(t.byMode[1].points, 126);
  // One reference counts once in each mode, and the mode is padded to three characters, hence the
  // blank after CW.
  EXPECT_EQ(t.multLists[4], (std::vector<std::string>{"EU115 SSB", "EU115 CW "}));
}

TEST(Load, DamagedFilesAreRefusedWithTheirMessage) {
  std::string good = fixtureBytes("GB0ISL.ALL");
  std::string shortLine = good;
  // QSO 3 starts at (12 + 2) x 56 = 784, after twelve station lines and two QSOs. The search finds
  // its CR LF and the erase takes the character before it, leaving 53 characters with the line end
  // intact.
  shortLine.erase(good.find("\r\n", 12 * 56 + 2 * 56) - 1, 1);  // QSO 3 loses a character
  std::string badBand = good;
  // The second character of a record is its band. Changing it keeps the length at 54, so the
  // refusal comes from the value alone.
  badBand[12 * 56 + 4 * 56 + 1] = '6';  // QSO 5 on band 6
  struct Case {
    std::string bytes;
    LoadError error;
    int position;
    std::string message;
  } cases[] = {
      {shortLine, LoadError::BadLength, 3, " Error loading QSO 3    Length should be 54 "},
      {badBand, LoadError::BadBand, 5, "Invalid Band No. when loading QSOsat\tQSO serial 5 "},
      {good.substr(0, 12 * 56 + 30), LoadError::BadLength, 1, " Error loading QSO 1    Length should be 54 "},
  };
  for (const Case& c : cases) {
    LoadResult r = loadContest(c.bytes);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.qsoPosition, c.position);
    EXPECT_EQ(loadErrorText(r, "X.ALL"), c.message);
  }
}

// The logger was killed in the middle of an edit that rewrites QSOs 1 and 2:
// the journal beside the file finishes it before the file is read, and the
// reports count from the edit's records.
TEST(Load, AnEditCutShortIsFinishedFromItsJournal) {
  qz::test::TempDir dir;
  const std::string good = fixtureBytes("GB0ISL.ALL");
  std::string after = good, halfWay = good;
  const size_t qso1 = 12 * 56, qso2 = 13 * 56;
  after[qso1 + 43] = 'D';  // the dupe flags of the two QSOs change
  // The flag of QSO 2 is flipped from whatever it was, so its record differs from the one in the
  // half-written file and has to come from the journal.
  after[qso2 + 43] = after[qso2 + 43] == 'D' ? ' ' : 'D';
  halfWay[qso1 + 43] = 'D';
  dir.write("GB0ISL.ALL", halfWay);
  EditJournal journal;
  journal.fileLength = static_cast<long long>(good.size());
  journal.records = {{13, after.substr(qso1, 56)}, {14, after.substr(qso2, 56)}};
  dir.write("GB0ISL.JNL", formatJournal(journal));
  LoadResult r = loadContestFile("GB0ISL.ALL");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.log.qsos[0], after.substr(qso1, 54));
  EXPECT_EQ(r.log.qsos[1], after.substr(qso2, 54));
  // Loading repairs the file itself, not just the log in memory, and then removes the journal, so
  // the next load finds nothing left to finish.
  EXPECT_EQ(dir.read("GB0ISL.ALL"), after);
  EXPECT_FALSE(std::filesystem::exists("GB0ISL.JNL"));
}

TEST(Load, StationLinesOnlyAndLineEnds) {
  LoadResult empty = loadContest(fixtureBytes("GB0ISL.ALL").substr(0, 12 * 56));
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(countTotals(empty.log).qsoCount, 0);
  EXPECT_EQ(empty.log.station.call, "GB0ISL");
  EXPECT_EQ(empty.log.station.creator, "V1.00");
  EXPECT_EQ(empty.log.station.contestType, 16);
  // A last line without its end still reads; LF-only ends are refused, as
  // the logger refuses them.
  Qso q;
  std::string crlf = contestBytes({q.record()});
  EXPECT_EQ(loadContest(crlf.substr(0, crlf.size() - 2)).log.qsos.size(), 1u);
  std::string plain;
  for (char c : crlf)
    if (c != '\r') plain += c;
  LoadResult lf = loadContest(plain);
  EXPECT_EQ(lf.error, LoadError::BadLayout);
  EXPECT_EQ(loadErrorText(lf, "X.ALL"), "X.ALL: line 1 ends in LF, not CR LF");
}

TEST(Load, StoreHoldsElevenThousandAndRefusesMore) {
  auto records = manyRecords(11000);
  EXPECT_TRUE(loadContest(contestBytes(records)).ok());
  // Exactly 11000 still load. The extra record copies a good one, so the count is the sole ground
  // for the refusal.
  records.push_back(records.back());
  LoadResult r = loadContest(contestBytes(records));
  EXPECT_EQ(r.error, LoadError::TooMany);
  EXPECT_EQ(loadErrorText(r, ""), "Too many QSOs - the limit is 11000 ");
}

TEST(Load, MultipliersBeyondFourHundredOnABand) {
  std::vector<std::string> records;
  for (int i = 1; i <= 999; ++i) {
    Qso q;
    q.number = i;
    q.mult = 'M';
    // Padding to three digits turns 7 into OC007. The loop must stop at 999, since a fourth digit
    // would make 3 - size() wrap round to a huge count of zeros.
    q.iota = "OC" + std::string(3 - std::to_string(i).size(), '0') + std::to_string(i);
    records.push_back(q.record());
  }
  CheckTotals t = countTotals(logOf(records));
  EXPECT_EQ(t.multLists[2].size(), 999u);
  EXPECT_EQ(t.multLists[2].back(), "OC999 CW ");
}

TEST(Load, WildcardCallsAreOnlyWarnings) {
  Qso a, b;
  b.call = "G3A?C";
  b.number = 2;
  LoadResult r = loadContest(contestBytes({a.record(), b.record()}));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.wildcardCalls, std::vector<int>{2});
}

TEST(Load, RandomAndMangledBytesNeverCrashEitherPath) {
  // The seed is fixed and std::mt19937 gives the same sequence on every platform, so a failing
  // round comes back on the next run.
  std::mt19937 rng(1234);
  std::string good = fixtureBytes("GB0ISL.ALL");
  // The file edges as seeds: end mark, unended or half-ended last line, LF-only.
  std::string lf;
  for (char c : good)
    if (c != '\r') lf += c;
  const std::vector<std::string> seeds = {good, good + "\x1a", good.substr(0, good.size() - 2),
                                          good.substr(0, good.size() - 1), lf};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // One round in three is plain noise of up to 3999 bytes. The others start from a piece of a
    // seed with up to five bytes overwritten, and half of those also get a run of up to 199 X,
    // which shifts the records after it.
    if (round % 3 == 0) {
      bytes.resize(rng() % 4000);
      for (char& c : bytes) c = static_cast<char>(rng() % 256);
    } else {
      const std::string& seed = seeds[rng() % seeds.size()];
      bytes = seed.substr(0, rng() % seed.size());
      for (int k = 0; k < 5; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
      if (round % 3 == 2) bytes.insert(rng() % bytes.size(), std::string(rng() % 200, 'X'));
    }
    LoadResult r = loadContest(bytes);
    if (!r.ok()) continue;
    CheckTotals t = countTotals(r.log);
    EXPECT_EQ(t.qsoCount, static_cast<int>(r.log.qsos.size()));
    // Every report builds from whatever the load accepted.
    qz::test::TempDir dir;
    dir.write("FUZZ.ALL", bytes);
    std::ostringstream out, err;
    int status = runBatch({"FUZZ", "--write", "all"}, out, err);
    // Status 1 is allowed for a file that loads but cannot be reported on; status 2 stands for
    // wrong arguments and would be a failure here.
    EXPECT_TRUE(status == 0 || status == 1) << err.str();
  }
}

TEST(Batch, ProblemsGoToStandardErrorWithAStatus) {
  qz::test::TempDir dir;
  std::string good = fixtureBytes("GB0ISL.ALL");
  // Three bytes less removes the final CR LF and one character, so QSO 30 is 53 long. Without the
  // line end alone the file would still load.
  dir.write("SHORT.ALL", good.substr(0, good.size() - 3));
  dir.write("LONG.ALL", good.substr(0, 13 * 56 - 2) + "XX\r\n");
  // Status 1 means that the contest file failed and 2 that the arguments are wrong. The latter is
  // found without a contest file, as there is no X.ALL here.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errPart;
  } cases[] = {
      {{"NONE", "--write", "log"}, 1, "NONE.ALL cannot be found"},
      {{"SHORT", "--write", "log"}, 1, "Error loading QSO 30    Length should be 54"},
      {{"LONG", "--write", "log"}, 1, "Error loading QSO 1 "},
      {{"X", "--write", "log,zip"}, 2, "unknown report zip"},
      {{"X"}, 2, "--write"},
      {{"--write", "log"}, 2, "contest name"},
      {{"X", "--write", "log", "--print-band", "160"}, 2, "--print-band"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    if (c.args.size() == 1) {
      EXPECT_FALSE(wantsBatch(c.args));
      continue;
    }
    EXPECT_EQ(runBatch(c.args, out, err), c.status) << c.errPart;
    EXPECT_NE(err.str().find(c.errPart), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(std::filesystem::exists("SHORT.LOG"));
}

TEST(Batch, ADamagedFileIsNeverAnEmptyContest) {
  qz::test::TempDir dir;
  const std::string whole = contestBytes({});
  dir.write("EMPTY.ALL", "");
  // A directory with a contest file's name exists but cannot be read as one, and the message must
  // say so rather than treat it as empty.
  std::filesystem::create_directory("DIR.ALL");
  dir.write("JUNK.ALL", "garbage\r\n");
  // Six whole lines and 20 characters of the seventh, 356 bytes in all, which gives the line
  // number and the length in the expected message.
  dir.write("CUT.ALL", whole.substr(0, 6 * 56 + 20));
  dir.write("CUTEND.ALL", whole.substr(0, whole.size() - 2));
  dir.write("WHOLE.ALL", whole);
  struct Case {
    std::string name;
    int status;
    std::string errPart;
  } cases[] = {
      {"EMPTY", 1, "EMPTY.ALL: This is not an QZI contest file"},
      {"DIR", 1, "Cannot read DIR.ALL - Is a directory"},
      {"JUNK", 1, "JUNK.ALL: This is not an QZI contest file"},
      {"CUT", 1, "line 7 is 20 characters, not 54"},
      // Whole but for the final line end, which both programs accept.
      {"CUTEND", 0, "No QSOs logged - Nothing to do"},
      {"WHOLE", 0, "No QSOs logged - Nothing to do"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runBatch({c.name, "--write", "all"}, out, err), c.status) << c.name;
    EXPECT_NE(err.str().find(c.errPart), std::string::npos) << c.name << ": " << err.str();
    EXPECT_EQ(out.str(), "") << c.name;
  }
}

TEST(Batch, HelpAndOptions) {
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("--write LIST"), std::string::npos);

  qz::test::TempDir dir;
  copyFixture(dir);
  std::ostringstream out2, err2;
  // Contest and report names are taken in either case. With --print-band 40 the print report goes
  // to GB0ISL.40 in place of GB0ISL.PRT.
  ASSERT_EQ(runBatch({"gb0isl", "--write", "DUP,prt", "--dupes", "all", "--print-band", "40"}, out2, err2), 0);
  EXPECT_EQ(out2.str(), "wrote GB0ISL.DUP\nwrote GB0ISL.40\n");
  // With --dupes all the heading leaves out the band that a single band's page names, as in "for
  // 10 Metres".
  EXPECT_EQ(dir.read("GB0ISL.DUP").rfind("GB0ISL  Sorted Checklist     * = Dupe    Page 1 \r\n", 0), 0u);
  EXPECT_NE(dir.read("GB0ISL.40").find("40 Metres"), std::string::npos);
}

TEST(Batch, ContestNameCannotLeaveTheDirectory) {
  // Dots, slashes, the hyphen and the blank are dropped and the letters put in upper case, so no
  // path is left in the name.
  EXPECT_EQ(contestBaseName("../etc/-x y"), "ETCXY");
}

TEST(Batch, ContestFileIsFoundWhateverTheCaseOfItsName) {
  qz::test::TempDir dir;
  dir.write("gb0isl.all", fixtureBytes("GB0ISL.ALL"));
  std::ostringstream out, err;
  EXPECT_EQ(runBatch({"GB0ISL", "--write", "log"}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "wrote GB0ISL.LOG\n");
  // Now two files fit the name, and the run stops with status 1 rather than choose one. This step
  // needs a file system that tells case apart; elsewhere the second write would replace the first
  // file.
  dir.write("GB0ISL.ALL", fixtureBytes("GB0ISL.ALL"));
  std::ostringstream out2, err2;
  EXPECT_EQ(runBatch({"gb0isl", "--write", "log"}, out2, err2), 1);
  EXPECT_EQ(err2.str(), "qzicheck: GB0ISL.ALL and gb0isl.all differ only by case\n");
}

}  // namespace
}  // namespace qz::check::test
