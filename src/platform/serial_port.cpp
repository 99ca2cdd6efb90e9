#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/line_io.h"

namespace qz {

SerialPathKind serialPathKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? SerialPathKind::Missing : SerialPathKind::NotALine;
  if (!S_ISCHR(st.st_mode)) return SerialPathKind::NotALine;
  const unsigned major = ::major(st.st_rdev), minor = ::minor(st.st_rdev);
  // The controlling terminal, the console and the pty master are no lines of their own;
  // the virtual consoles share major 4 with the serial ports below minor 64.
  if (major == 5 || (major == 4 && minor < 64)) return SerialPathKind::NotALine;
  if (major >= 136 && major <= 143) return SerialPathKind::TerminalLine;  // pseudo-terminals
  // Every other terminal line, whichever driver, is a device of the tty class.
  std::error_code ec;
  const std::filesystem::path subsystem = std::filesystem::read_symlink(
      "/sys/dev/char/" + std::to_string(major) + ":" + std::to_string(minor) + "/subsystem", ec);
  return !ec && subsystem.filename() == "tty" ? SerialPathKind::TerminalLine
                                              : SerialPathKind::NotALine;
}

namespace {

bool speedOf(int baud, speed_t& speed) {
  switch (baud) {
    case 50: speed = B50; return true;
    case 75: speed = B75; return true;
    case 110: speed = B110; return true;
    case 150: speed = B150; return true;
    case 300: speed = B300; return true;
    case 600: speed = B600; return true;
    case 1200: speed = B1200; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
  }
}

class PosixSerialLine : public SerialLine {
 public:
  explicit PosixSerialLine(int fd) : fd_(fd) {
    int bits = 0;
    modemControl_ = ioctl(fd_, TIOCMGET, &bits) == 0;
  }
  ~PosixSerialLine() override { ::close(fd_); }
  PosixSerialLine(const PosixSerialLine&) = delete;
  PosixSerialLine& operator=(const PosixSerialLine&) = delete;

  bool write(const std::string& bytes) override {
    // A full output buffer is waited on, but not for ever.
    const line_io::WriteOutcome w = line_io::writeAll(
        fd_, bytes, 2000, [this](const char* p, size_t n) { return ::write(fd_, p, n); });
    if (w.refused && deviceGone(w.error)) gone_ = true;
    return w.written;
  }

  int available() override { return line_io::bytesWaiting(fd_); }

  std::string read(int max) override {
    if (max <= 0) return {};
    line_io::ReadOutcome r =
        line_io::readUpTo(max, [this](char* p, size_t n) { return ::read(fd_, p, n); });
    // A line whose device went away (an unplugged adapter, a closed
    // pseudo-terminal) reads as an error from then on.
    if (r.result < 0 && deviceGone(r.error)) gone_ = true;
    return std::move(r.bytes);
  }

  void setDtr(bool on) override { modemLine(TIOCM_DTR, on); }
  void setRts(bool on) override { modemLine(TIOCM_RTS, on); }
  int waitHandle() const override { return fd_; }

  bool connected() override {
    if (gone_) return false;
    // A hang-up with nothing left to read: a pseudo-terminal whose other
    // end closed reports readable as well, then reads as an error.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && available() == 0)
      gone_ = true;
    return !gone_;
  }

  bool modemControl() override { return modemControl_; }

 private:
  static bool deviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

  void modemLine(int bit, bool on) {
    // Lines without modem control (a pseudo-terminal) just ignore it.
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
  }

  int fd_;
  bool gone_ = false;
  bool modemControl_ = false;
};

}  // namespace

bool lineTermios(const LineSettings& s, termios& t) {
  speed_t speed;
  if (!speedOf(s.baud, speed)) return false;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // HUPCL: DTR (the CW key) and RTS drop when the line is closed or the program dies.
  t.c_cflag |= CLOCAL | CREAD | HUPCL;
  switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return false;
  }
  switch (s.parity) {
    case 'N': case 'n': break;
    case 'E': case 'e': t.c_cflag |= PARENB; break;
    case 'O': case 'o': t.c_cflag |= PARENB | PARODD; break;
    // Stick parity: the keying line is opened with space parity.
    case 'S': case 's': t.c_cflag |= PARENB | CMSPAR; break;
    case 'M': case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    default: return false;
  }
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  else if (s.stopBits != 1) return false;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return cfsetispeed(&t, speed) == 0 && cfsetospeed(&t, speed) == 0;
}

namespace {
bool applySettings(int fd, const LineSettings& s) {
  termios t{};
  return tcgetattr(fd, &t) == 0 && lineTermios(s, t) && tcsetattr(fd, TCSANOW, &t) == 0;
}
}  // namespace

std::unique_ptr<SerialLine> openSerialPort(const std::string& device, const LineSettings& settings,
                                           OpenFailure& failure) {
  failure = OpenFailure::None;
  if (device.empty()) {
    failure = OpenFailure::NotAvailable;
    return nullptr;
  }
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = (errno == ENOENT || errno == ENXIO || errno == ENODEV || errno == ENOTDIR)
                  ? OpenFailure::NotAvailable
                  : OpenFailure::Other;
    return nullptr;
  }
  struct stat st {};
  termios probe{};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || tcgetattr(fd, &probe) != 0) {
    ::close(fd);
    failure = OpenFailure::NotAvailable;  // a file or a device that is no serial line
    return nullptr;
  }
  if (!applySettings(fd, settings)) {
    ::close(fd);
    failure = OpenFailure::Other;
    return nullptr;
  }
  tcflush(fd, TCIOFLUSH);
  return std::make_unique<PosixSerialLine>(fd);
}

}  // namespace qz
