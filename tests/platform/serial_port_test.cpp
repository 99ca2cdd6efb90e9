#include "platform/serial_port.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

// A pseudo-terminal: the line the program opens is the slave side, the test
// plays the radio on the master side.
class Pty {
 public:
  Pty() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    path = name;
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::string readMaster(size_t want) {
    std::string out;
    char buf[256];
    pollfd p{master, POLLIN, 0};
    while (out.size() < want && poll(&p, 1, 1000) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  int master = -1, slave = -1;
  std::string path;
};

TEST(SerialPort, APseudoTerminalHasNoModemControl) {
  // DTR cannot key anything on a pseudo-terminal: the keyer must know.
  Pty pty;
  OpenFailure failure = OpenFailure::Other;
  auto line = openSerialPort(pty.path, LineSettings{300, 'S', 7, 1}, failure);
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->modemControl());
  line->setDtr(true);  // refused by the line, quietly
  line->setDtr(false);
}

TEST(SerialPort, AppliesTheLineSettings) {
  // A pseudo-terminal keeps speed, stop bits and the raw mode (it forces 8
  // bits without parity, which the termios test below covers).
  Pty pty;
  OpenFailure failure = OpenFailure::Other;
  auto line = openSerialPort(pty.path, LineSettings{9600, 'O', 7, 2}, failure);
  ASSERT_TRUE(line);
  EXPECT_EQ(failure, OpenFailure::None);
  termios t{};
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_EQ(cfgetispeed(&t), B9600);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));  // raw
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));

  auto other = openSerialPort(pty.path, LineSettings{4800, 'E', 8, 1}, failure);
  ASSERT_TRUE(other);
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B4800);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
}

TEST(SerialPort, TermiosForEachSetting) {
  struct Case {
    LineSettings settings;
    tcflag_t size;
    bool parity, odd, twoStops;
  };
  const Case cases[] = {
      {{1200, 'N', 8, 1}, CS8, false, false, false},
      {{9600, 'O', 7, 2}, CS7, true, true, true},
      {{4800, 'E', 7, 1}, CS7, true, false, false},
      {{300, 'n', 5, 2}, CS5, false, false, true},
      {{19200, 'e', 6, 1}, CS6, true, false, false},
  };
  for (const auto& c : cases) {
    termios t{};
    t.c_cflag = PARODD | CS8 | CRTSCTS;  // leftovers of an earlier user
    ASSERT_TRUE(lineTermios(c.settings, t)) << c.settings.baud;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops) << c.settings.baud;
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_EQ(t.c_cc[VMIN], 0);
  }
  termios t{};
  EXPECT_FALSE(lineTermios({1200, 'N', 8, 3}, t));
}

// The CW line is opened at 300 baud, space parity, 7 data bits (":300,S,7,1");
// mark parity is its twin. Plain parities clear a stick bit left by an earlier user.
TEST(SerialPort, StickParityForTheKeyingLine) {
  struct Case {
    char parity;
    bool stick, odd;
  };
  const Case cases[] = {{'S', true, false}, {'s', true, false}, {'M', true, true}, {'E', false, false},
                        {'O', false, true}, {'N', false, false}};
  for (const auto& c : cases) {
    termios t{};
    t.c_cflag = CMSPAR | PARODD;  // leftovers
    ASSERT_TRUE(lineTermios({300, c.parity, 7, 1}, t)) << c.parity;
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.stick) << c.parity;
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity != 'N') << c.parity;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.parity;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7)) << c.parity;
  }
}

// DTR is the CW key: when the line is closed, or the program dies, the kernel
// must drop DTR and RTS, also when an earlier user of the port switched that off.
TEST(SerialPort, ClosingTheLineLetsTheKeyUp) {
  termios t{};
  t.c_cflag = CS8;  // no HUPCL
  ASSERT_TRUE(lineTermios({300, 'S', 7, 1}, t));
  EXPECT_TRUE(t.c_cflag & HUPCL);
}

TEST(SerialPort, CarriesBytesBothWaysWithoutWaiting) {
  Pty pty;
  OpenFailure failure;
  auto line = openSerialPort(pty.path, LineSettings{}, failure);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->available(), 0);
  EXPECT_EQ(line->read(10), "");  // nothing there: returns at once

  std::string command("FA;\n\x00\xFF", 6);
  EXPECT_TRUE(line->write(command));
  EXPECT_EQ(pty.readMaster(command.size()), command);  // no newline translation

  std::string answer = "FA00014025000;\r\n";
  ASSERT_EQ(write(pty.master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  for (int i = 0; i < 100 && line->available() < static_cast<int>(answer.size()); ++i) usleep(1000);
  EXPECT_EQ(line->available(), static_cast<int>(answer.size()));
  EXPECT_EQ(line->read(5), "FA000");
  EXPECT_EQ(line->read(100), "14025000;\r\n");
  EXPECT_EQ(line->available(), 0);
  line->setDtr(true);  // a pseudo-terminal has no modem lines: harmless
  line->setRts(false);
}

TEST(SerialPort, TellsMissingDevicesFromOtherFailures) {
  test::TempDir dir;
  dir.write("notaport", "x");
  Pty pty;
  struct Case {
    std::string device;
    LineSettings settings;
    OpenFailure expected;
  };
  const Case cases[] = {
      {"/dev/ttyNOSUCH9", {}, OpenFailure::NotAvailable},
      {"", {}, OpenFailure::NotAvailable},
      {(dir.path() / "notaport").string(), {}, OpenFailure::NotAvailable},
      {"/dev/null", {}, OpenFailure::NotAvailable},  // a device, but no serial line
      {pty.path, LineSettings{1234, 'N', 8, 1}, OpenFailure::Other},
      {pty.path, LineSettings{1200, 'X', 8, 1}, OpenFailure::Other},
      {pty.path, LineSettings{1200, 'N', 9, 1}, OpenFailure::Other},
  };
  for (const auto& c : cases) {
    OpenFailure failure = OpenFailure::None;
    EXPECT_FALSE(openSerialPort(c.device, c.settings, failure)) << c.device;
    EXPECT_EQ(failure, c.expected) << c.device;
  }
}

}  // namespace
}  // namespace qz
