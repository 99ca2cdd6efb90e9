// NAME.CBR as a strict Cabrillo 3.0 reader takes it: known tags only, the
// tags the contest needs, line lengths, twelve fields in every QSO: line and
// the QSO: lines in time order; and the categories, the location and the
// serials that go into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "checker/batch_mode.h"
#include "checker/cabrillo.h"
#include "checker/report_text.h"
#include "checker_fixture.h"

namespace qz::check::test {
namespace {

// Splits at runs of blanks, so an empty column leaves no field behind and a blank inside a
// callsign makes two fields of it. Either one changes the count that the twelve-field check goes
// by.
std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// Every way the file breaks the rules, one text each; empty when it keeps them all.
std::vector<std::string> cabrilloFaults(const std::string& bytes) {
  static const std::set<std::string> kTags = {
      "START-OF-LOG", "END-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED", "CATEGORY-BAND",
      "CATEGORY-MODE", "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TIME",
      "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB",
      "CREATED-BY", "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY",
      "ADDRESS-STATE-PROVINCE", "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY", "OPERATORS", "OFFTIME",
      "SOAPBOX", "QSO", "X-QSO"};
  std::vector<std::string> faults;
  std::vector<std::string> lines = linesOf(bytes);
  // An empty file has no first or last line, so emptiness is tested before front() and back().
  // linesOf drops a last piece without CR LF, so an END-OF-LOG: that is not ended counts as
  // missing too.
  if (lines.empty() || lines.front() != "START-OF-LOG: 3.0") faults.push_back("no START-OF-LOG: 3.0 first");
  if (lines.empty() || lines.back() != "END-OF-LOG:") faults.push_back("no END-OF-LOG: last");
  std::map<std::string, int> seen;
  std::string lastWhen;
  int addressLines = 0;
  for (const std::string& l : lines) {
    const size_t colon = l.find(':');
    const std::string tag = l.substr(0, colon);
    if (colon == std::string::npos || (!kTags.count(tag) && tag.rfind("X-", 0) != 0)) {
      faults.push_back("unknown tag: " + l);
      continue;
    }
    ++seen[tag];
    // The limit of 75 covers the whole line with its tag, while the 45 for an address leaves out
    // the 9 characters of "ADDRESS: ", so an address line passes at 9 to 54 characters.
    if (tag == "OPERATORS" && l.size() > 75) faults.push_back("OPERATORS line over 75: " + l);
    if (tag == "ADDRESS" && (l.size() < 9 || l.size() - 9 > 45)) faults.push_back("ADDRESS over 45: " + l);
    if (tag == "ADDRESS") ++addressLines;
    if (tag != "QSO") continue;
    std::vector<std::string> f = fields(l);
    // The count must be right before f[3] and f[4] are read, so a line with another count is
    // reported and passed over, and lastWhen stays as it was.
    if (f.size() != 13) {  // "QSO:" and twelve fields
      faults.push_back("QSO: line without twelve fields: " + l);
      continue;
    }
    // Date and time have a fixed width with the largest unit first, as in "2026-07-26 1201", so
    // comparing the strings compares the times. Equal minutes pass. Each line is held against the
    // one before it, as lastWhen moves on even after a fault.
    const std::string when = f[3] + " " + f[4];
    if (when < lastWhen) faults.push_back("QSO: line out of time order: " + l);
    lastWhen = when;
  }
  if (addressLines > 6) faults.push_back("more than six ADDRESS lines");
  // seen[] gives 0 for a tag that did not come, so one test catches both a missing tag and a
  // repeated one.
  for (const char* required :
       {"CONTEST", "CALLSIGN", "LOCATION", "CATEGORY-OPERATOR", "CATEGORY-MODE", "CATEGORY-POWER",
        "CATEGORY-TIME", "CATEGORY-ASSISTED", "CATEGORY-STATION", "CREATED-BY"})
    if (seen[required] != 1) faults.push_back(std::string("not once: ") + required);
  const bool multi = bytes.find("CATEGORY-OPERATOR: MULTI-OP") != std::string::npos;
  if (multi && seen["CATEGORY-TRANSMITTER"] != 1) faults.push_back("multi-operator without CATEGORY-TRANSMITTER");
  return faults;
}

// The contests the fixtures give: the hand-written GB0ISL, and built ones that
// reach the long lines, the late serials and the callsign with a blank.
std::vector<std::pair<std::string, std::string>> fixtureContests() {
  std::vector<std::pair<std::string, std::string>> contests;
  for (const auto& entry : std::filesystem::directory_iterator(fixtureDir()))
    if (entry.path().extension() == ".ALL")
      contests.emplace_back(entry.path().stem().string(), fixtureBytes(entry.path().filename().string()));

  std::vector<std::string> unordered;
  // The times are out of order while the numbers follow the order of entry: G3AAA is 1 at 12:00,
  // G3BBB is 2 at 11:00 and "G3C C" is 3 at 13:00.
  for (const auto& [time, call] : {std::pair{"120000", "G3AAA"}, {"110000", "G3BBB"}, {"130000", "G3C C"}}) {
    Qso q;
    q.time = time;
    q.call = call;
    q.number = static_cast<int>(unordered.size()) + 1;
    unordered.push_back(q.record());
  }
  // Each line is 54 characters and CR LF, so 4 x 56 = 224 is the start of the fifth line.
  // Replacing exactly 54 characters keeps its line end and leaves the lines after it in place.
  std::string multi = contestBytes(unordered, "GB9ZZ", "CW", "", "M");
  // A long address line, as the station form lets it be typed (54 characters).
  multi.replace(4 * 56, 54, padRight("The Old Lighthouse Keeper's Cottage, Far End, Pier", 54));
  contests.emplace_back("MULTI", multi);
  contests.emplace_back("LATE", contestBytes(manyRecords(10005), "GB0LT", "MIX"));
  return contests;
}

TEST(Cabrillo, EveryFixtureContestGivesAFileAStrictReaderTakes) {
  for (const auto& name : {"GB0ISL.CBR"})
    EXPECT_EQ(cabrilloFaults(expectedBytes(name)), std::vector<std::string>{}) << name;
  for (const auto& [name, bytes] : fixtureContests()) {
    qz::test::TempDir dir;
    dir.write(name + ".ALL", bytes);
    // Twenty operators: more than one OPERATORS: line holds.
    std::string opr;
    // The calls G0OPS to G19OPS with a blank between them make 10 x 5 + 10 x 6 + 19 = 129
    // characters. A line of 75 has room for 64 after "OPERATORS: ", so they need three lines.
    for (int i = 0; i < 20; ++i) opr += "G" + std::to_string(i) + "OPS " + std::to_string(i + 1) + "\r\n";
    dir.write(name + ".OPR", opr);
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({name, "--write", "cbr"}, out, err), 0) << name << err.str();
    EXPECT_EQ(cabrilloFaults(dir.read(name + ".CBR")), std::vector<std::string>{}) << name;
  }
}

TEST(Cabrillo, LongLinesWrapAndQsosComeInTimeOrder) {
  qz::test::TempDir dir;
  for (const auto& [name, bytes] : fixtureContests()) dir.write(name + ".ALL", bytes);
  std::string opr;
  for (int i = 0; i < 20; ++i) opr += "G" + std::to_string(i) + "OPS " + std::to_string(i + 1) + "\r\n";
  dir.write("MULTI.OPR", opr);
  std::ostringstream out, err;
  ASSERT_EQ(runBatch({"MULTI", "--write", "cbr"}, out, err), 0) << err.str();
  std::vector<std::string> lines = linesOf(dir.read("MULTI.CBR"));
  std::string operators;
  std::vector<std::string> address, qsos;
  for (const std::string& l : lines) {
    if (l.rfind("OPERATORS: ", 0) == 0) operators += (operators.empty() ? "" : " ") + l.substr(11);
    if (l.rfind("ADDRESS: ", 0) == 0) address.push_back(l.substr(9));
    if (l.rfind("QSO: ", 0) == 0) qsos.push_back(l);
  }
  // Every operator once, over several lines.
  EXPECT_EQ(fields(operators).size(), 20u);
  EXPECT_EQ(fields(operators).back(), "G19OPS");
  ASSERT_GE(address.size(), 3u);
  EXPECT_EQ(address[0], "Addr 1");
  // This piece is exactly 45 characters, the most an ADDRESS line may hold. Adding " Pier" would
  // make 50, so the word moves whole to the next line.
  EXPECT_EQ(address[1], "The Old Lighthouse Keeper's Cottage, Far End,");
  EXPECT_EQ(address[2], "Pier");
  ASSERT_EQ(qsos.size(), 3u);
  // Counting "QSO:" as field 0, field 7 is the serial sent and field 9 the call worked. G3BBB was
  // second in the contest file, so its 0002 on the first line shows that sorting does not
  // renumber.
  EXPECT_EQ(fields(qsos[0])[9], "G3BBB");  // 11:00 before 12:00 before 13:00
  EXPECT_EQ(fields(qsos[1])[9], "G3AAA");
  EXPECT_EQ(fields(qsos[2])[9], "G3CC");  // the blank typed into the call is not written
  EXPECT_EQ(fields(qsos[0])[7], "0002");  // each keeps the serial it was sent with
  EXPECT_NE(dir.read("MULTI.ALL").find("G3C C"), std::string::npos) << "the contest file keeps its order";
}

TEST(Cabrillo, SerialSentFromTenThousandOnIsTheWholeNumber) {
  qz::test::TempDir dir;
  dir.write("LATE.ALL", contestBytes(manyRecords(10005), "GB0LT", "MIX"));
  std::ostringstream out, err;
  ASSERT_EQ(runBatch({"LATE", "--write", "cbr"}, out, err), 0) << err.str();
  std::map<std::string, std::string> sentTo;  // call worked -> serial sent
  for (const std::string& l : linesOf(dir.read("LATE.CBR")))
    if (l.rfind("QSO: ", 0) == 0) sentTo[fields(l)[9]] = fields(l)[7];
  // 9999 and 10000 lie either side of the step from four digits to five; keeping just the last
  // four would turn 10005 into 0005. A call that is not found gives an empty string and fails the
  // comparison.
  EXPECT_EQ(sentTo["K9999AB"], "9999");
  EXPECT_EQ(sentTo["K10000AB"], "10000");
  EXPECT_EQ(sentTo["K10005AB"], "10005");
  EXPECT_EQ(sentTo["K7AB"], "0007");
}

TEST(Cabrillo, CategoriesComeFromQzcheckTxtAndTheLocationFromIotaRef) {
  struct Case {
    const char* settings;
    const char* ownIota;
    std::vector<std::string> expected;
  };
  // The first case shows the defaults, the second takes values in either case and the short form
  // 12. In the third, unknown values fall back to the defaults without failing the run, and a
  // blank island reference gives DX.
  const Case cases[] = {
      {"", "EU005",
       {"LOCATION: Great Britain", "CATEGORY-POWER: HIGH", "CATEGORY-TIME: 24-HOURS",
        "CATEGORY-ASSISTED: NON-ASSISTED", "CATEGORY-STATION: FIXED"}},
      {"QZ_POWER = qrp\r\nQZ_TIME = 12\r\nQZ_ASSISTED = Assisted\r\nQZ_STATION = EXPEDITION\r\n", "AF004",
       {"LOCATION: Canary Islands", "CATEGORY-POWER: QRP", "CATEGORY-TIME: 12-HOURS",
        "CATEGORY-ASSISTED: ASSISTED", "CATEGORY-STATION: EXPEDITION"}},
      {"QZ_POWER = MEGA\r\nQZ_TIME = 6-HOURS\r\n", "", {"LOCATION: DX", "CATEGORY-POWER: HIGH", "CATEGORY-TIME: 24-HOURS"}},
  };
  for (const Case& c : cases) {
    qz::test::TempDir dir;
    std::string bytes = contestBytes({Qso{}.record()}, "G4ABC", "cw");  // line 9 in lower case
    bytes.replace(9 * 56, 5, padRight(c.ownIota, 5));
    dir.write("CATS.ALL", bytes);
    dir.write("QZCHECK.TXT", c.settings);
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({"CATS", "--write", "cbr"}, out, err), 0) << err.str();
    const std::string cbr = dir.read("CATS.CBR");
    for (const std::string& want : c.expected)
      EXPECT_NE(cbr.find(want + "\r\n"), std::string::npos) << want << "\n" << cbr;
    EXPECT_EQ(cbr.find("CATEGORY-TRANSMITTER"), std::string::npos) << "a single operator has none";
    EXPECT_EQ(cbr.find("DXPEDITION"), std::string::npos);
    EXPECT_NE(cbr.find("CATEGORY-MODE: CW\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace qz::check::test

namespace qz::check::test {
namespace {

// The logger notes beside the contest file that it took cluster spots; a
// non-assisted category is then warned of before the Cabrillo file is written.
TEST(Cabrillo, SpotsTakenWarnAgainstANonAssistedCategory) {
  const struct {
    bool spotsNoted;
    const char* settings;
    bool warned;
  } cases[] = {
      {true, "", true},  // NON-ASSISTED by default
      {true, "QZ_ASSISTED = ASSISTED\r\n", false},
      {false, "", false},
  };
  for (const auto& c : cases) {
    qz::test::TempDir dir;
    dir.write("SPOTS.ALL", contestBytes({Qso{}.record()}, "G4ABC", "CW"));
    if (c.spotsNoted) dir.write("SPOTS.SPT", "Spots taken from dxc.example.org:7300 on 25-07-2026 at 12:00\r\n");
    dir.write("QZCHECK.TXT", c.settings);
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({"SPOTS", "--write", "cbr"}, out, err), 0) << err.str();
    // Comparing two truth values checks the silent cases as well as the warned one. The run ends
    // with status 0 in each case, so the warning does not hold the file back.
    EXPECT_EQ(err.str().find("QZ_ASSISTED") != std::string::npos, c.warned) << err.str();
    EXPECT_EQ(out.str(), "wrote SPOTS.CBR\n");
  }
}

}  // namespace
}  // namespace qz::check::test
