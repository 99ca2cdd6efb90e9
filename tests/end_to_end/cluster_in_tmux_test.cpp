// The real logger with a DX cluster node: the node of the tests (no node
// program is packaged in Debian) on a free loopback port, reached from the
// logger's clock tick; the spots in the band map on F12, Enter taking one
// into the entry with its island, row 25 telling of the connection.
#include <gtest/gtest.h>

#include "core/qso_record.h"
#include "end_to_end/logger_in_tmux.h"
#include "support/cluster_node.h"
#include "support/test_host.h"

namespace qz {
namespace {

TEST(ClusterEndToEnd, SpotsReachTheBandMapAndEnterTakesOneIntoTheEntry) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  test::ClusterNode node({true, "login: ", "Hello G4XYZ\r\n"});
  node.sendLine("DX de PA3XYZ:     14012.5  ZZ1AB        IOTA OC-012 up 1              1230Z");
  node.sendLine("DX de K1TTT-#:   14030.10  ZZ2CD        CW 12 dB 25 WPM CQ             1231Z");
  node.sendLine("DX de W3LPL:      21025  ZZ3EF        AF-004                         2359Z FN20");
  dir.write("QZCONFIG.TXT", "QZ_CLUSTER=127.0.0.1:" + std::to_string(node.port()) + "\r\n");
  test::LoggerInTmux logger(dir.path(), "spots");
  ASSERT_TRUE(logger.started());
  std::string failedAt;
  ASSERT_TRUE(logger.createContest("g4xyz", "Spot Test", true, failedAt)) << failedAt;
  test::TmuxSession& tmux = logger.tmux();
  EXPECT_TRUE(logger.waitForText(25, 41, "Cluster connected", 30)) << tmux.pane();
  EXPECT_TRUE(node.waitFor("G4XYZ\r\n", 30));  // the own callsign as the login

  tmux.sendKeys({"F12"});
  ASSERT_TRUE(logger.waitForText(4, 42, "  14012.5  ZZ1AB         OC012", 30)) << tmux.pane();
  EXPECT_EQ(logger.text(5, 42, 18), "  14030.1  ZZ2CD  ");
  EXPECT_EQ(logger.text(6, 42, 20), std::string(20, ' '));  // 15 m is not on this map
  tmux.sendText("\r");
  ASSERT_TRUE(logger.waitForText(23, 18, "ZZ1AB")) << tmux.pane();
  tmux.sendText("\r7\r\r");  // the serial, then the island the spot brought
  ASSERT_TRUE(logger.waitForEntry(2)) << tmux.pane();
  EXPECT_NE(tmux.pane().find("ZZ1AB        599  007 OC012 Mult"), std::string::npos) << tmux.pane();
  EXPECT_NE(dir.read("SPOTS.SPT").find("Spots taken from 127.0.0.1:"), std::string::npos);

  node.cut();
  EXPECT_TRUE(logger.waitForText(25, 41, "Cluster lost", 30)) << tmux.pane();
  EXPECT_TRUE(logger.waitForText(25, 41, "Cluster connected", 60)) << tmux.pane();  // again
  EXPECT_EQ(node.connections(), 2);
}

}  // namespace
}  // namespace qz
