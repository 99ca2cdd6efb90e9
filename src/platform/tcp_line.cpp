/*
 * Opens a non-blocking TCP connection and wraps the socket in a line object that owns and closes
 * it. The addresses found for the host are tried in order until one yields a socket, which may
 * still be connecting. The line then settles that pending connect from ready() or connected(),
 * without waiting. Once it has seen the server go, it stays disconnected for good.
 */
#include "platform/tcp_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/line_io.h"

namespace qz {

namespace {

class TcpLine : public SerialLine {
 public:
  TcpLine(int fd, bool connecting) : fd_(fd), connecting_(connecting) {}
  ~TcpLine() override { ::close(fd_); }
  TcpLine(const TcpLine&) = delete;
  TcpLine& operator=(const TcpLine&) = delete;

  bool write(const std::string& bytes) override {
    // MSG_NOSIGNAL: a server that went away gives an error, not SIGPIPE.
    const line_io::WriteOutcome w = line_io::writeAll(
        fd_, bytes, 500,
        [this](const char* p, size_t n) { return ::send(fd_, p, n, MSG_NOSIGNAL); });
    if (w.refused) gone_ = true;
    return w.written;
  }

  int available() override { return line_io::bytesWaiting(fd_); }

  std::string read(int max) override {
    // A recv of zero bytes can return 0, which below would be taken for the end of the stream.
    if (max <= 0) return {};
    line_io::ReadOutcome r =
        line_io::readUpTo(max, [this](char* p, size_t n) { return ::recv(fd_, p, n, 0); });
    // The end of the stream or an error other than nothing to read: the server is gone.
    if (r.result == 0 || (r.result < 0 && r.error != EAGAIN && r.error != EWOULDBLOCK))
      gone_ = true;
    return std::move(r.bytes);
  }

  void setDtr(bool) override {}
  void setRts(bool) override {}
  int waitHandle() const override { return fd_; }

  bool ready() override {
    if (gone_) return false;
    if (!connecting_) return connected();
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return false;  // still being made
    int error = 0;
    socklen_t len = sizeof error;
    // Writable only means the connect attempt has ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
      gone_ = true;  // refused or unreachable
      return false;
    }
    // Must be cleared before connected() runs, or that would call ready() again without end.
    connecting_ = false;
    return connected();
  }

  bool connected() override {
    if (gone_) return false;
    // A connection still being made counts as connected until it fails.
    if (connecting_) {
      ready();
      return !gone_;
    }
    // POLLRDHUP reports the server's close even while received bytes are unread; read() does not
    // check gone_, so those can still be fetched.
    pollfd p{fd_, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
      gone_ = true;
    return !gone_;
  }

 private:
  int fd_;
  bool connecting_;
  bool gone_ = false;
};

// One address: a non-blocking connect that waits at most timeoutMs (with 0
// a connection in progress is kept as it is, connecting set).
int connectTo(const addrinfo& a, int timeoutMs, bool& connecting) {
  connecting = false;
  int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    if (timeoutMs == 0) {
      connecting = true;
      return fd;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t len = sizeof error;
    if (::poll(&p, 1, timeoutMs) <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 ||
        error != 0) {
      ::close(fd);
      return -1;
    }
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // one short request a second
  return fd;
}

}  // namespace

std::unique_ptr<SerialLine> openTcpLine(const std::string& host, int port, OpenFailure& failure,
                                        int timeoutMs) {
  // Set first so that each early return reports it; None replaces it only once a socket is in
  // hand.
  failure = OpenFailure::NotAvailable;
  if (host.empty() || port < 1 || port > 65535) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return nullptr;
  int fd = -1;
  bool connecting = false;
  // The wait applies to each address in turn. connectTo resets connecting on entry, so the flag
  // belongs to the socket that ended the loop.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = connectTo(*a, timeoutMs, connecting);
  freeaddrinfo(found);
  if (fd < 0) return nullptr;
  failure = OpenFailure::None;
  return std::make_unique<TcpLine>(fd, connecting);
}

}  // namespace qz
