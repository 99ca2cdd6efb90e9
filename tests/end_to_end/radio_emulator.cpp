/*
 * Runs Hamlib's rigctld as a simulated radio and, on request, puts a serial line in front of it
 * through socat and rigctlcom, each a child process with its output in a log file. startServer()
 * must succeed first, because the port it settles on is the one that commands, restarts and the
 * serial bridge use afterwards. Startup is never assumed from a successful fork: the code polls
 * until the service accepts a connection, creates its links or answers on the line.
 */
#include "end_to_end/radio_emulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qz::test {

namespace {

using Clock = std::chrono::steady_clock;

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// A port the kernel hands out on loopback, free a moment ago.
int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  // The port field stays zero, which makes bind() choose an unused port; getsockname() then reads
  // back the choice. A result of 0 means failure.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

int connectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Tests the condition at least once, even with zero seconds, and once more after the deadline to
// catch a change during the last sleep. It stops at the first success, so conditions with side
// effects, such as reaping a child, are not run again.
template <typename Condition>
bool waitUntil(Condition condition, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

}  // namespace

// True means only that the fork worked. A program that cannot be executed shows up later, when
// running() finds the child gone with exit code 127.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
                         bool holdStdin) {
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps the child from inheriting the write end, which would stop its input from
  // ever reaching end of file. The copies dup2() makes do not carry the flag, so they survive the
  // exec.
  if (holdStdin && pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    int in = holdStdin ? pipeFds[0] : open("/dev/null", O_RDONLY);
    dup2(in, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (log >= 0) close(log);
  if (holdStdin) {
    close(pipeFds[0]);
    stdinPipe_ = pipeFds[1];
  }
  return pid_ > 0;
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // A successful waitpid() reaps the child and frees its pid for reuse, so pid_ is cleared to keep
  // stop() from signalling an unrelated process.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ChildProcess::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    bool reaped = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 3);
    if (!reaped) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (stdinPipe_ >= 0) close(stdinPipe_);
  stdinPipe_ = -1;
}

bool RadioEmulator::available() {
  return onPath("rigctld") && onPath("rigctlcom") && onPath("socat");
}

bool RadioEmulator::serveOn(int port) {
  std::vector<std::string> argv = {
      "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", std::to_string(port)};
  if (verbose_) argv.push_back("-vvvvv");
  if (!rigctld_.start(argv, dir_ / "rigctld.log")) return false;
  // The wait also ends when rigctld exits, for instance because it could not bind, so a true
  // result is not enough and running() is asked again.
  bool up = waitUntil(
      [&] {
        int fd = connectLoopback(port);
        if (fd >= 0) close(fd);
        return fd >= 0 || !rigctld_.running();
      },
      10);
  if (up && rigctld_.running()) return true;
  rigctld_.stop();
  return false;
}

bool RadioEmulator::startServer(bool verbose) {
  verbose_ = verbose;
  // A free port can be taken by someone else before rigctld binds it: a few tries.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = freeLoopbackPort();
    if (port_ != 0 && serveOn(port_)) return true;
  }
  return false;
}

// Reuses port_, so clients can reconnect to the same address. The previous server must already be
// stopped, since start() overwrites the stored pid.
bool RadioEmulator::restartServer() {
  for (int attempt = 0; attempt < 20; ++attempt) {  // the port may still be lingering
    if (serveOn(port_)) return command("M CW 500") == std::vector<std::string>{"RPRT 0"};
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return false;
}

bool RadioEmulator::startSerialRadio() {
  const std::filesystem::path radioEnd = dir_ / "radioline";
  if (!socat_.start({"socat", "pty,raw,echo=0,link=" + radioEnd.string(),
                     "pty,raw,echo=0,link=" + linePath().string()},
                    dir_ / "socat.log"))
    return false;
  // socat creates the two links after it starts; opening either end earlier would fail.
  if (!waitUntil(
          [&] { return std::filesystem::exists(radioEnd) && std::filesystem::exists(linePath()); },
          10))
    return false;
  // rigctlcom ends when its standard input closes: it is given a pipe held open.
  // Model 2 is Hamlib's network radio, here the dummy behind rigctld.
  if (!rigctlcom_.start({"rigctlcom", "-m", "2", "-r", "127.0.0.1:" + std::to_string(port_), "-R",
                         radioEnd.string(), "-S", "9600", "-vvvv"},
                        dir_ / "rigctlcom.log", true))
    return false;
  // It is ready once it answers FA; on the line.
  int fd = open(linePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool answered = waitUntil(
      [&] {
        char buf[64];
        // Discards late replies to earlier probes. This loop needs the non-blocking descriptor, or
        // it would hang on a quiet line.
        while (read(fd, buf, sizeof buf) > 0) {
        }
        if (write(fd, "FA;", 3) != 3) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ssize_t n = read(fd, buf, sizeof buf);
        return n > 0 && std::string(buf, static_cast<size_t>(n)).starts_with("FA");
      },
      15);
  close(fd);
  return answered && rigctlcom_.running();
}

// Opens a new connection for each command. An empty result means that connecting or sending
// failed, or that nothing came back.
std::vector<std::string> RadioEmulator::command(const std::string& line) {
  std::vector<std::string> lines;
  int fd = connectLoopback(port_);
  if (fd < 0) return lines;
  const std::string sent = line + "\n";
  if (write(fd, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
    close(fd);
    return lines;
  }
  // A get answers its value lines, a set "RPRT n"; both end when the line goes quiet.
  std::string got;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Allows 500 ms per wait for the first bytes, then takes 150 ms of silence as the end. "RPRT
    // 0\n" thus becomes the single element "RPRT 0".
    int wait = got.empty() ? 500 : 150;
    if (poll(&p, 1, wait) <= 0) {
      if (!got.empty()) break;
      continue;
    }
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  std::stringstream in(got);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

std::string RadioEmulator::logs() const {
  std::string all;
  for (const char* name : {"rigctld.log", "socat.log", "rigctlcom.log"}) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    // Keeps the last 3000 bytes of each log: one of 5000 bytes is shown from offset 2000. A log
    // that cannot be opened leaves just its heading.
    all += std::string("--- ") + name + "\n" +
           text.str().substr(text.str().size() > 3000 ? text.str().size() - 3000 : 0);
  }
  return all;
}

}  // namespace qz::test
