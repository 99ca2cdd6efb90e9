// Two real loggers in real terminals sharing one log through a real server:
// a QSO typed at A is shown at B with A's letter; with the server away A logs
// on and says how many QSOs wait to be sent; killed then, A sends them when
// it is started again and the server is back, each once.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "end_to_end/logger_in_tmux.h"
#include "support/nats_server.h"
#include "support/test_host.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

TEST(SharedLogInTmux, QsosReachTheOtherStationThroughAnOutageAndAKill) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!test::NatsServer::installed()) GTEST_SKIP() << "nats-server is not installed";
  test::TempDir dir;
  test::NatsServer server(dir.path() / "server");
  if (!server.start()) GTEST_SKIP() << "nats-server could not be started on loopback";
  for (const char* letter : {"A", "B"}) {
    fs::create_directories(dir.path() / letter);
    std::ofstream(dir.path() / letter / "QZCONFIG.TXT")
        << "QZ_SHARE    =" << server.url() << "\r\nQZ_NODE     =" << letter << "\r\n";
  }
  test::LoggerInTmux a(dir.path() / "A", "team"), b(dir.path() / "B", "team");
  ASSERT_TRUE(a.started() && b.started());
  std::string failedAt;
  ASSERT_TRUE(a.createContest("g4xyz", "Team", true, failedAt)) << failedAt;
  ASSERT_TRUE(b.createContest("g4xyz", "Team", true, failedAt)) << failedAt;

  a.tmux().sendText(test::QsoKeys{"ea8zz", "7", "4"}.keys());
  ASSERT_TRUE(a.waitForEntry(2)) << a.tmux().pane();
  // B: the QSO in its log window, marked with A's letter before the call, a
  // multiplier there too.
  ASSERT_TRUE(b.waitForText(21, 17, "AEA8ZZ", 20)) << b.tmux().pane();
  EXPECT_NE(b.tmux().pane().find("Mult"), std::string::npos) << b.tmux().pane();
  EXPECT_TRUE(b.waitForEntry(1)) << b.tmux().pane();  // B's own numbering is its own

  server.stop();
  a.tmux().sendText(test::QsoKeys{"ea8ab", "8", "4"}.keys());
  ASSERT_TRUE(a.waitForEntry(3)) << a.tmux().pane();
  EXPECT_TRUE(a.waitForText(15, 2, "shared log offline, 1 QSO to send", 20)) << a.tmux().pane();

  // Killed between its commit and its publish: the QSO is in A's file only.
  ASSERT_TRUE(a.kill(SIGKILL));
  ASSERT_TRUE(server.start());
  test::LoggerInTmux again(dir.path() / "A", "team");
  ASSERT_TRUE(again.started());
  ASSERT_TRUE(again.openContest(3, failedAt)) << failedAt;
  EXPECT_TRUE(b.waitForText(21, 17, "AEA8AB", 30)) << b.tmux().pane();
  EXPECT_TRUE(again.waitForText(15, 2, "          ", 30)) << again.tmux().pane();
  // Nothing lost, nothing doubled: B holds A's two QSOs, once each.
  again.tmux().sendText(test::QsoKeys{"ea8cd", "9", "4"}.keys());
  EXPECT_TRUE(b.waitForText(21, 17, "AEA8CD", 30)) << b.tmux().pane();
  EXPECT_EQ(b.text(19, 17, 7), "AEA8ZZ ") << b.tmux().pane();
  EXPECT_EQ(b.text(20, 17, 7), "AEA8AB ") << b.tmux().pane();
  EXPECT_EQ(b.text(18, 17, 7), "       ") << b.tmux().pane();
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A computer that dies is replaced by one with an empty folder and the same
// letter: it asks for no new station details, its file comes back from the
// server as it was, and it logs on from the next number.
TEST(SharedLogInTmux, AReplacementComputerStartsFromTheStreamWithoutTheNewContestForm) {
  if (!test::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!test::NatsServer::installed()) GTEST_SKIP() << "nats-server is not installed";
  test::TempDir dir;
  test::NatsServer server(dir.path() / "server");
  if (!server.start()) GTEST_SKIP() << "nats-server could not be started on loopback";
  auto configure = [&](const char* letter) {
    fs::create_directories(dir.path() / letter);
    std::ofstream(dir.path() / letter / "QZCONFIG.TXT")
        << "QZ_SHARE    =" << server.url() << "\r\nQZ_NODE     =" << letter << "\r\n";
  };
  configure("A");
  configure("B");
  std::string failedAt;
  std::string original;
  {
    test::LoggerInTmux a(dir.path() / "A", "team");
    test::LoggerInTmux b(dir.path() / "B", "team");
    ASSERT_TRUE(a.started() && b.started());
    ASSERT_TRUE(a.createContest("g4xyz", "Team", true, failedAt)) << failedAt;
    ASSERT_TRUE(b.createContest("g4abc", "Team", true, failedAt)) << failedAt;
    a.tmux().sendText(test::QsoKeys{"ea8zz", "7", "4"}.keys());
    ASSERT_TRUE(a.waitForEntry(2)) << a.tmux().pane();
    a.tmux().sendText(test::QsoKeys{"ea8ab", "8", "4"}.keys());
    ASSERT_TRUE(a.waitForEntry(3)) << a.tmux().pane();
    ASSERT_TRUE(b.waitForText(21, 17, "AEA8AB", 30)) << b.tmux().pane();
    // The header goes out right after the QSO: B's mirror shows it has.
    const fs::path mirror = dir.path() / "B" / "TEAM-A.ALL";
    original = bytesOf(dir.path() / "A" / "TEAM.ALL");
    for (int i = 0; i < 200 && bytesOf(mirror).substr(0, 56) != original.substr(0, 56); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(bytesOf(mirror).substr(0, 56), original.substr(0, 56));
    ASSERT_TRUE(a.kill(SIGKILL));
    fs::remove_all(dir.path() / "A");
    configure("A");

    test::LoggerInTmux replacement(dir.path() / "A", "team");
    ASSERT_TRUE(replacement.started());
    // Straight to the station form, filled in as A had it: no contest types, no blank form.
    std::string pane;
    for (int i = 0; i < 600; ++i) {
      pane = replacement.tmux().pane();
      if (pane.find("IOTA and DXCC data loaded") != std::string::npos ||
          pane.find("Press any key") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(pane.find("Press any key"), std::string::npos) << pane;
    EXPECT_NE(pane.find("G4XYZ"), std::string::npos) << pane;
    EXPECT_EQ(bytesOf(dir.path() / "A" / "TEAM.ALL"), original);
    ASSERT_TRUE(replacement.openContest(3, failedAt)) << failedAt;
    replacement.tmux().sendText(test::QsoKeys{"ea8cd", "9", "4"}.keys());
    ASSERT_TRUE(replacement.waitForEntry(4)) << replacement.tmux().pane();
    EXPECT_TRUE(b.waitForText(21, 17, "AEA8CD", 30)) << b.tmux().pane();
    EXPECT_EQ(b.text(20, 17, 7), "AEA8AB ") << b.tmux().pane();
  }
}

}  // namespace
}  // namespace qz
