#pragma once
// A WinKeyer for tests, on the far end of a pseudo-terminal, built from the
// host protocol of K1EL's WinKeyer 2/3 datasheet (no emulator of one exists
// in Debian): host open answered with the version byte, the commands with
// their parameter bytes, text into a buffer that it "keys" one character at
// a time at the speed set (faster by timeScale, so tests run quickly), and
// the status byte sent whenever busy, break-in or XOFF change. The paddle
// can be squeezed to break in.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qz::test {

class WinKeyerEmulator {
 public:
  // capacity: the bytes the buffer holds; XOFF above two thirds of it.
  explicit WinKeyerEmulator(int version = 23, size_t capacity = 128, double timeScale = 0.1);
  ~WinKeyerEmulator();
  WinKeyerEmulator(const WinKeyerEmulator&) = delete;
  WinKeyerEmulator& operator=(const WinKeyerEmulator&) = delete;

  // The device the logger opens; empty when no pseudo-terminal could be had.
  const std::string& device() const { return device_; }

  // What it keyed so far, prosigns as <AR>, <SK>, <KN>.
  std::string keyed() const;
  bool busy() const;
  bool hostOpen() const;
  int speed() const;
  int weight() const;
  bool keyDown() const;
  bool ptt() const;
  // Every byte the host wrote, and how many text bytes were lost to a full buffer.
  std::string received() const;
  size_t dropped() const;
  // The monotonic time the first text byte arrived, and the last clear
  // buffer; negative before.
  double firstTextTime() const;
  double clearTime() const;

  // The paddle touched: the message in the buffer ends (break-in).
  void squeezePaddle();

 private:
  void run();
  void command(unsigned char b);
  void sendStatus();
  void write(unsigned char b);

  std::string device_;
  int master_ = -1;
  int version_;
  size_t capacity_;
  double timeScale_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::vector<unsigned char> pendingCommand_;
  std::string buffer_, keyed_, received_;
  size_t dropped_ = 0;
  bool open_ = false, busy_ = false, breakIn_ = false, keyDown_ = false, ptt_ = false;
  int speed_ = 0, weight_ = 50;
  int lastStatus_ = -1;
  double charEnds_ = 0;  // the character being keyed ends then
  double firstText_ = -1, clear_ = -1;
  bool paddle_ = false;
};

}  // namespace qz::test
