#pragma once
// A real log server for the tests: nats-server with JetStream on a loopback
// port chosen free at run time, its store in a folder of its own; alone, or
// one of three in a cluster with routes between them.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qz::test {

// A TCP port of the loopback interface that nothing listens on just now.
int freeLoopbackPort();

class NatsServer {
 public:
  // storeDir: the server's folder (created). clusterPort and routes: for a
  // cluster member, its route port and the others' route ports.
  NatsServer(std::filesystem::path storeDir, std::string name = "qz1", int clusterPort = 0,
             std::vector<int> routes = {});
  ~NatsServer();
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  // True once the server accepts connections (at most a few seconds).
  bool start();
  void stop();   // SIGTERM and waited for
  void kill9();  // SIGKILL: nothing of it is tidied up
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "nats://127.0.0.1:" + std::to_string(port_); }

  // Whether the program is on this machine; the tests skip with a clear message otherwise.
  static bool installed();

 private:
  std::filesystem::path dir_;
  std::string name_;
  int port_;
  int clusterPort_;
  std::vector<int> routes_;
  pid_t pid_ = -1;
};

}  // namespace qz::test
