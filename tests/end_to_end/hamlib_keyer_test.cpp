// The radio's own keyer through rigctld with the dummy radio: the text, the
// speed, the stop and the voice keyer's PTT read back from the server's
// verbose log, in order.
#include "station/hamlib_keyer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "end_to_end/radio_emulator.h"
#include "platform/monotonic_clock.h"
#include "station/keyer.h"
#include "station/keyer_choice.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The real clock and real network lines, and Esc typed at a moment of the clock.
class NetworkHost : public test::TestHost {
 public:
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  // Asleep, as the real host naps: the tests on the real clock beside these keep their processor.
  void nap(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  std::unique_ptr<SerialLine> openTcp(const std::string& host, int port,
                                      OpenFailure& failure) override {
    return Host::openTcp(host, port, failure);
  }
  bool abortKeyTyped() override {
    return (escAt > 0 && monotonicNow() >= escAt) || TestHost::abortKeyTyped();
  }
  double escAt = -1;
};

TEST(HamlibKeyer, TextSpeedAndStopReachTheServerInOrder) {
  if (!test::RadioEmulator::available()) GTEST_SKIP() << "rigctld is not installed";
  test::TempDir dir;
  test::RadioEmulator radio(dir.path());
  ASSERT_TRUE(radio.startServer(true));

  NetworkHost host;
  Configuration config;
  config.speed = 30;
  config.messages[0] = "PARIS PARIS PARIS PARIS";
  Keyer keyer(host, config, std::make_unique<HamlibKeyer>(host, "127.0.0.1", radio.serverPort()));
  MessageInputs in;
  in.call = "DL1AB";
  in.keyerRst = "5NN";
  in.nextQso = 7;
  keyer.SendMessage(kSendKeyBase + 1, in);  // "#C #T #S#E"
  EXPECT_TRUE(keyer.takeLogAfterSend());
  keyer.ChangeSpeed(7);  // one word per minute faster, at once
  host.escAt = monotonicNow() + 0.3;
  const double started = monotonicNow();
  keyer.SendMessage(kSendKeyBase, in);
  EXPECT_LT(monotonicNow() - started, MorseSeconds("PARIS PARIS PARIS PARIS", 31) / 2)
      << "Esc ends the wait for the radio's keyer";
  // The voice keyer's PTT through the same server.
  RadioParameters server;
  server.family = RigFamily::Network;
  server.serverHost = "127.0.0.1";
  server.serverPort = radio.serverPort();
  config.devices.voicePtt = "HAMLIB";
  auto ptt = MakeVoicePtt(host, config, &server);
  EXPECT_TRUE(ptt(true));
  EXPECT_TRUE(ptt(false));
  radio.command("f");  // answered after everything before it

  std::ifstream in_(dir.path() / "rigctld.log");
  std::stringstream log;
  log << in_.rdbuf();
  const std::string text = log.str();
  size_t at = 0;
  for (const char* expected :
       {"KEYSPD 30", " DL1AB 5NN TT7'", "KEYSPD 31", " PARIS PARIS PARIS PARIS '", "cmd=stop_morse",
        "set_ptt ptt=1", "set_ptt ptt=0"}) {
    const size_t found = text.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << " after " << at << "\n" << text;
    at = found;
  }
}

TEST(HamlibKeyer, WhatTheRadiosKeyerTakes) {
  EXPECT_EQ(HamlibKeyer::Translate("CQ* DE G3ABC/P 5NN; ]'`"), "CQ? DE G3ABC/P 5NN ");
}

}  // namespace
}  // namespace qz
