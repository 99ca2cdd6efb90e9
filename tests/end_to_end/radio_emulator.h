#pragma once
// A radio for the end-to-end tests, made of Hamlib's own programs: rigctld
// serving the dummy radio (model 1) on a free loopback port and, for the
// serial families, rigctlcom emulating a TS-2000 on one end of a socat
// pseudo-terminal pair in front of it. Every process started here is
// stopped by its own number when the emulator goes.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qz::test {

// One child process, stopped (SIGTERM, then SIGKILL) and reaped on destruction.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program with its arguments, stdout and stderr to logFile. With
  // holdStdin the child reads a pipe that stays open until it is stopped.
  bool start(const std::vector<std::string>& argv, const std::filesystem::path& logFile,
             bool holdStdin = false);
  void stop();
  bool running();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdinPipe_ = -1;
};

class RadioEmulator {
 public:
  // True when rigctld, rigctlcom and socat can be run here.
  static bool available();

  explicit RadioEmulator(const std::filesystem::path& dir) : dir_(dir) {}

  // rigctld with the dummy radio on 127.0.0.1 and a free port; verbose: every
  // command it takes is written to its log.
  bool startServer(bool verbose = false);
  int serverPort() const { return port_; }
  // The pty pair and rigctlcom on its radio end; the logger's end is linePath().
  bool startSerialRadio();
  std::filesystem::path linePath() const { return dir_ / "rigline"; }

  // One command of Hamlib's network protocol to the server ("F 7025000",
  // "m"); the reply lines, or empty when the server did not answer.
  std::vector<std::string> command(const std::string& line);

  void stopSerialRadio() { rigctlcom_.stop(); }  // the radio stops answering
  void stopLine() { socat_.stop(); }             // the cable is pulled
  void stopServer() { rigctld_.stop(); }
  // rigctld again on the same port, the dummy radio in CW.
  bool restartServer();

  // The programs' own output, for a failing test.
  std::string logs() const;

 private:
  bool serveOn(int port);
  bool verbose_ = false;

  std::filesystem::path dir_;
  int port_ = 0;
  ChildProcess rigctld_, socat_, rigctlcom_;
};

}  // namespace qz::test
