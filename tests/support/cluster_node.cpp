/*
 * Plays the far end of a telnet session on a thread of its own, serving one connection at a time.
 * The test's thread queues bytes or asks for a cut under the mutex; the serving loop sends them
 * after login and appends what arrives to received_, waking waitFor. Queue and received text carry
 * over from one connection to the next. Both loops poll with short timeouts so that stop_ is
 * noticed soon.
 */
#include "support/cluster_node.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace qz::test {

ClusterNode::ClusterNode(Options options) : options_(std::move(options)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;  // a free port, chosen by the kernel
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 4) != 0)
    throw std::runtime_error("the test node cannot listen on loopback");
  socklen_t len = sizeof a;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

ClusterNode::~ClusterNode() {
  stop_ = true;
  // run() uses the listener until it ends, so the join comes before the close.
  thread_.join();
  ::close(listener_);
}

void ClusterNode::send(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  outgoing_ += bytes;
}

void ClusterNode::cut() {
  std::lock_guard lock(mutex_);
  cutAsked_ = true;
}

std::string ClusterNode::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool ClusterNode::waitFor(const std::string& text, double seconds) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return received_.find(text) != std::string::npos; });
}

void ClusterNode::run() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    serve(client);
    ::close(client);
  }
}

void ClusterNode::serve(int client) {
  std::string opening;
  if (options_.negotiate) opening += "\xff\xfd\x18\xff\xfb\x01";  // DO TTYPE, WILL ECHO
  opening += options_.prompt;
  if (!opening.empty()) ::send(client, opening.data(), opening.size(), MSG_NOSIGNAL);
  bool loggedIn = false;
  size_t start = 0;
  {
    std::lock_guard lock(mutex_);
    // received_ still holds earlier connections, whose line ends must not count as this login.
    start = received_.size();  // this connection's login is what comes from here on
  }
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      // Without a prompt no login is waited for, and queued bytes go out at once.
      if (loggedIn || options_.prompt.empty()) {
        while (!outgoing_.empty()) {
          const ssize_t n = ::send(client, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
          if (n <= 0) break;
          // send may take only a part; the rest stays queued in order.
          outgoing_.erase(0, static_cast<size_t>(n));
        }
      }
      // Bytes held back for the login also hold back the cut.
      if (cutAsked_ && outgoing_.empty()) {
        cutAsked_ = false;
        return;
      }
    }
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 5) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;  // the logger closed
    std::lock_guard lock(mutex_);
    received_.append(buffer, static_cast<size_t>(n));
    if (!loggedIn && received_.find('\n', start) != std::string::npos) {
      loggedIn = true;
      // The greeting goes ahead of lines the test queued before the login.
      if (!options_.greeting.empty()) outgoing_.insert(0, options_.greeting);
    }
    changed_.notify_all();
  }
}

}  // namespace qz::test
