// The echo of a key typed into the empty callsign field with a radio linked,
// beside the same logger without a radio: Hamlib's dummy radio behind
// rigctld (answering at once), a radio on a serial line that answers after
// 200 to 250 ms or never, a radio server that takes the connection and never
// answers, and one that refuses the connection.
#include <atomic>
#include <fstream>
#include <stdexcept>

#include "key_echo.h"

namespace {

namespace fs = std::filesystem;

// Rig port COM1 on device (empty: a radio server, no device), the radio file radio.
std::string rigConfiguration(const std::string& device, const std::string& radio) {
  return "QZ_RIGPORT=1\r\n" + (device.empty() ? "" : "QZ_COM1=" + device + "\r\n") +
         "QZ_RADIO=" + radio +
         "\r\nQZ_BPS=9600\r\nQZ_DATABITS=8\r\nQZ_STOPBITS=1\r\nQZ_PARITY=N\r\nQZ_COMPORT=0\r\n";
}

// A radio file for the radio server on the loopback port, and the rig port set to it.
void radioServerFiles(const fs::path& folder, int port) {
  std::ofstream(folder / "NETRIG.QZ", std::ios::binary)
      << "HAMLIB : the radio server\r\n127.0.0.1 " << port << " : its address and port\r\n";
  std::ofstream(folder / "QZCONFIG.TXT", std::ios::binary) << rigConfiguration("", "NETRIG");
}

// A radio of the K family (the shipped TS2000 file) on the far end of a
// pseudo-terminal pair: FA; and MD; answered after a delay, or never.
class SerialRadio {
 public:
  SerialRadio(int minDelayMs, int maxDelayMs, bool answers)
      : minDelay_(minDelayMs), maxDelay_(maxDelayMs), answers_(answers) {
    char path[128];
    if (openpty(&master_, &slave_, path, nullptr, nullptr) == 0) name_ = path;
    thread_ = std::thread([this] { run(); });
  }
  ~SerialRadio() {
    stop_ = true;
    thread_.join();
    close(master_);
    close(slave_);
  }
  const std::string& device() const { return name_; }

 private:
  void run() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay(minDelay_, maxDelay_);
    std::string got;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      got.append(buf, static_cast<size_t>(n));
      for (size_t end; (end = got.find(';')) != std::string::npos;) {
        const std::string command = got.substr(0, end + 1);
        got.erase(0, end + 1);
        if (!answers_) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        const std::string reply = command == "FA;"   ? "FA00014025000;"
                                  : command == "MD;" ? "MD3;"
                                                     : "";
        if (!reply.empty() && write(master_, reply.data(), reply.size()) < 0) return;
      }
    }
  }
  int master_ = -1, slave_ = -1;
  std::string name_;
  int minDelay_, maxDelay_;
  bool answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A radio server that takes the connection, reads what it is asked and never answers.
class SilentServer {
 public:
  SilentServer() {
    listener_ = bench::loopbackSocket(true, port_);
    thread_ = std::thread([this] { run(); });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    for (int fd : peers_) close(fd);
    close(listener_);
  }
  int port() const { return port_; }

 private:
  void run() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : peers_) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer >= 0) peers_.push_back(peer);
      }
      char buf[512];
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents & POLLIN && read(fds[i].fd, buf, sizeof buf) <= 0) fds[i].events = 0;
    }
  }
  int listener_ = -1, port_ = 0;
  std::vector<int> peers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bench::KeyEchoSetup serialRadio(const char* name, int minDelayMs, int maxDelayMs, bool answers) {
  return {name,
          [=](const fs::path& folder) {
            auto radio = std::make_shared<SerialRadio>(minDelayMs, maxDelayMs, answers);
            std::ofstream(folder / "QZCONFIG.TXT", std::ios::binary)
                << rigConfiguration(radio->device(), "TS2000");
            return std::shared_ptr<void>(radio);
          },
          {}};
}

bench::KeyEchoSetup rigctldDummy() {
  return {"KeyEcho_RigctldDummyRadio",
          [](const fs::path& folder) {
            const int port = bench::freeLoopbackPort();
            auto server = std::make_shared<bench::ChildProgram>(std::vector<std::string>{
                "rigctld", "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(port)});
            if (!bench::acceptsOn(port, 10))
              throw std::runtime_error("rigctld did not start (Debian's libhamlib-utils)");
            radioServerFiles(folder, port);
            return std::shared_ptr<void>(server);
          },
          {}};
}

bench::KeyEchoSetup serverAt(const char* name, bool silent) {
  return {name,
          [=](const fs::path& folder) {
            std::shared_ptr<SilentServer> server;
            int port = 0;
            if (silent) {
              server = std::make_shared<SilentServer>();
              port = server->port();
            } else {
              port = bench::freeLoopbackPort();  // nobody listens there: refused
            }
            radioServerFiles(folder, port);
            return std::shared_ptr<void>(server);
          },
          {}};
}

}  // namespace

int main(int argc, char** argv) {
  bench::registerKeyEcho(bench::noSetup("KeyEcho_NoRadio"));
  bench::registerKeyEcho(rigctldDummy());
  bench::registerKeyEcho(serialRadio("KeyEcho_SerialRadioAnswersIn200To250ms", 200, 250, true));
  bench::registerKeyEcho(serialRadio("KeyEcho_SerialRadioNeverAnswers", 0, 0, false));
  bench::registerKeyEcho(serverAt("KeyEcho_RadioServerNeverAnswers", true));
  bench::registerKeyEcho(serverAt("KeyEcho_RadioServerRefuses", false));
  return bench::runKeyEcho(argc, argv, "KeyEcho_NoRadio");
}
