#pragma once
// Shared pieces of the post-contest tests: the hand-written fixture contest
// GB0ISL and a builder for synthetic records.
#include <filesystem>
#include <string>
#include <vector>

#include "checker/check_log.h"
#include "support/test_host.h"

namespace qz::check::test {

inline std::filesystem::path fixtureDir() {
  return std::filesystem::path(QZ_SOURCE_DIR) / "tests" / "checker_fixtures";
}

inline std::string fixtureBytes(const std::string& name) {
  return readFileBytes((fixtureDir() / name).string()).value_or("");
}

inline std::string expectedBytes(const std::string& name) { return fixtureBytes("expected/" + name); }

// Copies GB0ISL.ALL and GB0ISL.OPR into the directory.
inline void copyFixture(const qz::test::TempDir& dir) {
  dir.write("GB0ISL.ALL", fixtureBytes("GB0ISL.ALL"));
  dir.write("GB0ISL.OPR", fixtureBytes("GB0ISL.OPR"));
}

// The lines of a report's bytes, each ended by CR LF (a last unended piece is left out).
std::vector<std::string> linesOf(const std::string& bytes);

inline CheckLog fixtureLog() { return loadContest(fixtureBytes("GB0ISL.ALL")).log; }

struct Qso {
  char mode = '0';
  char band = '3';
  std::string call = "G3AAA";
  std::string date = "150797";
  std::string time = "123456";
  std::string rstSent = "599", rstRcvd = "599";
  std::string serial = "0001";
  std::string iota = "     ";
  char dupe = ' ', mult = ' ';
  int number = 1;
  std::string points = "15";

  std::string record() const;
};

// A contest file's bytes: header, station lines (call, mode category, line 11,
// single/multi) and the records.
std::string contestBytes(const std::vector<std::string>& records, const std::string& call = "GB0ISL",
                         const std::string& category = "MIX", const std::string& line11 = "",
                         const std::string& singleMulti = "S");

// n records numbered 1 to n, cycling through the bands.
std::vector<std::string> manyRecords(int n);

inline CheckLog logOf(const std::vector<std::string>& records, const std::string& category = "MIX",
                      const std::string& line11 = "") {
  return loadContest(contestBytes(records, "GB0ISL", category, line11)).log;
}

}  // namespace qz::check::test
