// The wait of the rig poll on the real host (a reply or a key, whichever
// comes first), the serial line that notices its device has gone, and the
// network line to a radio server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/real_host.h"
#include "platform/serial_port.h"
#include "platform/tcp_line.h"
#include "pty_window.h"

namespace qz {
namespace {

struct PtyPair {
  int master = -1, slave = -1;
  std::string name;
  PtyPair() {
    char path[128];
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    name = path;
  }
  ~PtyPair() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

RealHostOptions on(const FakeTerminalWindow& w) {
  RealHostOptions o;
  o.sound = "none";
  o.inFd = o.outFd = w.slave();
  o.terminalType = "xterm-256color";
  o.handleSignals = false;
  return o;
}

// The real host on a terminal window, and a radio's serial line on a
// pseudo-terminal pair whose far end the test writes and closes.
struct HostAndRadio {
  FakeTerminalWindow window{80, 25};
  std::unique_ptr<Host> host = makeRealHost(on(window));
  PtyPair radio;
  OpenFailure failure = OpenFailure::None;
  std::unique_ptr<SerialLine> line =
      openSerialPort(radio.name, LineSettings{9600, 'N', 8, 1}, failure);
};

TEST(LineWait, AKeyOrTheLineWhicheverComesFirst) {
  HostAndRadio t;
  auto& [window, host, radio, failure, line] = t;
  ASSERT_TRUE(line) << static_cast<int>(failure);

  EXPECT_EQ(host->waitLineOrKey(*line, 0.05), Host::LineWait::Quiet);
  ASSERT_EQ(write(radio.master, "FA;", 3), 3);
  EXPECT_EQ(host->waitLineOrKey(*line, 30), Host::LineWait::Bytes);
  EXPECT_EQ(line->read(16), "FA;");
  // A key wins even over bytes already waiting, and stays for the reader.
  ASSERT_EQ(write(radio.master, "MD;", 3), 3);
  window.type("x");
  EXPECT_EQ(host->waitLineOrKey(*line, 30), Host::LineWait::Key);
  EXPECT_EQ(host->readKey(), Key::character('x'));
  EXPECT_EQ(host->waitLineOrKey(*line, 30), Host::LineWait::Bytes);
  // An escape sequence still arriving counts as a key.
  window.type("\x1b");
  EXPECT_EQ(host->waitLineOrKey(*line, 30), Host::LineWait::Key);
}

// The tick's poll waits on a radio that never answers and a key ends that
// wait: the key is handed out then, not after a wait worked out before the
// tick (up to the next second, with the key unread meanwhile).
TEST(LineWait, AKeyThatEndsTheTicksWaitIsHandedOutAtOnce) {
  HostAndRadio t;
  auto& [window, host, radio, failure, line] = t;
  ASSERT_TRUE(line);
  int ticks = 0;
  long keySecond = -1;
  Host::LineWait ended = Host::LineWait::Quiet;
  host->setTick([&] {
    // The first tick comes at any moment; the second just after a new second.
    if (++ticks != 2) return;
    keySecond = static_cast<long>(host->timeOfDay());
    window.type("x");
    ended = host->waitLineOrKey(*line, 0.3);
  });
  for (const bool byReadKey : {true, false}) {
    ticks = 0;
    keySecond = -1;
    if (byReadKey) {
      EXPECT_EQ(host->readKey(), Key::character('x'));
    } else {
      EXPECT_TRUE(host->waitForKey(5));
    }
    EXPECT_EQ(ended, Host::LineWait::Key);
    EXPECT_EQ(static_cast<long>(host->timeOfDay()), keySecond)
        << "the key waited for the next second";
    if (!byReadKey) {
      EXPECT_EQ(host->readKey(), Key::character('x'));
    }
  }
}

// Keys typed ahead wait for their reader: a pause or a nap meanwhile sleeps
// its length out in few wakeups instead of returning at once, over and over.
TEST(LineWait, KeysTypedAheadLeaveAPauseAndANapToSleep) {
  HostAndRadio t;
  auto& [window, host, radio, failure, line] = t;
  window.type("ab");
  ASSERT_TRUE(host->waitForKey(5));
  struct rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  const double start = host->monotonicSeconds();
  host->pause(0.3);
  for (int i = 0; i < 5; ++i) host->nap(0.05);
  const double slept = host->monotonicSeconds() - start;
  getrusage(RUSAGE_THREAD, &after);
  EXPECT_GE(slept, 0.5);
  // Context switches a thread gives up by itself: one per sleep, not thousands.
  EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 100) << "the waits spun";
  EXPECT_EQ(host->readKey(), Key::character('a'));
  EXPECT_EQ(host->readKey(), Key::character('b'));
}

TEST(LineWait, ASerialLineKnowsItsDeviceHasGone) {
  HostAndRadio t;
  auto& [window, host, radio, failure, line] = t;
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->connected());
  close(radio.master);  // the other end goes, as an adapter pulled out
  radio.master = -1;
  EXPECT_EQ(host->waitLineOrKey(*line, 30), Host::LineWait::Quiet) << "no wait for a gone line";
  EXPECT_FALSE(line->connected());
}

int listenOnLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return -1;
  port = ntohs(a.sin_port);
  return fd;
}

TEST(TcpLine, TalksToAServerAndNoticesItGoing) {
  int port = 0;
  int server = listenOnLoopback(port);
  ASSERT_GE(server, 0);
  OpenFailure failure;
  auto line = openTcpLine("127.0.0.1", port, failure);
  ASSERT_TRUE(line);
  EXPECT_EQ(failure, OpenFailure::None);
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(line->write("f\n"));
  char buf[8] = {};
  EXPECT_EQ(read(peer, buf, sizeof buf), 2);
  ASSERT_EQ(write(peer, "14025000\n", 9), 9);
  for (int i = 0; i < 100 && line->available() < 9; ++i) usleep(10'000);
  EXPECT_EQ(line->read(64), "14025000\n");
  EXPECT_TRUE(line->connected());
  close(peer);
  for (int i = 0; i < 100 && line->connected(); ++i) usleep(10'000);
  EXPECT_FALSE(line->connected());
  EXPECT_EQ(line->read(64), "");
  close(server);

  // Without waiting: the line is ready once the connection is made.
  server = listenOnLoopback(port);
  ASSERT_GE(server, 0);
  auto quick = openTcpLine("127.0.0.1", port, failure, 0);
  ASSERT_TRUE(quick);
  for (int i = 0; i < 100 && !quick->ready(); ++i) usleep(10'000);
  EXPECT_TRUE(quick->ready());
  EXPECT_TRUE(quick->write("m\n"));
  close(server);

  // Nobody listening any more: no line, and no signal for writing to it.
  auto refused = openTcpLine("127.0.0.1", port, failure);
  EXPECT_FALSE(refused);
  EXPECT_EQ(failure, OpenFailure::NotAvailable);
  // Refused without waiting: no line, or one that never becomes ready.
  auto refusedLater = openTcpLine("127.0.0.1", port, failure, 0);
  if (refusedLater) {
    for (int i = 0; i < 100 && refusedLater->connected(); ++i) usleep(10'000);
    EXPECT_FALSE(refusedLater->ready());
    EXPECT_FALSE(refusedLater->connected());
  }
  EXPECT_FALSE(openTcpLine("", port, failure));
  EXPECT_FALSE(openTcpLine("127.0.0.1", 0, failure));
}

}  // namespace
}  // namespace qz
