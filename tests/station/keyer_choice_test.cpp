// The keyer configured in QZ_KEYER, and what an unusable one does: it says
// so on row 25 and keys nothing.
#include "station/keyer_choice.h"

#include <gtest/gtest.h>

#include "station/keyer.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The remaining inputs keep their defaults: the messages sent in these tests need no more than a
// call, the own call and a report.
MessageInputs worked() {
  MessageInputs in;
  in.call = "DL1AB";
  in.ownCall = "G3ABC";
  in.keyerRst = "5NN";
  return in;
}

TEST(KeyerChoice, AnUnusableKeyerSaysSoOnRow25AndKeysNothing) {
  // cwPort counts from 1, with 0 for none, so 2 stands for /dev/ttyS1. hamlibRadio picks which
  // radio parameters the device is made with.
  struct Case {
    const char* keyer;
    int cwPort;
    bool hamlibRadio;
    const char* message;
  };
  RadioParameters hamlib;
  hamlib.family = RigFamily::Network;
  hamlib.serverHost = "localhost";
  hamlib.serverPort = 1;  // nothing listens there
  RadioParameters serial;
  serial.family = RigFamily::K;
  for (const Case& c : {
           Case{"HAMLIB", 0, false, "Hamlib keyer: the radio file is no HAMLIB one"},
           Case{"HAMLIB", 0, true, "Hamlib keyer: no radio server at localhost 1"},
           Case{"WINKEYER", 0, false, "WinKeyer: no CW port"},
           Case{"WINKEYER", 2, false, "WinKeyer: /dev/ttyS1 not available"},
           Case{"CWDAEMON", 0, false, "cwdaemon does not answer on localhost:1"},
       }) {
    test::TestHost host;
    Configuration config;
    config.devices.keyer = c.keyer;
    config.devices.cwDaemon = "localhost:1";
    config.cwPort = c.cwPort;
    // The radio server and cwdaemon share the address localhost:1, so that one entry refuses both.
    host.unavailableDevices = {"/dev/ttyS1", "localhost:1"};
    // A DTR keyer gets no device from MakeKeyerDevice, so none of the messages below could come
    // from one.
    ASSERT_NE(KeyerKindOf(config), KeyerKind::Dtr) << c.keyer;
    Keyer keyer(host, config, MakeKeyerDevice(host, config, c.hamlibRadio ? &hamlib : &serial));
    keyer.SendMessage(kSendKeyBase + 1, worked());
    EXPECT_EQ(host.screen().text(25, 2, static_cast<int>(std::string(c.message).size())), c.message)
        << c.keyer;
    // No line was opened at all, so a keyer that fails does not fall back to keying DTR on the CW
    // port.
    EXPECT_TRUE(host.serialLines.empty()) << c.keyer;
  }
}

// One Keyer lives through both messages: the failure of the first must not stick, and the second
// has to try the server anew.
TEST(KeyerChoice, AKeyerThatComesBackIsUsedAgain) {
  test::TestHost host;
  Configuration config;
  config.devices.keyer = "HAMLIB";
  RadioParameters hamlib;
  hamlib.family = RigFamily::Network;
  hamlib.serverHost = "shack-pc";
  hamlib.serverPort = 4532;
  host.unavailableDevices = {"shack-pc:4532"};
  Keyer keyer(host, config, MakeKeyerDevice(host, config, &hamlib));
  keyer.SendMessage(kSendKeyBase + 4, worked());  // "TU"
  EXPECT_EQ(host.screen().text(25, 2, 46), "Hamlib keyer: no radio server at shack-pc 4532");
  host.unavailableDevices.clear();  // the server is started
  keyer.SendMessage(kSendKeyBase + 4, worked());
  // Asserted first because at() throws when the line was never opened.
  ASSERT_EQ(host.serialLines.count("shack-pc:4532"), 1u);
  // b is the Hamlib network command that sends Morse, ended by the newline. The text is searched
  // for, so other commands may stand before it.
  EXPECT_NE(host.serialLines.at("shack-pc:4532")->written.find("b TU \n"), std::string::npos);
}

TEST(KeyerChoice, DtrUnlessAnotherIsSet) {
  Configuration config;
  test::TestHost host;
  // An empty setting counts as DTR, though AskPorts takes it as a question still to be answered.
  for (const char* dtr : {"", "DTR"}) {
    config.devices.keyer = dtr;
    EXPECT_EQ(KeyerKindOf(config), KeyerKind::Dtr);
    EXPECT_EQ(MakeKeyerDevice(host, config, nullptr), nullptr) << "the keyer times DTR itself";
  }
}

TEST(KeyerChoice, TheVoiceKeyersPtt) {
  test::TestHost host;
  Configuration config;
  config.cwPort = 1;
  config.devices.com[0] = "/dev/ttyCW";
  config.devices.voicePtt = "RTS";
  auto ptt = MakeVoicePtt(host, config, nullptr);
  EXPECT_TRUE(ptt(true));
  EXPECT_TRUE(ptt(false));
  const test::FakeSerial& line = *host.serialLines.at("/dev/ttyCW");
  // DTR drops before RTS rises, so the transmitter is never keyed with the CW key down; the second
  // call adds RTS- alone.
  EXPECT_EQ(line.lineChanges, (std::vector<std::string>{"DTR-", "RTS+", "RTS-"}))
      << "RTS keys the transmitter, DTR (the CW key) stays off";

  // The CW port is still set here, so the refusal comes from the absent radio parameters.
  config.devices.voicePtt = "HAMLIB";
  EXPECT_FALSE(MakeVoicePtt(host, config, nullptr)(true)) << "no radio server to ask";
  config.cwPort = 0;
  config.devices.voicePtt = "RTS";
  EXPECT_FALSE(MakeVoicePtt(host, config, nullptr)(true)) << "no CW port";
  config.devices.voicePtt = "NONE";
  // Succeeds even with cwPort 0, as there is no line to switch.
  EXPECT_TRUE(MakeVoicePtt(host, config, nullptr)(true)) << "the radio's VOX";
}

}  // namespace
}  // namespace qz
