// Absurd settings and unusable ports: the keyer keeps to its limits and
// never crashes, never hangs, never keys what it cannot key.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "key_line_recording.h"
#include "platform/serial_port.h"
#include "station/keyer.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The test host with the machine's own serial lines behind its serial seam.
class RealSerialHost : public test::TestHost {
 public:
  std::unique_ptr<SerialLine> openSerial(const std::string& device, const LineSettings& settings,
                                         OpenFailure& failure) override {
    // Counted before the attempt, so a port that fails to open counts too. The port test needs
    // this to tell a refused port from one never tried.
    ++opens;
    return openSerialPort(device, settings, failure);
  }
  int opens = 0;
};

TEST(KeyerWithBadSettings, AbsurdFileValuesStayWithinTheLimits) {
  std::string longText(3000, 'E');
  std::vector<std::string> lines = {
      "QZ_SPEED=0",         "QZ_SPEED=150",        "QZ_SPEED=99999999999",
      "QZ_WEIGHT=1000",     "QZ_WEIGHT=-7",        "QZ_KEYCAL=-1e30",
      "QZ_COMPORT=9",       "QZ_COMPORT=-1",       "QZ_COM1=ttyS0",
      "QZ_WINCLR=99",       "QZ_BKCLR=12",         "QZ_LOGCLR=-3",
      "QZ_CWZERO=X",        "QZ_BPS=110",          "MSG1=" + std::string(4000, '#'),
      "MSG2=#9" + longText, "MSG3=#C#C#C#N#N#E#E", "MSG4=\x01\x7f\xff"};
  std::vector<std::string> faulty;
  Configuration config = parseConfiguration(lines, false, &faulty);
  // Speeds, weights and ports out of range leave 28, 50 and 0, and port 0 means no CW port. The
  // bare name ttyS0 is accepted and gets /dev/ put before it.
  EXPECT_EQ(config.speed, 28);
  EXPECT_EQ(config.weight, 50);
  EXPECT_EQ(config.cwPort, 0);
  EXPECT_EQ(config.devices.com[0], "/dev/ttyS0");
  EXPECT_EQ(config.colours.window, 1);
  EXPECT_EQ(config.cwZero, '0');

  // Whatever reaches the keyer (the file's factor, a speed set in memory) is
  // clamped when the timing is set up.
  config.speed = -40;
  config.weight = 500;
  test::TestHost host;
  config.cwPort = 1;
  config.devices.com[0] = "/dev/ttyCW";
  Keyer keyer(host, config);
  keyer.SetupKeyerTiming();
  // The keyer works on the caller's own Configuration, so the clamped values can be read back
  // here: -40 has become 5 and 500 has become 80.
  EXPECT_EQ(config.speed, 5);
  EXPECT_EQ(config.weight, 80);
  EXPECT_EQ(config.keyCal, kDefaultKeyCal);
  config.speed = 99;
  keyer.SetupKeyerTiming();
  for (int memory = 1; memory <= 4; ++memory) {
    MessageInputs in;
    in.call = "DL1AB";
    in.name = std::string(500, '#');
    keyer.SendMessage(kSendKeyBase + memory - 1, in);
  }
  const auto spans = test::keyedSpans(*host.serialLines.at("/dev/ttyCW"));
  // 3000 E's are 3000 single dits with a space between neighbours, close to 6000 spans from that
  // message alone.
  EXPECT_GT(spans.size(), 3000u) << "the long message went out whole";
  EXPECT_FALSE(host.serialLines.at("/dev/ttyCW")->dtr);
}

TEST(KeyerWithBadSettings, PortsThatCannotKeyAreNoCwPort) {
  int master = -1, slave = -1;
  char name[256];
  // Fills name with the path of the slave end. Both ends stay open until the loop is done, so the
  // path still exists when the keyer tries it.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  for (const std::string& device :
       {std::string("/dev/qz-no-such-port"), std::string(name), std::string("/etc/hostname")}) {
    RealSerialHost host;
    Configuration config;
    // Port numbers count from 1, so port 3 is com[2].
    config.cwPort = 3;
    config.devices.com[2] = device;
    Keyer keyer(host, config);
    const double start = host.monotonicSeconds();
    keyer.SendMessage(kSendKeyBase, MessageInputs{});
    keyer.TuneTransmitter();
    // The clock is virtual and moves when something waits, so equal times mean that neither the
    // message nor the tuning waited at all.
    EXPECT_EQ(host.monotonicSeconds(), start) << device << ": nothing keyed, nothing to wait for";
    EXPECT_EQ(host.keysLeft(), 0u) << device;
    EXPECT_GE(host.opens, 1) << device;
    EXPECT_EQ(host.screen().text(25, 2, 30), std::string(30, ' ')) << device << ": no message";
  }
  close(master);
  close(slave);
}

}  // namespace
}  // namespace qz
