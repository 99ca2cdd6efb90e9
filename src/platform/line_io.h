#pragma once
// The byte moves a serial line and a network line share over a non-blocking
// descriptor: all of a write, waiting a while for room; a read of what is
// there; the count of bytes waiting. Each line judges a failure for itself.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

namespace qz::line_io {

struct WriteOutcome {
  bool written = false;  // every byte went out
  bool refused = false;  // the descriptor failed, beyond a buffer that stayed full
  int error = 0;         // refused: the failing call's errno, 0 when it wrote nothing
};

// put(data, size) writes some of the rest (a write or a send) as ::write does.
// A full buffer is waited on for at most roomMs each time.
template <class Put>
WriteOutcome writeAll(int fd, const std::string& bytes, int roomMs, Put put) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = put(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, roomMs) <= 0) return {};
    } else {
      return {false, true, n < 0 ? errno : 0};
    }
  }
  return {true, false, 0};
}

struct ReadOutcome {
  std::string bytes;
  ssize_t result = 0;  // what the last call returned: 0 at the end of a stream, -1 on an error
  int error = 0;       // its errno when it returned -1
};

// get(data, size) reads into the buffer as ::read does, again when interrupted;
// max is at least 1.
template <class Get>
ReadOutcome readUpTo(int max, Get get) {
  ReadOutcome r;
  r.bytes.assign(static_cast<size_t>(max), '\0');
  do {
    r.result = get(r.bytes.data(), r.bytes.size());
  } while (r.result < 0 && errno == EINTR);
  if (r.result < 0) r.error = errno;
  r.bytes.resize(r.result > 0 ? static_cast<size_t>(r.result) : 0);
  return r;
}

// The bytes waiting to be read, 0 when the descriptor cannot tell.
inline int bytesWaiting(int fd) {
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0 || n < 0) return 0;
  return n;
}

}  // namespace qz::line_io
