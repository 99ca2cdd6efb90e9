/*
 * Presents a connected, non-blocking datagram socket as a serial-style line. openUdpLine()
 * resolves the host and connects the socket; the UdpLine it returns owns the descriptor and closes
 * it. Refusals reported by the kernel are the sign that nobody listens: they are collected in
 * gone_ whenever the line is used or asked about, and a later successful read clears it.
 */
#include "platform/udp_line.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/line_io.h"

namespace qz {

namespace {

class UdpLine : public SerialLine {
 public:
  explicit UdpLine(int fd) : fd_(fd) {}
  ~UdpLine() override { ::close(fd_); }
  UdpLine(const UdpLine&) = delete;
  UdpLine& operator=(const UdpLine&) = delete;

  // Only EINTR and a first refusal go round again. Any other failure, such as a full send buffer,
  // returns false at once and leaves gone_ as it was.
  bool write(const std::string& bytes) override {
    bool retried = false;
    for (;;) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n == static_cast<ssize_t>(bytes.size())) return true;
      if (n < 0 && errno == EINTR) continue;
      // A refusal reported here belongs to an earlier datagram: this one is
      // tried once more, and a second refusal means nobody listens there.
      if (n < 0 && errno == ECONNREFUSED && !retried) {
        retried = true;
        continue;
      }
      if (n < 0 && errno == ECONNREFUSED) gone_ = true;
      return false;
    }
  }

  int available() override {
    drainRefusal();
    return line_io::bytesWaiting(fd_);
  }

  std::string read(int max) override {
    if (max <= 0) return {};
    line_io::ReadOutcome r =
        line_io::readUpTo(max, [this](char* p, size_t n) { return ::recv(fd_, p, n, 0); });
    if (r.result < 0 && r.error == ECONNREFUSED) gone_ = true;
    if (r.result >= 0) gone_ = false;  // the server answers (again)
    return std::move(r.bytes);
  }

  void setDtr(bool) override {}
  void setRts(bool) override {}
  int waitHandle() const override { return fd_; }
  bool connected() override {
    drainRefusal();
    return !gone_;
  }
  bool modemControl() override { return false; }

 private:
  // A refusal the kernel holds for the socket, taken without reading a datagram.
  void drainRefusal() {
    // Reading SO_ERROR also clears it, so the refusal has to be kept in gone_ here.
    int error = 0;
    socklen_t len = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == ECONNREFUSED)
      gone_ = true;
  }

  int fd_;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<SerialLine> openUdpLine(const std::string& host, int port, OpenFailure& failure) {
  // Set first, so that every early return reports it.
  failure = OpenFailure::NotAvailable;
  if (host.empty() || port < 1 || port > 65535) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return nullptr;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    // Connecting a datagram socket sends nothing: it fixes the peer and lets refusals reach this
    // socket. The loop keeps the first address that can be set up, not the first that answers.
    if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return nullptr;
  failure = OpenFailure::None;
  return std::make_unique<UdpLine>(fd);
}

}  // namespace qz
