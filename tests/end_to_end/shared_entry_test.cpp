// The entry of two stations that shared their log, written by the real
// post-contest program from the contest file and the other station's mirror.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/contest_file.h"
#include "scoring/log_record.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

std::string record(const std::string& call, const std::string& time, const std::string& iota,
                   int number, int points, bool dupe, bool mult) {
  QsoEntry e;
  e.call = call;
  e.band = 3;
  e.mode = 1;
  e.date = "220726";
  e.time = time;
  e.rstSent = e.rstRcvd = "599";
  e.serial = "0001";
  e.iota = iota;
  return BuildQsoRecord(e, number, points, dupe, mult);
}

// A contest file (or a mirror) of these QSO records.
std::string fileOf(const std::vector<std::string>& qsos) {
  std::string text = formatHeader(ContestHeader{}) + "\r\n";
  const std::vector<std::string> station = {"M0ZZZ", "Team", "", "", "", "", "", "CW", "", "", "M"};
  for (const std::string& line : station)
    text += line + std::string(kRecordLength - line.size(), ' ') + "\r\n";
  for (const std::string& q : qsos) text += q + "\r\n";
  return text;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int qzicheck(const fs::path& dir, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && '" + QZ_QZICHECK_BINARY + "' TEAM " +
                              args + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> qsoLines(const std::string& cbr) {
  std::vector<std::string> out;
  std::istringstream in(cbr);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("QSO:", 0) == 0) out.push_back(line);
  return out;
}

TEST(SharedEntry, TheEntryIsTheUnionInTimeOrderScoredFromScratch) {
  test::TempDir dir;
  // Each station's flags as it knew them when it logged: A never saw that B
  // worked G3BBB and the island EU011 before it.
  dir.write("TEAM.ALL", fileOf({record("G3AAA", "120000", "EU005", 1, 15, false, true),
                                record("G3BBB", "120200", "", 2, 5, false, false),
                                record("DL1CC", "120400", "EU011", 3, 15, false, true)}));
  dir.write("TEAM-B.ALL", fileOf({record("G3BBB", "120100", "", 1, 5, false, false),
                                  record("G4DDD", "120300", "EU011", 2, 15, false, true)}));
  dir.write("QZCONFIG.TXT", "QZ_NODE     =A\r\n");
  ASSERT_EQ(qzicheck(dir.path(), "--write cbr,sum"), 0) << read(dir.path() / "err.txt");

  const std::string cbr = read(dir.path() / "TEAM.CBR");
  EXPECT_NE(cbr.find("CATEGORY-OPERATOR: MULTI-OP"), std::string::npos);
  const std::vector<std::string> lines = qsoLines(cbr);
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> order = {"G3AAA", "G3BBB", "G3BBB", "G4DDD", "DL1CC"};
  const std::vector<std::string> times = {"1200", "1201", "1202", "1203", "1204"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(order[i]), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(" " + times[i] + " "), std::string::npos) << lines[i];
  }
  // 15 + 5 + 15 + 15 points (A's G3BBB is a dupe of B's), EU005 and EU011 once each.
  EXPECT_NE(cbr.find("CLAIMED-SCORE: 100"), std::string::npos) << cbr;
  EXPECT_NE(read(dir.path() / "TEAM.SUM").find("100"), std::string::npos);

  // One station alone: B's log, under its own name; the entry's files stay.
  ASSERT_EQ(qzicheck(dir.path(), "--write cbr --station B"), 0) << read(dir.path() / "err.txt");
  const std::string alone = read(dir.path() / "TEAM-B.CBR");
  EXPECT_EQ(qsoLines(alone).size(), 2u);
  EXPECT_NE(alone.find("CLAIMED-SCORE: 20"), std::string::npos) << alone;
  EXPECT_EQ(qsoLines(read(dir.path() / "TEAM.CBR")).size(), 5u);
}

}  // namespace
}  // namespace qz
