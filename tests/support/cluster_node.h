#pragma once
// A small DX cluster node for the tests, on a loopback port chosen free at
// run time (no node program is packaged in Debian): it talks telnet (offers
// options the logger must answer), asks for the login, and sends whatever
// lines the test gives it; it can cut the connection or stay silent.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qz::test {

class ClusterNode {
 public:
  struct Options {
    bool negotiate = true;           // IAC DO TTYPE, IAC WILL ECHO on connect
    std::string prompt = "login: ";  // empty: never asks (a node that never answers)
    std::string greeting;            // sent after the login line arrives
  };
  ClusterNode() : ClusterNode(Options{}) {}
  explicit ClusterNode(Options options);
  ~ClusterNode();
  ClusterNode(const ClusterNode&) = delete;
  ClusterNode& operator=(const ClusterNode&) = delete;

  int port() const { return port_; }
  // Queues bytes for the connected logger (sent as soon as one is connected).
  void send(const std::string& bytes);
  void sendLine(const std::string& line) { send(line + "\r\n"); }
  // Closes the logger's connection once what is queued has gone out.
  void cut();
  // Everything the logger sent over all connections.
  std::string received() const;
  int connections() const { return connections_; }
  // Waits (real time, at most seconds) until received() holds text.
  bool waitFor(const std::string& text, double seconds = 5) const;

 private:
  void run();
  void serve(int client);

  Options options_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string outgoing_, received_;
  bool cutAsked_ = false;
  std::thread thread_;
};

}  // namespace qz::test
