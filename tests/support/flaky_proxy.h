#pragma once
// A loopback TCP relay to a server that misbehaves on purpose: it cuts each
// connection after a random number of bytes, or (garbage mode) answers every
// connection with random bytes and never reaches the server at all.
#include <atomic>
#include <thread>
#include <vector>

namespace qz::test {

class FlakyProxy {
 public:
  // serverPort 0: garbage mode.
  FlakyProxy(int serverPort, unsigned seed);
  ~FlakyProxy();
  FlakyProxy(const FlakyProxy&) = delete;
  FlakyProxy& operator=(const FlakyProxy&) = delete;
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void acceptLoop();
  void relay(int client, unsigned seed);

  int serverPort_;
  unsigned seed_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::vector<std::thread> relays_;
};

}  // namespace qz::test
