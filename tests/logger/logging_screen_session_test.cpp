#include "logger/logging_screen_session.h"

#include <gtest/gtest.h>

#include "logger/startup_parts.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The whole run on the test host: a new contest, two QSOs, END.
TEST(LoggingLoop, RunFromStartUpToEnd) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r");                               // the contest name
  host.type(" ");                                      // the contest types: any key
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");  // the station form
  host.type("14\r\r\r");                               // band, mode, real time
  host.type("EA8ZZ\r7\r4\r");                          // Canary Islands, AF004: a new multiplier
  host.type("G4ZZZ\r8\r\r");                           // own country, no island: 2 points
  host.type("END\r");
  host.type(" ");  // the end message
  ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
  std::string file = dir.read("IOTA26.ALL");
  ASSERT_EQ(file.size(), 14u * 56);
  EXPECT_EQ(file.substr(12 * 56, 56),
            "03EA8ZZ       220726120007599599"
            "0007"
            "AF004"
            "  "
            " M "
            "0001"
            "  15\r\n");
  EXPECT_EQ(file.substr(13 * 56, 56),
            "03G4ZZZ       220726120007599599"
            "0008"
            "     "
            "  "
            "   "
            "0002"
            "  02\r\n");
  EXPECT_EQ(file.substr(34, 6), "     2");  // the header counts both
}

}  // namespace
}  // namespace qz
