/*
 * Runs cwdaemon with its ALSA output led into a FIFO, takes the sound out at the pace of a real
 * card, and turns it back into text. The constructor creates the FIFO and its reader thread before
 * the daemon, then waits for the daemon's UDP port; on failure it leaves a reason in why_. The
 * reader appends samples and, for each block, its time and the sound still queued, under the mutex
 * that the query methods also take. DecodeMorseSound stands apart and works on any run of samples.
 */
#include "support/cwdaemon_capture.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "station/morse_timing.h"

extern char** environ;

namespace qz::test {

namespace {

constexpr int kLoud = 1500;  // a sample above this is sound

// A UDP port nothing uses now.
int freeUdpPort() {
  // Binding to port 0 lets the kernel choose; the number is free again once fd is closed. The
  // result is 0 when binding fails.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// Whether something has bound the UDP port (the kernel's own table).
bool udpPortBound(int port) {
  // The table writes ports in upper-case hex after a colon: 6789 is looked for as :1A85 with a
  // space behind, which keeps it from matching inside a longer field.
  char hex[8];
  std::snprintf(hex, sizeof hex, ":%04X ", port);
  for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line))
      if (line.find(hex) != std::string::npos && line.find(hex) < 50) return true;
  }
  return false;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (::access((d + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

double MonotonicNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

CwDaemonCapture::CwDaemonCapture() {
  if (!onPath("cwdaemon")) {
    why_ = "cwdaemon is not installed (apt-get install cwdaemon)";
    return;
  }
  char pattern[] = "/tmp/qz-cwdaemon-XXXXXX";
  if (!::mkdtemp(pattern)) {
    why_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  const std::string fifo = (dir_ / "sound").string();
  ::mkfifo(fifo.c_str(), 0600);
  const std::string config = (dir_ / "asound.conf").string();
  std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm \"quiet\"\n  file \"" << fifo
                        << "\"\n  format \"raw\"\n}\npcm.quiet { type null }\n";
  port_ = freeUdpPort();

  // The reader must hold the FIFO before the daemon opens its sound.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  fcntl(fd, F_SETPIPE_SZ, 4096);  // the least the kernel keeps: little sound waits in the pipe
  reader_ = std::thread([this, fd] { read(fd); });

  std::vector<std::string> args = {
      "cwdaemon", "-n", "-d", "null", "-x", "a", "-p", std::to_string(port_), "-y", "n"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"ALSA_CONFIG_PATH=" + config, "PATH=/usr/sbin:/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "cwdaemon.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawnp(&pid_, "cwdaemon", &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid_ = -1;
    why_ = "cwdaemon could not be started";
  }
  posix_spawn_file_actions_destroy(&actions);
  for (int i = 0; pid_ > 0 && i < 500 && !running_; ++i) {
    running_ = udpPortBound(port_);
    if (!running_) usleep(10'000);
  }
  if (!running_ && why_.empty()) why_ = "cwdaemon did not come up on port " + std::to_string(port_);
}

CwDaemonCapture::~CwDaemonCapture() {
  // The daemon ends while the reader still empties the FIFO, so it is not left hanging on a full
  // pipe; the reader is stopped after that.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  quit_ = true;
  if (reader_.joinable()) reader_.join();
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void CwDaemonCapture::read(int fd) {
  // Real time for the daemon: at most a millisecond of sound taken per
  // millisecond, with a few milliseconds of slack after a quiet spell.
  constexpr double kBytesPerSecond = kRate * 2.0;
  constexpr double kMaxBudget = 0.005 * kBytesPerSecond;
  // The budget is the number of bytes that may be read now. It grows with elapsed time and stops
  // at 5 ms worth: after a pause of 20 ms only 5 ms of sound may be taken at once.
  double budget = kMaxBudget, last = MonotonicNow();
  std::string pending;  // an odd byte waiting for its pair
  char buffer[4096];
  while (!quit_) {
    const double now = MonotonicNow();
    budget = std::min(kMaxBudget, budget + (now - last) * kBytesPerSecond);
    last = now;
    pollfd p{fd, POLLIN, 0};
    if (budget < 2 || ::poll(&p, 1, 1) <= 0) {
      usleep(500);
      continue;
    }
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, static_cast<size_t>(budget)));
    if (n <= 0) {
      usleep(500);
      continue;
    }
    budget -= static_cast<double>(n);
    pending.append(buffer, static_cast<size_t>(n));
    std::lock_guard<std::mutex> lock(mutex_);
    int left = 0;
    if (ioctl(fd, FIONREAD, &left) != 0) left = 0;
    // The block is noted before its samples are added, so samples_.size() is the index of its
    // first one. What the pipe still holds is turned from bytes into seconds.
    blocks_.push_back({samples_.size(), MonotonicNow(), left / kBytesPerSecond});
    size_t i = 0;
    for (; i + 1 < pending.size(); i += 2)
      samples_.push_back(
          static_cast<std::int16_t>(static_cast<unsigned char>(pending[i]) |
                                    (static_cast<unsigned char>(pending[i + 1]) << 8)));
    pending.erase(0, i);
    lastBlock_ = blocks_.back().time;
  }
  ::close(fd);
}

std::vector<std::int16_t> CwDaemonCapture::samples() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_;
}

double CwDaemonCapture::sampleTime(size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  double t = -1;
  // Blocks are in order of their first index, so the last one not past i holds it: with blocks
  // from 0, 100 and 180, sample 150 gets the time of the second. With no block the answer is -1.
  for (const Block& b : blocks_) {
    if (b.first > i) break;
    t = b.time;
  }
  return t;
}

double CwDaemonCapture::queuedAt(size_t i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  double q = 0;
  for (const Block& b : blocks_) {
    if (b.first > i) break;
    q = b.queued;
  }
  return q;
}

double CwDaemonCapture::firstSoundTime() const {
  // samples() copies and lets the mutex go; sampleTime takes it again, and holding it across that
  // call would lock up.
  const std::vector<std::int16_t> s = samples();
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > kLoud) return sampleTime(i);
  return -1;
}

void CwDaemonCapture::waitForQuiet(double seconds) const {
  // After 10 s the wait ends even if sound goes on, without telling the caller.
  const double until = MonotonicNow() + 10;
  while (MonotonicNow() < until) {
    const std::vector<std::int16_t> s = samples();
    size_t lastLoud = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::abs(s[i]) > kLoud) lastLoud = i;
    const double since = s.empty() ? 0 : MonotonicNow() - sampleTime(lastLoud);
    if (!s.empty() && since > seconds) return;
    usleep(20'000);
  }
}

std::string DecodeMorseSound(const std::vector<std::int16_t>& samples, int rate, double unit) {
  // A millisecond is sound when any sample in it is loud.
  const size_t ms = static_cast<size_t>(rate / 1000);
  std::vector<bool> sound;
  for (size_t i = 0; i + ms <= samples.size(); i += ms) {
    bool loud = false;
    for (size_t j = i; j < i + ms && !loud; ++j) loud = std::abs(samples[j]) > kLoud;
    sound.push_back(loud);
  }
  std::string text, pattern;
  auto flush = [&] {
    if (pattern.empty()) return;
    char found = '~';
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?=/,.(<'"))
      if (MorsePattern(c) == pattern) found = c;
    // These three settle which character stands for the pattern, whatever the loop found.
    if (pattern == ".----.") found = '\'';
    if (pattern == "-.--.") found = '(';
    if (pattern == "...-.-") found = '<';
    text += found;
    pattern.clear();
  };
  size_t i = 0;
  while (i < sound.size() && !sound[i]) ++i;
  while (i < sound.size()) {
    size_t j = i;
    while (j < sound.size() && sound[j] == sound[i]) ++j;
    const double seconds = static_cast<double>(j - i) / 1000;
    if (sound[i]) {
      // A dit lasts one unit and a dah three, so the split is at two: with a unit of 48 ms, 96 ms.
      pattern += seconds < 2 * unit ? '.' : '-';
    } else if (j < sound.size()) {
      // Gaps are 1, 3 or 7 units: at 48 ms, 144 ms ends a letter, 336 ms a word, and the limits
      // lie at 96 and 216 ms. A silence that runs to the end is not judged.
      if (seconds >= 4.5 * unit) {
        flush();
        text += ' ';
      } else if (seconds >= 2 * unit) {
        flush();
      }
    }
    i = j;
  }
  // The last letter has no judged gap after it, so it is finished here.
  flush();
  return text;
}

}  // namespace qz::test
