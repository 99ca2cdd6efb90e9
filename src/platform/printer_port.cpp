#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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

// Runs a program (never through a shell) with its output read back, in the C
// locale so its words can be read; nullopt when it could not be started,
// failed, or did not finish within a few seconds (a scheduler that hangs
// must not hang the logger). started tells whether the program could be run at all.
std::optional<std::string> programOutput(const std::vector<std::string>& words, bool& started) {
  started = false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v(*e);
    if (!v.starts_with("LC_ALL=") && !v.starts_with("LANG=") && !v.starts_with("LANGUAGE="))
      env.emplace_back(v);
  }
  env.emplace_back("LC_ALL=C");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  started = true;
  std::string out;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      timedOut = n == 0;
      break;
    }
    char buffer[4096];
    ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (out.size() < 65536) out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// One spooler job: the lines go to the spooler's input; closing hands the job over.
class SpoolerPrinter : public Printer {
 public:
  SpoolerPrinter(int fd, pid_t pid, SpoolerCommand command)
      : fd_(fd), pid_(pid), command_(std::move(command)) {}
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
  int status() override { return spoolerQueueStatus(command_); }

 private:
  int fd_;
  pid_t pid_;
  SpoolerCommand command_;
};

std::unique_ptr<Printer> startSpooler(const SpoolerCommand& command) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
  // Whatever the spooler says must not land on the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A fixed argument list, never a shell: nothing typed can change the command.
  std::vector<char*> argv;
  for (const std::string& w : command.words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return nullptr;
  }
  shutdown(fds[0], SHUT_RD);
  // A spooler that stops reading must not hang the logger: writes wait a while, then fail.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::make_unique<SpoolerPrinter>(fds[0], pid, command);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

int biosPrinterStatus(int portStatus) { return ((portStatus & 0xF8) ^ 0x48) & 0xFF; }

std::optional<SpoolerCommand> spoolerCommand(const std::string& device) {
  SpoolerCommand c;
  c.words = words(device);
  if (c.words.empty() || (c.words[0] != "lp" && c.words[0] != "lpr")) return std::nullopt;
  // lp names its queue with -d and its server with -h; lpr with -P and -H.
  const std::string queueOption = c.words[0] == "lp" ? "-d" : "-P";
  const std::string serverOption = c.words[0] == "lp" ? "-h" : "-H";
  for (size_t i = 1; i < c.words.size(); ++i) {
    const std::string& w = c.words[i];
    for (auto [option, value] : {std::pair{&queueOption, &c.queue}, {&serverOption, &c.server}}) {
      if (w == *option && i + 1 < c.words.size())
        *value = c.words[i + 1];
      else if (w.size() > 2 && w.starts_with(*option))
        *value = w.substr(2);
    }
  }
  return c;
}

int queueStatusOf(const std::string& queue, const std::string& report) {
  bool enabled = false, accepting = false;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string_view line(report.data() + start, end - start);
    start = end + 1;
    if (line.starts_with("printer " + queue + " "))
      enabled = line.find(" disabled") == std::string_view::npos;
    else if (line.starts_with(queue + " accepting requests"))
      accepting = true;
  }
  return enabled && accepting ? kPrinterReady : kPrinterOffline;
}

int spoolerQueueStatus(const SpoolerCommand& command) {
  std::vector<std::string> lpstat{"lpstat"};
  if (!command.server.empty()) lpstat.insert(lpstat.end(), {"-h", command.server});
  std::string queue = command.queue;
  if (queue.empty()) {  // the spooler's default queue
    std::vector<std::string> ask = lpstat;
    ask.push_back("-d");
    bool started = false;
    std::optional<std::string> out = programOutput(ask, started);
    // A spooler without the status program cannot be asked: its jobs tell instead.
    if (!started) return kPrinterReady;
    const std::string mark = "system default destination: ";
    size_t at = out ? out->find(mark) : std::string::npos;
    if (at == std::string::npos) return kPrinterNoAnswer;
    size_t from = at + mark.size();
    queue = out->substr(from, out->find_first_of("\r\n", from) - from);
    if (queue.empty()) return kPrinterNoAnswer;
  }
  lpstat.insert(lpstat.end(), {"-p", queue, "-a", queue});
  bool started = false;
  std::optional<std::string> report = programOutput(lpstat, started);
  if (!started) return kPrinterReady;
  if (!report) return kPrinterNoAnswer;
  return queueStatusOf(queue, *report);
}

PrinterKind printerKind(const std::string& setting) {
  if (spoolerCommand(setting)) return PrinterKind::Spooler;
  struct stat st {};
  if (setting.starts_with(kAuditFilePrefix)) {
    const std::string name = setting.substr(kAuditFilePrefix.size());
    if (name.empty() || name.back() == '/') return PrinterKind::Refused;
    if (::lstat(name.c_str(), &st) != 0)
      return errno == ENOENT ? PrinterKind::AuditFile : PrinterKind::Refused;
    // A second name (a hard link) could be a file of the contest under another name.
    return S_ISREG(st.st_mode) && st.st_nlink == 1 ? PrinterKind::AuditFile : PrinterKind::Refused;
  }
  if (!setting.starts_with("/") || ::lstat(setting.c_str(), &st) != 0) return PrinterKind::Refused;
  return S_ISCHR(st.st_mode) ? PrinterKind::Device : PrinterKind::Refused;
}

std::unique_ptr<Printer> openPrinterPort(const std::string& device) {
  if (std::optional<SpoolerCommand> spooler = spoolerCommand(device)) return startSpooler(*spooler);
  // Never waiting: a named pipe nobody reads fails at once, a stuck device times out.
  // Never following a link: what it points at may have changed since start-up.
  const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  const bool file = device.starts_with(kAuditFilePrefix);
  const std::string path = file ? device.substr(kAuditFilePrefix.size()) : device;
  if (path.empty() || (!file && path[0] != '/')) return nullptr;
  // A device is never created: a printer that went away is a missing printer, not a new file.
  int fd = ::open(path.c_str(), flags | (file ? O_CREAT : 0), 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool right =
      fstat(fd, &st) == 0 && (file ? S_ISREG(st.st_mode) && st.st_nlink == 1 : S_ISCHR(st.st_mode));
  if (!right) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DevicePrinter>(fd, !file);
}

}  // namespace qz
