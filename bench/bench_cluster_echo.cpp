// The key echo through the real logger while a DX cluster node floods it
// with 1,000 spots a minute, beside the same run's logger without a cluster;
// and with a node that takes the connection and never says a word, and one
// that refuses it (the reconnect pauses). No node program is packaged in
// Debian: the node here is a small one of the benchmark's own on a free
// loopback port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "key_echo.h"

namespace {

namespace fs = std::filesystem;

// A node on the loopback port: telnet options offered, the login asked for,
// then (when it floods) one spot line every 60 ms, each a station of its own
// on 20 m with an island in two of three comments; silent, it takes the
// connection and never sends a byte.
class Node {
 public:
  explicit Node(bool floods) : floods_(floods) {
    listener_ = bench::loopbackSocket(true, port_);
    thread_ = std::thread([this] { run(); });
  }
  ~Node() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      serve(peer);
      close(peer);
    }
  }
  void serve(int peer) {
    if (floods_) {
      const std::string hello = "\xff\xfd\x18\xff\xfb\x01login: ";
      if (send(peer, hello.data(), hello.size(), MSG_NOSIGNAL) < 0) return;
    }
    auto next = std::chrono::steady_clock::now();
    int spot = 0;
    while (!stop_) {
      pollfd p{peer, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) {
        char buf[512];
        if (read(peer, buf, sizeof buf) <= 0) return;
      }
      if (!floods_ || std::chrono::steady_clock::now() < next) continue;
      next += std::chrono::milliseconds(60);
      char line[160];
      std::snprintf(
          line, sizeof line,
          "DX de ZZ1SKM-#:   %5d.%d  ZZ%dFL        %s 599 tnx                   1230Z\r\n",
          14000 + spot % 340, spot % 10, spot, spot % 3 ? "IOTA EU-005" : "CQ");
      ++spot;
      if (send(peer, line, std::strlen(line), MSG_NOSIGNAL) < 0) return;
    }
  }

  bool floods_;
  int listener_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void clusterAt(const fs::path& folder, int port) {
  std::ofstream(folder / "QZCONFIG.TXT", std::ios::binary)
      << "QZ_CLUSTER=127.0.0.1:" << port << "\r\nQZ_CLUSTERCALL=ZZ9ZZ\r\n";
}

bench::KeyEchoSetup node(const char* name, bool floods) {
  return {name,
          [=](const fs::path& folder) {
            auto n = std::make_shared<Node>(floods);
            clusterAt(folder, n->port());
            return std::shared_ptr<void>(n);
          },
          {}};
}

bench::KeyEchoSetup nodeDown() {
  return {"KeyEcho_ClusterNodeRefuses",
          [](const fs::path& folder) {
            clusterAt(folder, bench::freeLoopbackPort());  // nobody listens there
            return std::shared_ptr<void>();
          },
          {}};
}

}  // namespace

int main(int argc, char** argv) {
  bench::registerKeyEcho(bench::noSetup("KeyEcho_NoCluster"));
  bench::registerKeyEcho(node("KeyEcho_Cluster1000SpotsAMinute", true));
  bench::registerKeyEcho(node("KeyEcho_ClusterNodeNeverAnswers", false));
  bench::registerKeyEcho(nodeDown());
  return bench::runKeyEcho(argc, argv, "KeyEcho_NoCluster");
}
