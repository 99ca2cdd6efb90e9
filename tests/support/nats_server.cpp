/*
 * Runs a nats-server program as a child process on a loopback port, with its store and log in one
 * folder. The port is chosen once, at construction, so a server that is stopped or killed and then
 * started again comes back at the same address with the same store. The child's process id ties
 * the calls together: it is positive while a child is held and -1 otherwise.
 */
#include "support/nats_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace qz::test {

namespace {

const char* serverProgram() {
  for (const char* p :
       {"/usr/sbin/nats-server", "/usr/bin/nats-server", "/usr/local/bin/nats-server"})
    if (::access(p, X_OK) == 0) return p;
  return nullptr;
}

bool accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

int freeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port 0 asks the kernel for a free port; the function returns 0 when none could be had.
  a.sin_port = 0;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

bool NatsServer::installed() { return serverProgram() != nullptr; }

NatsServer::NatsServer(std::filesystem::path storeDir, std::string name, int clusterPort,
                       std::vector<int> routes)
    : dir_(std::move(storeDir)),
      name_(std::move(name)),
      port_(freeLoopbackPort()),
      clusterPort_(clusterPort),
      routes_(std::move(routes)) {
  // Uses dir_, since storeDir has already been moved from.
  std::filesystem::create_directories(dir_);
}

NatsServer::~NatsServer() { stop(); }

bool NatsServer::start() {
  const char* program = serverProgram();
  // A second call while a child is held starts nothing and returns true.
  if (!program || pid_ > 0) return pid_ > 0;
  std::vector<std::string> args = {program, "-js",       "-sd", (dir_ / "store").string(),
                                   "-a",    "127.0.0.1", "-p",  std::to_string(port_),
                                   "-n",    name_};
  if (clusterPort_ > 0) {
    args.insert(args.end(), {"--cluster_name", "qztest", "--cluster",
                             "nats://127.0.0.1:" + std::to_string(clusterPort_)});
    std::string list;
    for (int r : routes_)
      list += (list.empty() ? "" : ",") + ("nats://127.0.0.1:" + std::to_string(r));
    if (!list.empty()) args.insert(args.end(), {"--routes", list});
  }
  const std::string log = (dir_ / "server.log").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Appending keeps the output of earlier runs when the server is restarted.
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  if (pid_ < 0) return false;
  // 100 tries with 50 ms between them, so about five seconds.
  for (int i = 0; i < 100; ++i) {
    if (accepts(port_)) return true;
    int status = 0;
    // Notices a child that has already exited, such as one whose execv failed (127), without
    // waiting out the remaining tries; it is reaped here, so its id is dropped.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void NatsServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The child is reaped by now and its id may be reused, so it must not be signalled again; -1
  // also lets start() run anew.
  pid_ = -1;
}

// SIGKILL cannot be caught, so the next start() meets the store just as the server left it.
void NatsServer::kill9() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace qz::test
