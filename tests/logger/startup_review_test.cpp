// Start-up cases found in review: what the operator types is kept, the screens say what they should.
#include <gtest/gtest.h>

#include "logger/startup.h"
#include "logger/startup_parts.h"
#include "support/test_host.h"

namespace qz {
namespace {

struct NeverRun : LoggingScreen {
  LoggingExit run(LoggerSession&) override { return LoggingExit::End; }
};

TEST(StartupReview, ContestNameKeepsWhatWasTypedBeforeADash) {
  test::TempDir dir;
  test::TestHost host;
  NeverRun screen;
  // "-" leaves the field without completing it; the name typed so far stays.
  host.type("iota-26\r");
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), screen), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(6, 20, 8), "IOTA26  ");
  EXPECT_EQ(host.screen().text(8, 33, 5), "16 = ");  // a new contest: the types are shown
}

}  // namespace
}  // namespace qz
