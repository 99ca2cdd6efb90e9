/*
 * Plays the device side of a keyer's serial protocol on the master end of a pseudo-terminal. A
 * worker thread started by the constructor loops in run(): it reads host bytes, feeds them one by
 * one to command(), moves buffered text into the keyed record as each character's time comes, and
 * reports status changes. Everything command() changes is shared with the getters under one mutex.
 * The destructor stops the thread before it closes the descriptor that the thread polls.
 */
#include "support/winkeyer_emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>

#include "station/keyer_device.h"

namespace qz::test {

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The parameter bytes of each command 0x01 to 0x1F (the datasheet's table);
// 0x00 (admin) takes its sub-command and, for some, one more.
int parameterBytes(unsigned char command) {
  static constexpr int kCount[32] = {1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                                     1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};
  // Bytes from 0x80 up also end here with 0, so they count as complete one-byte commands and are
  // ignored.
  return command < 32 ? kCount[command] : 0;
}

}  // namespace

WinKeyerEmulator::WinKeyerEmulator(int version, size_t capacity, double timeScale)
    : version_(version), capacity_(capacity), timeScale_(timeScale) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  // On failure device_ stays empty and no thread starts, which is why the destructor tests both
  // the thread and the descriptor.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  termios t{};
  tcgetattr(master_, &t);
  // Raw mode stops the terminal from echoing bytes, translating line ends or acting on values such
  // as 0x03, which are plain data here.
  cfmakeraw(&t);
  tcsetattr(master_, TCSANOW, &t);
  device_ = ptsname(master_);
  thread_ = std::thread([this] { run(); });
}

WinKeyerEmulator::~WinKeyerEmulator() {
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
}

void WinKeyerEmulator::write(unsigned char b) {
  ssize_t n = ::write(master_, &b, 1);
  (void)n;
}

void WinKeyerEmulator::sendStatus() {
  // The top two bits mark a status byte: busy alone gives 0xC4. With a capacity of 128 the XOFF
  // bit appears at 86 bytes (258 > 256), not at 85.
  const int status = 0xC0 | (breakIn_ ? 0x02 : 0) | (busy_ ? 0x04 : 0) | (keyDown_ ? 0x08 : 0) |
                     (buffer_.size() * 3 > capacity_ * 2 ? 0x01 : 0);
  if (status == lastStatus_ || !open_) return;
  lastStatus_ = status;
  write(static_cast<unsigned char>(status));
}

void WinKeyerEmulator::command(unsigned char b) {
  if (pendingCommand_.empty()) {
    // Tested only when no command is pending, so a parameter in the text range stays a parameter:
    // 0x02 0x20 sets speed 32.
    if (b >= 0x20 && b < 0x80) {  // text
      if (firstText_ < 0) firstText_ = now();
      if (buffer_.size() < capacity_) {
        buffer_ += static_cast<char>(b);
      } else {
        ++dropped_;
      }
      return;
    }
    pendingCommand_.push_back(b);
  } else {
    pendingCommand_.push_back(b);
  }
  const unsigned char c = pendingCommand_[0];
  const size_t want = c == 0x00 ? 2 : 1 + static_cast<size_t>(parameterBytes(c));
  if (c == 0x00 && pendingCommand_.size() == 2 && pendingCommand_[1] != 0x02 &&
      pendingCommand_[1] != 0x03 && pendingCommand_[1] != 0x04) {
    pendingCommand_.clear();  // other admin commands: not needed here
    return;
  }
  if (pendingCommand_.size() < want) return;
  const std::vector<unsigned char> p = pendingCommand_;
  pendingCommand_.clear();
  switch (c) {
    case 0x00:
      if (p[1] == 0x02) {
        open_ = true;
        // No real status equals -1, so the next sendStatus() reports the state after the version
        // byte, even if it is unchanged.
        lastStatus_ = -1;
        write(static_cast<unsigned char>(version_));
      } else if (p[1] == 0x03) {
        open_ = false;
      }
      break;
    case 0x02:
      speed_ = p[1];
      break;
    case 0x03:
      weight_ = p[1];
      break;
    case 0x0A:  // clear buffer: the character keyed ends too
      buffer_.clear();
      clear_ = now();
      break;
    case 0x0B:
      keyDown_ = p[1] != 0;
      break;
    case 0x18:
      ptt_ = p[1] != 0;
      break;
    case 0x1B: {  // merge letters: a prosign, kept in the buffer as one mark
      // Text bytes start at 0x20, so 0x01 cannot be mistaken for text. The mark takes three bytes
      // and goes in whole or not at all.
      const std::string prosign =
          std::string("\x01") + static_cast<char>(p[1]) + static_cast<char>(p[2]);
      if (buffer_.size() + 2 < capacity_) buffer_ += prosign;
      break;
    }
    default:
      break;
  }
  if (c == 0x0A) {
    // With no end time pending, run() can start the next text at once.
    charEnds_ = 0;
    busy_ = false;
  }
}

void WinKeyerEmulator::run() {
  while (!quit_) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
      unsigned char bytes[256];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      std::lock_guard<std::mutex> lock(mutex_);
      for (ssize_t i = 0; i < n; ++i) {
        received_ += static_cast<char>(bytes[i]);
        command(bytes[i]);
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const double t = now();
    // squeezePaddle() only sets the flag; the work is done here. The 50 ms hold is not scaled by
    // timeScale_, and text arriving meanwhile waits in the buffer.
    if (paddle_) {  // break-in: the buffer and the character keyed end
      paddle_ = false;
      buffer_.clear();
      charEnds_ = t + 0.05;
      breakIn_ = true;
      busy_ = true;
    } else if (charEnds_ > 0 && t >= charEnds_) {
      charEnds_ = 0;
      breakIn_ = false;
      busy_ = false;
    }
    // Runs after the expiry check, so one pass can end a character and start the next; busy_ is
    // true again before sendStatus() and the host sees no idle gap.
    if (charEnds_ == 0 && !buffer_.empty() && open_) {
      std::string one(1, buffer_[0]);
      if (buffer_[0] == '\x01') {
        keyed_ += "<" + buffer_.substr(1, 2) + ">";
        one = buffer_.substr(1, 2);
        buffer_.erase(0, 3);
      } else {
        keyed_ += buffer_[0] == '|' ? "" : buffer_.substr(0, 1);
        // A '|' leaves nothing in keyed_ but still takes the time of an apostrophe.
        if (buffer_[0] == '|') one = "'";
        buffer_.erase(0, 1);
      }
      busy_ = true;
      charEnds_ = t + MorseSeconds(one, speed_ > 0 ? speed_ : 20) * timeScale_;
    }
    sendStatus();
  }
}

std::string WinKeyerEmulator::keyed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keyed_;
}
bool WinKeyerEmulator::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Text waiting in the buffer counts too, as busy_ is set only once run() starts a character.
  return busy_ || !buffer_.empty();
}
bool WinKeyerEmulator::hostOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}
int WinKeyerEmulator::speed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return speed_;
}
int WinKeyerEmulator::weight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return weight_;
}
bool WinKeyerEmulator::keyDown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keyDown_;
}
bool WinKeyerEmulator::ptt() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ptt_;
}
std::string WinKeyerEmulator::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}
size_t WinKeyerEmulator::dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}
double WinKeyerEmulator::firstTextTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Set once and not reset by a clear, whereas clear_ moves with each clear command.
  return firstText_;
}
double WinKeyerEmulator::clearTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clear_;
}
void WinKeyerEmulator::squeezePaddle() {
  std::lock_guard<std::mutex> lock(mutex_);
  paddle_ = true;
}

}  // namespace qz::test
