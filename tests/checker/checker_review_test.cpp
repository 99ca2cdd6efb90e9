// Faults found on a second reading of the post-contest program.
#include <gtest/gtest.h>

#include "checker/check_program.h"
#include "checker/report_text.h"
#include "checker_fixture.h"

namespace qz::check::test {
namespace {

using qz::test::TempDir;
using qz::test::TestHost;

// The editor writes record n at byte (n - 1) x 56. A file whose lines are not
// all 54 characters and CR LF (LF ends, station lines with their trailing
// blanks cut) would be overwritten in the wrong place: such a file is refused
// when it is loaded and left alone.
TEST(RecordEditorReview, FileNotInFiftySixByteRecordsIsNeverWritten) {
  std::string fixture = fixtureBytes("GB0ISL.ALL");
  std::string lfOnly;
  for (char c : fixture)
    if (c != '\r') lfOnly += c;
  std::string trimmedStation;
  std::vector<std::string> lines = splitLines(fixture);
  for (size_t i = 0; i < lines.size(); ++i)
    trimmedStation += (i >= 1 && i <= 11 ? trimRight(lines[i]) : lines[i]) + "\r\n";
  ASSERT_NE(trimmedStation.size(), fixture.size());
  for (const std::string& bytes : {lfOnly, trimmedStation}) {
    TempDir dir;
    dir.write("GB0ISL.ALL", bytes);
    TestHost host;
    host.type("1\r");
    host.pressExtended(scan::End);
    for (int i = 0; i < 9; ++i) host.pressExtended(scan::Left);  // column 45
    host.type("M").pressExtended(scan::Down);
    host.press(Key::character(chr::Esc)).type("9\r");
    ASSERT_EQ(runQzicheck(host, std::string("GB0ISL")), 1);
    EXPECT_EQ(dir.read("GB0ISL.ALL"), bytes);
  }
}

}  // namespace
}  // namespace qz::check::test
