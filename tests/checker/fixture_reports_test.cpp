// Every report of the hand-written fixture contest, byte for byte, with some
// lines worked out by hand from the report layouts.
#include <gtest/gtest.h>

#include <sstream>

#include "checker/batch_mode.h"
#include "checker/check_log.h"
#include "checker_fixture.h"

namespace qz::check::test {
namespace {

// The report's lines; the file must end with its last line's CR LF.
std::vector<std::string> endedLines(const std::string& bytes) {
  EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n")) << "the file must end with CR LF";
  return linesOf(bytes);
}

class FixtureReports : public ::testing::Test {
 protected:
  void SetUp() override {
    copyFixture(dir);
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({"GB0ISL", "--write", "log,cbr,dup,mul,prt,sum,adi"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "wrote GB0ISL.LOG\nwrote GB0ISL.CBR\nwrote GB0ISL.DUP\nwrote GB0ISL.MUL\n"
              "wrote GB0ISL.PRT\nwrote GB0ISL.SUM\nwrote GB0ISL.ADI\n");
  }
  qz::test::TempDir dir;
};

TEST_F(FixtureReports, EveryReportMatchesItsExpectedBytes) {
  for (const char* ext : {"LOG", "CBR", "DUP", "MUL", "PRT", "SUM", "ADI"}) {
    std::string name = std::string("GB0ISL.") + ext;
    EXPECT_EQ(dir.read(name), expectedBytes(name)) << name;
  }
}

TEST_F(FixtureReports, EntryFileLinesByHand) {
  auto lines = endedLines(dir.read("GB0ISL.LOG"));
  ASSERT_EQ(lines.size(), 30u);
  for (const auto& l : lines) EXPECT_EQ(l.size(), 110u);
  // QSO 2: 20 m CW multiplier, first operator of the operator file.
  EXPECT_EQ(lines[1].substr(0, 92),
            "260726 1202   14 A1A EA8XYZ          599  002 599  105   1    15 G4ABC  AF004 CW  Multiplier");
  // QSO 15: a dupe shows 0 points and Dupe; the second operator took over at QSO 12.
  EXPECT_EQ(lines[14].substr(0, 82),
            "260726 1510    7 A1A GJ2A            599  015 599  446         0 M0XYZ  EU013 Dupe");
  // QSO 25: SSB with the reports as stored ("59 "), the fourth multiplier of 15 m.
  EXPECT_EQ(lines[24].substr(0, 92),
            "260727 0001   21 J3E IS0XYZ          59   025 58   301   4    15 G4ABC  EU024 SSB Multiplier");
}

TEST_F(FixtureReports, PrintFileLinesByHand) {
  auto lines = endedLines(dir.read("GB0ISL.PRT"));
  EXPECT_EQ(lines[0], "Call : GB0ISL        IOTA Contest  All Bands                 Page 1  of 1       ");
  EXPECT_EQ(lines[3], "  Date     GMT   MHz      Station      Sent     Rcvd           Mults   Pts      ");
  EXPECT_EQ(lines[5], "26-Jul-26  1201   14  CW  DL1ABC       599 001  599 012                  3      ");
  EXPECT_EQ(lines[15], "") << "an empty line after ten QSOs";
  // 333 points (dupes excluded) and 20 multipliers: page footer, then the final footer.
  std::string footer = std::string(64, ' ') + "20     333      ";
  EXPECT_EQ(lines[lines.size() - 3], footer);
  EXPECT_EQ(lines.back(), footer);
}

TEST_F(FixtureReports, SummarySheetByHand) {
  auto lines = endedLines(dir.read("GB0ISL.SUM"));
  // MIX without a factor on line 11: 20 multipliers x 333 points.
  EXPECT_EQ(lines[2], "Callsign:  GB0ISL                     Total Claimed Score      6660");
  EXPECT_EQ(lines[19], "     Valid QSOs SSB     2       2       3       1       2        10");
  EXPECT_EQ(lines[20], "     Valid QSOs CW      1       2       8       4       2        17");
  EXPECT_EQ(lines[23], "     QSO Points        33      48     129      63      60       333");
  EXPECT_EQ(lines[27], "     Total Mults        2       3       7       4       4        20");
  EXPECT_EQ(lines[61], "          Isle of Somewhere");
  EXPECT_EQ(lines.size(), 64u);
}

TEST_F(FixtureReports, DupeSheetAndMultSummaryByHand) {
  auto dup = endedLines(dir.read("GB0ISL.DUP"));
  ASSERT_EQ(dup.size(), 5u * 66u) << "one page for each of the five bands";
  EXPECT_EQ(dup[0], "GB0ISL  Sorted Checklist for  10 Metres    * = Dupe    Page 1 ");
  // 10 m: JA6ZZZ, VK9XX (010 SSB), VK9XX (012 CW), ZL7AA: 2 rows, column 1 holds two.
  EXPECT_EQ(dup[4], " 026 CW  JA6ZZZ        012 CW  VK9XX         011 SSB ZL7AA        ");
  EXPECT_EQ(dup[5], " 010 SSB VK9XX        " + std::string(30, ' '));
  // 20 m page: 13 entries in 5 rows (5, 4 and 4 to a column); DL1ABC twice,
  // the dupe marked with * after the mode.
  EXPECT_EQ(dup[2 * 66 + 4], " 001 CW  DL1ABC        005 SSB G4XYZ         020 SSB*OH0Z         ");
  EXPECT_EQ(dup[2 * 66 + 5].substr(0, 22), " 009 CW *DL1ABC       ");
  EXPECT_EQ(dup[2 * 66 + 8], " 004 SSB EA8XYZ       " + std::string(30, ' '));
  auto mul = endedLines(dir.read("GB0ISL.MUL"));
  EXPECT_EQ(mul[13], "GB0ISL   -   IOTA Multipliers for 20m Metres");
  EXPECT_EQ(mul[15], "AF004 CW   AF004 SSB  EU002 SSB  EU005 SSB  EU015 CW   EU024 CW   NA010 CW   ");
}

TEST_F(FixtureReports, AdifBlockByHand) {
  auto lines = endedLines(dir.read("GB0ISL.ADI"));
  EXPECT_EQ(lines[1], "Exported 30 Records");
  EXPECT_EQ(lines[5], "<Contest_ID:17>RSGB IOTA Contest");
  EXPECT_EQ(lines[7], "<IOTA:6>EU-005");
  // QSO 20: an SSB dupe with a four-digit serial received.
  size_t at = 11 + 19 * 4;
  EXPECT_EQ(lines[at], "<Call:4>OH0Z         <Mode:3>SSB  <Band:3>20M  <RST_Sent:2>59  <RST_Rcvd:2>59  ");
  EXPECT_EQ(lines[at + 1], "<QSO_Date:8>20260726 <Time_On:6>170200 <SRX:4>1301 <STX:3>020  <IOTA:6>EU-002 ");
  EXPECT_EQ(lines[at + 2], "<QSO_Pts:1:N>0  <Dupe:1:C>Y  <EOR>");
}

TEST_F(FixtureReports, CabrilloLineByLine) {
  auto lines = endedLines(dir.read("GB0ISL.CBR"));
  ASSERT_GE(lines.size(), 22u);
  std::vector<std::string> header(lines.begin(), lines.begin() + 20);
  EXPECT_EQ(header, (std::vector<std::string>{
                        "START-OF-LOG: 3.0", "CONTEST: RSGB-IOTA", "CALLSIGN: GB0ISL",
                        "LOCATION: Great Britain", "CATEGORY-OPERATOR: MULTI-OP",
                        "CATEGORY-TRANSMITTER: ONE", "CATEGORY-MODE: MIXED", "CATEGORY-BAND: ALL",
                        "CATEGORY-POWER: HIGH", "CATEGORY-TIME: 24-HOURS",
                        "CATEGORY-ASSISTED: NON-ASSISTED", "CATEGORY-STATION: FIXED",
                        "CLAIMED-SCORE: 6660", "OPERATORS: G4ABC M0XYZ", "NAME: A N Operator",
                        "ADDRESS: 1 Harbour Road", "ADDRESS: Port Ellen", "ADDRESS: Isle of Somewhere",
                        "ADDRESS: AB1 2CD", "CREATED-BY: Zenquill for IOTA QZICHECK V0.1"}));
  EXPECT_EQ(lines.back(), "END-OF-LOG:");
  std::vector<std::string> qsos;
  for (const auto& l : lines)
    if (l.rfind("QSO: ", 0) == 0) qsos.push_back(l);
  ASSERT_EQ(qsos.size(), 30u) << "every QSO in file order, dupes included";
  auto fields = [](const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    return f;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(fields(qsos[0]), (V{"QSO:", "14000", "CW", "2026-07-26", "1201", "GB0ISL", "599", "0001", "EU005",
                                "DL1ABC", "599", "0012", "-"}));
  EXPECT_EQ(fields(qsos[15]), (V{"QSO:", "3500", "PH", "2026-07-26", "1600", "GB0ISL", "59", "0016", "EU005",
                                 "EI7CC", "59", "0010", "EU115"}));
  EXPECT_EQ(fields(qsos[24]), (V{"QSO:", "21000", "PH", "2026-07-27", "0001", "GB0ISL", "59", "0025", "EU005",
                                 "IS0XYZ", "58", "0301", "EU024"}));
  // Columns line up: the call worked starts in the same column on every line.
  size_t callColumn = qsos[0].find("DL1ABC");
  for (const auto& q : qsos) {
    EXPECT_EQ(q[callColumn - 1], ' ') << q;
    EXPECT_NE(q[callColumn], ' ') << q;
  }
  EXPECT_EQ(qsos[27].substr(callColumn, 13), "EA8/DL1ABC/P ");
}

}  // namespace
}  // namespace qz::check::test
