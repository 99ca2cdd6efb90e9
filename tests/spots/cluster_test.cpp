#include "spots/cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/tcp_line.h"
#include "support/cluster_node.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::ClusterNode;

// The test host's virtual clock with real network lines.
class NetHost : public test::TestHost {
 public:
  std::unique_ptr<SerialLine> openTcp(const std::string& host, int port,
                                      OpenFailure& failure) override {
    ++opens;
    return openTcpLine(host, port, failure, 0);
  }
  int opens = 0;
};

// Services the connection (real time passing, the virtual clock standing)
// until done() or about five seconds.
template <class Done>
bool serviceUntil(Cluster& c, NetHost& host, Done done) {
  for (int i = 0; i < 5000; ++i) {
    c.service(host);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

Cluster clusterFor(const ClusterNode& node) { return Cluster({"127.0.0.1", node.port(), "ZZ9ZZ"}); }

TEST(TelnetStream, RefusesEveryOptionAndSplitsLines) {
  TelnetStream t;
  std::vector<std::string> lines;
  std::string reply;
  t.feed(
      "\xff\xfd\x18\xff\xfb\x01\xff\xfc\x03"
      "first\r\nsec",
      lines, reply);
  t.feed("ond\n\n\xff\xfa\x18\x01\xff\xf0third\r\xff\xff", lines, reply);
  EXPECT_EQ(reply, "\xff\xfc\x18\xff\xfe\x01");  // WONT TTYPE, DONT ECHO; a WONT needs no answer
  // Offers repeated are refused once only.
  reply.clear();
  t.feed("\xff\xfd\x18\xff\xfb\x01\xff\xfd\x18\xff\xfd\x1f", lines, reply);
  EXPECT_EQ(reply, "\xff\xfc\x1f");
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));

  for (const char* prompt : {"login: ", "Please enter your call: ", "Your callsign:", "call:"})
    EXPECT_TRUE(TelnetStream::asksLogin(prompt)) << prompt;
  EXPECT_FALSE(TelnetStream::asksLogin("DX de ZZ1AB:  14025.0  ZZ9ZZ  EU-005  1230Z"));
}

TEST(ClusterAddress, TakesHostAndPortOnly) {
  std::optional<ClusterSettings> s = ParseClusterAddress("dxc.example.org:7300");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->host, "dxc.example.org");
  EXPECT_EQ(s->port, 7300);
  for (const char* bad :
       {"", "host", ":7300", "host:", "host:0", "host:70000", "ho st:23", "host:23x", "-oProxy:23"})
    EXPECT_FALSE(ParseClusterAddress(bad)) << bad;
}

TEST(Cluster, AnswersTheNodeLogsInAndReadsTheSpotsOfEachNodeProgram) {
  ClusterNode node({true, "login: ", "Hello ZZ9ZZ, welcome\r\nZZ9ZZ de GB7XYZ >\r\n"});
  node.sendLine("DX de PA3XYZ:     14025.0  ZZ1AB        IOTA EU-005                    1230Z");
  node.sendLine("DX de K1TTT-#:   21030.10  ZZ2CD        CW 12 dB 25 WPM CQ             1231Z");
  node.sendLine("DX de W3LPL:      28495  ZZ3EF        OC-012                         2359Z FN20");
  node.sendLine("DX de broken line");
  NetHost host;
  Cluster c = clusterFor(node);
  std::vector<SpotLine> spots;
  ASSERT_TRUE(serviceUntil(c, host, [&] {
    for (SpotLine& s : c.takeSpots()) spots.push_back(std::move(s));
    return spots.size() >= 3;
  }));
  EXPECT_TRUE(c.connected());
  EXPECT_EQ(c.takeStatus(), "Cluster connected");
  EXPECT_EQ(c.takeStatus(), std::nullopt);  // said once
  EXPECT_EQ(spots[0].call, "ZZ1AB");
  EXPECT_EQ(spots[1].hertz, 21030100);
  EXPECT_EQ(spots[2].comment, "OC-012");
  // The refusals of its options, then the login, each once.
  const std::string received = node.received();
  EXPECT_EQ(received, "\xff\xfc\x18\xff\xfe\x01ZZ9ZZ\r\n");
  // Every line of the node is kept for its window, spots and talk alike.
  EXPECT_EQ(c.lastLines().front(), "login: ");
  EXPECT_EQ(c.lastLines().back(), "DX de broken line");

  ASSERT_TRUE(c.send("SH/DX 20"));
  EXPECT_TRUE(node.waitFor("ZZ9ZZ\r\nSH/DX 20\r\n"));
}

