#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace qz {

namespace {

// Writes all bytes, waiting up to a few seconds for a busy device.
bool writeAll(int fd, const std::string& bytes, bool socket) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                       : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

class DevicePrinter : public Printer {
 public:
  DevicePrinter(int fd, bool isDevice) : fd_(fd), isDevice_(isDevice) {}
  ~DevicePrinter() override { ::close(fd_); }
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  bool writeLine(const std::string& line) override { return writeAll(fd_, line + "\r\n", false); }

  int status() override {
    int raw = 0;
    if (isDevice_ && ioctl(fd_, LPGETSTATUS, &raw) == 0) return biosPrinterStatus(raw);
    return kPrinterReady;
  }

 private:
  int fd_;
  bool isDevice_;
};

// One spooler job: the lines go to the spooler's input; closing hands the job over.
class SpoolerPrinter : public Printer {
 public:
  SpoolerPrinter(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerPrinter() override {
    ::close(fd_);
    // The spooler takes the job and ends; it is not waited for longer than that.
    for (int i = 0; i < 500; ++i) {
      pid_t r = waitpid(pid_, nullptr, WNOHANG);
      if (r == pid_ || (r < 0 && errno != EINTR)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  bool writeLine(const std::string& line) override { return writeAll(fd_, line + "\r\n", true); }
  int status() override { return kPrinterReady; }

 private:
  int fd_;
  pid_t pid_;
};

std::unique_ptr<Printer> startSpooler(const std::string& command) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
  // Whatever the spooler says must not land on the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A fixed argument list, never a shell: nothing typed can change the command.
  char* argv[] = {const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return nullptr;
  }
  shutdown(fds[0], SHUT_RD);
  // A spooler that stops reading must not hang the logger: writes wait a while, then fail.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::make_unique<SpoolerPrinter>(fds[0], pid);
}

}  // namespace

int biosPrinterStatus(int portStatus) { return ((portStatus & 0xF8) ^ 0x48) & 0xFF; }

std::unique_ptr<Printer> openPrinterPort(const std::string& device) {
  if (device == "lp" || device == "lpr") return startSpooler(device);
  if (device.empty()) return nullptr;
  // Devices are never created: a missing printer is a missing printer, not a new file in /dev.
  // Never waiting either: a named pipe nobody reads fails at once, a stuck device times out.
  bool underDev = device.rfind("/dev/", 0) == 0;
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (underDev ? 0 : O_CREAT);
  int fd = ::open(device.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  bool isDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
  return std::make_unique<DevicePrinter>(fd, isDevice);
}

}  // namespace qz
