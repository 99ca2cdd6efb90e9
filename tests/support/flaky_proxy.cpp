/*
 * Listens on a loopback port and gives each accepted connection a thread of its own, which relays
 * bytes to the server port until a random budget is spent, or sends random bursts and closes. One
 * acceptor thread polls the listener and starts these relay threads. Both kinds of thread watch
 * the same stop flag, and the destructor sets it and waits for them.
 */
#include "support/flaky_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace qz::test {

namespace {

int connectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

FlakyProxy::FlakyProxy(int serverPort, unsigned seed) : serverPort_(serverPort), seed_(seed) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays 0 from the braces, so the kernel picks a free one and getsockname reads it
  // back; port_ remains 0 if a step fails.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::listen(listener_, 16) == 0 &&
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

FlakyProxy::~FlakyProxy() {
  stopping_ = true;
  // The acceptor goes first because it alone adds to relays_; after that the vector no longer
  // changes and can be walked.
  acceptor_.join();
  for (std::thread& t : relays_) t.join();
  if (listener_ >= 0) ::close(listener_);
}

void FlakyProxy::acceptLoop() {
  unsigned n = 0;
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    // Seeds follow the order of connections: with seed_ 7 the first relay gets 8, the second 9.
    relays_.emplace_back([this, client, s = seed_ + ++n] { relay(client, s); });
  }
}

void FlakyProxy::relay(int client, unsigned seed) {
  std::mt19937 random(seed);
  if (serverPort_ == 0) {
    // Garbage: a few random bursts, some of them shaped like a greeting.
    for (int i = 0; i < 5 && !stopping_; ++i) {
      std::string junk = i % 2 ? "INFO {\"server_id\":" : "";
      for (int k = 0; k < 200; ++k) junk += static_cast<char>(random() % 256);
      if (::send(client, junk.data(), junk.size(), MSG_NOSIGNAL) < 0) break;
      ::usleep(20'000);
    }
    ::close(client);
    return;
  }
  int server = connectLoopback(serverPort_);
  // 1000 to 8999 bytes, both directions counted together; the loop tests it between polls, so the
  // last pass may overrun it.
  long budget = 1000 + static_cast<long>(random() % 8000);  // bytes until the cut
  char buf[4096];
  while (server >= 0 && budget > 0 && !stopping_) {
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(p, 2, 50) <= 0) continue;
    bool gone = false;
    for (int i = 0; i < 2; ++i) {
      // A hangup or error is also read, so that waiting data still comes through before recv gives
      // 0 or less.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = ::recv(p[i].fd, buf, sizeof buf, 0);
      if (got <= 0) {
        gone = true;
        break;
      }
      ::send(i == 0 ? server : client, buf, static_cast<size_t>(got), MSG_NOSIGNAL);
      budget -= got;
    }
    if (gone) break;
  }
  if (server >= 0) ::close(server);
  ::close(client);
}

}  // namespace qz::test