TEST(Cluster, ANodeGivenByNameIsLookedUpAwayFromTheKeys) {
  ClusterNode node;
  NetHost host;
  Cluster c({"localhost", node.port(), "ZZ9ZZ"});
  // Connected and logged in (the login goes out from a later call when the
  // prompt comes after the connection).
  EXPECT_TRUE(serviceUntil(c, host,
                           [&] { return node.received().find("ZZ9ZZ\r\n") != std::string::npos; }));
  EXPECT_TRUE(c.connected());

  Cluster unknown({"no-such-node.invalid", node.port(), "ZZ9ZZ"});
  for (int i = 0; i < 300; ++i) {  // each call returns at once, the lookup done or not
    unknown.service(host);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(host.opens, 1);  // an unknown name is never connected to
  EXPECT_FALSE(unknown.connected());
}

TEST(Cluster, ACutInTheMiddleOfALineLosesOnlyThatLineAndReconnectsAfterAPause) {
  ClusterNode node;
  node.sendLine("DX de PA3XYZ:     14025.0  ZZ1AB        EU-005                         1230Z");
  node.send("DX de PA3XYZ:     14026.0  ZZ2CD     ");  // cut here
  node.cut();
  NetHost host;
  Cluster c = clusterFor(node);
  std::vector<SpotLine> spots;
  ASSERT_TRUE(serviceUntil(c, host, [&] {
    for (SpotLine& s : c.takeSpots()) spots.push_back(std::move(s));
    return c.takeStatus() == "Cluster lost";
  }));
  ASSERT_EQ(spots.size(), 1u);
  EXPECT_EQ(spots[0].call, "ZZ1AB");
  EXPECT_FALSE(c.connected());

  // Not at once: after the pause.
  for (int i = 0; i < 50; ++i) c.service(host);
  EXPECT_EQ(host.opens, 1);
  host.advance(Cluster::kFirstPause + 0.1);
  node.sendLine("DX de PA3XYZ:     14027.0  ZZ3EF        EU-005                         1232Z");
  ASSERT_TRUE(serviceUntil(c, host, [&] { return !c.takeSpots().empty(); }));
  EXPECT_EQ(host.opens, 2);
  EXPECT_EQ(node.connections(), 2);
  EXPECT_EQ(c.takeStatus(), "Cluster connected");
}

TEST(Cluster, ANodeThatIsDownIsTriedAgainAfterGrowingPauses) {
  int port = 0;
  {
    ClusterNode gone;  // a port that was free a moment ago and has no node now
    port = gone.port();
  }
  NetHost host;
  Cluster c({"127.0.0.1", port, "ZZ9ZZ"});
  std::vector<double> attempts;
  for (int second = 0; second < 200; ++second) {
    const int before = host.opens;
    serviceUntil(c, host, [&] { return true; });   // one call
    for (int i = 0; i < 20; ++i) c.service(host);  // the refusal arrives
    if (host.opens != before) attempts.push_back(host.monotonicSeconds());
    host.advance(1);
  }
  ASSERT_GE(attempts.size(), 4u);
  for (size_t i = 2; i < attempts.size(); ++i)
    EXPECT_GT(attempts[i] - attempts[i - 1], attempts[i - 1] - attempts[i - 2]);
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(c.takeStatus(), std::nullopt);  // never connected: nothing to say
}

TEST(Cluster, ANodeThatNeverAsksIsSentTheLoginAfterAWhileAndNothingWaitsOnIt) {
  ClusterNode node({false, "", ""});  // accepts, then says nothing at all
  NetHost host;
  Cluster c = clusterFor(node);
  ASSERT_TRUE(serviceUntil(c, host, [&] { return c.connected(); }));
  for (int i = 0; i < 100; ++i) c.service(host);  // each call returns: nothing to read
  EXPECT_EQ(node.received(), "");
  host.advance(Cluster::kLoginTimeout + 1);
  c.service(host);
  EXPECT_TRUE(node.waitFor("ZZ9ZZ\r\n"));
  EXPECT_TRUE(c.connected());
}

TEST(Cluster, AFloodOfSpotsIsReadWhole) {
  ClusterNode node;
  std::string flood;
  for (int i = 0; i < 1000; ++i)
    flood += "DX de PA3XYZ:     " + std::to_string(14000 + i % 350) + ".0  ZZ" + std::to_string(i) +
             "A        EU-005                         1230Z\r\n";
  node.send(flood);
  NetHost host;
  Cluster c = clusterFor(node);
  size_t spots = 0;
  EXPECT_TRUE(serviceUntil(c, host, [&] {
    spots += c.takeSpots().size();
    return spots >= 1000;
  }));
  EXPECT_EQ(spots, 1000u);
}

}  // namespace
}  // namespace qz
