// The WinKeyer keyer against the emulator on a pseudo-terminal.
#include "station/winkeyer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/monotonic_clock.h"
#include "platform/serial_port.h"
#include "station/keyer.h"
#include "support/test_host.h"
#include "support/winkeyer_emulator.h"

namespace qz {
namespace {

// The real clock and real serial lines; Esc typed at a moment of the clock.
class SerialHost : public test::TestHost {
 public:
  double monotonicSeconds() override { return monotonicNow(); }
  void waitUntil(double deadline) override { sleepUntilMonotonic(deadline); }
  // Asleep, as the real host naps: the tests on the real clock beside these keep their processor.
  void nap(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  std::unique_ptr<SerialLine> openSerial(const std::string& device, const LineSettings& settings,
                                         OpenFailure& failure) override {
    opened = settings;
    ++openings;
    return openSerialPort(device, settings, failure);
  }
  bool abortKeyTyped() override {
    return (escAt > 0 && monotonicNow() >= escAt) || TestHost::abortKeyTyped();
  }
  double escAt = -1;
  LineSettings opened;
  int openings = 0;
};

// Members are destroyed from the last up, so the keyer goes first, while the emulator is still
// there to take its host close. host and config stand before keyer because its construction uses
// them.
struct WinKeyerBench {
  test::WinKeyerEmulator emulator;
  SerialHost host;
  Configuration config;
  std::unique_ptr<Keyer> keyer;

  explicit WinKeyerBench(size_t capacity = 128) : emulator(23, capacity) {
    config.speed = 30;
    config.weight = 55;
    config.cwPort = 1;
    // The configuration names the same device as the WinKeyer object, so a keyer that also opened
    // its CW port would show up as a second opening.
    config.devices.com[0] = emulator.device();
    keyer =
        std::make_unique<Keyer>(host, config, std::make_unique<WinKeyer>(host, emulator.device()));
  }
  void send(int memory, const std::string& text) {
    // memory counts from 1: memory 2 fills messages[1] and sends key kSendKeyBase + 1.
    config.messages[static_cast<size_t>(memory - 1)] = text;
    MessageInputs in;
    in.call = "DL1AB";
    in.keyerRst = "5NN";
    in.nextQso = 7;
    keyer->SendMessage(kSendKeyBase + memory - 1, in);
  }
};

TEST(WinKeyer, HostOpenSpeedWeightAndTheBufferedText) {
  WinKeyerBench b;
  ASSERT_FALSE(b.emulator.device().empty());
  b.send(2, "#C #T #S; TU:]#E");
  // The message piece by piece: #C gives DL1AB, #T 5NN, #S TT7 from nextQso 7, the semicolon <AR>,
  // the colon <SK> and ] <KN>. #E keys nothing.
  EXPECT_EQ(b.emulator.keyed(), "DL1AB 5NN TT7<AR> TU<SK><KN>");
  EXPECT_FALSE(b.emulator.busy()) << "the keyer waits until the WinKeyer is done";
  EXPECT_TRUE(b.keyer->takeLogAfterSend());
  EXPECT_TRUE(b.emulator.hostOpen());
  EXPECT_EQ(b.host.openings, 1) << "the CW port is the WinKeyer's alone";
  EXPECT_EQ(b.host.opened.baud, 1200);
  EXPECT_EQ(b.host.opened.dataBits, 8);
  EXPECT_EQ(b.host.opened.parity, 'N');
  EXPECT_EQ(b.host.opened.stopBits, 2);
  EXPECT_EQ(b.emulator.speed(), 30);
  EXPECT_EQ(b.emulator.weight(), 55);
  b.keyer->ChangeSpeed(6);  // "(": one slower, at once
  b.keyer->ChangeSpeed(8);  // ";": 70 %
  // The commands may reach the emulator after ChangeSpeed has returned, so the speed is polled for
  // up to 100 * 5 ms = 0.5 s.
  for (int i = 0; i < 100 && b.emulator.speed() != 20; ++i)
    sleepUntilMonotonic(monotonicNow() + 0.005);
  // 30 less one is 29, and 70 % of that is 20.3, hence 20; without the first step it would be 21.
  EXPECT_EQ(b.emulator.speed(), 20);
  b.keyer.reset();
  for (int i = 0; i < 100 && b.emulator.hostOpen(); ++i)
    sleepUntilMonotonic(monotonicNow() + 0.005);
  EXPECT_FALSE(b.emulator.hostOpen()) << "host close when the keyer goes";
}

TEST(WinKeyer, XoffHoldsTheRestOfALongMessageBack) {
  // The text has 34 characters against a buffer of 24, so it cannot be handed over in one go.
  WinKeyerBench b(24);
  const std::string text = "CQ CQ CQ DE G3ABC G3ABC G3ABC TEST";
  b.send(1, text);
  EXPECT_EQ(b.emulator.dropped(), 0u);
  EXPECT_EQ(b.emulator.keyed(), text + " ");
}

TEST(WinKeyer, EscAndThePaddleEndTheMessage) {
  const std::string text = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS";
  {
    WinKeyerBench b;
    b.host.escAt = monotonicNow() + 0.3;
    // At 30 words a minute each PARIS takes two seconds, 16 s in all, so Esc at 0.3 s falls in the
    // first word.
    b.send(1, text);
    for (int i = 0; i < 400 && b.emulator.busy(); ++i) sleepUntilMonotonic(monotonicNow() + 0.005);
    const std::string keyed = b.emulator.keyed();
    EXPECT_LT(keyed.size(), text.size() / 2) << keyed;
    EXPECT_NE(b.emulator.received().find('\x0A'), std::string::npos) << "clear buffer";
  }
  {
    WinKeyerBench b;
    // send blocks until the message ends, so the paddle needs a thread of its own. It uses b by
    // reference and is joined before b goes.
    std::thread paddle([&] {
      sleepUntilMonotonic(monotonicNow() + 0.3);
      b.emulator.squeezePaddle();
    });
    const double started = monotonicNow();
    b.send(1, text);
    paddle.join();
    EXPECT_LT(monotonicNow() - started, 1.5) << "break-in ends the wait";
    EXPECT_LT(b.emulator.keyed().size(), text.size() / 2) << b.emulator.keyed();
  }
}

TEST(WinKeyer, AWinKeyerThatDoesNotAnswerSaysSo) {
  // A line with nothing behind it: host open is never answered.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname hands back a shared buffer, so the name is copied at once. The master stays open while
  // the WinKeyer is built, so the device can be opened but stays mute.
  const std::string device = ptsname(master);
  SerialHost host;
  WinKeyer silent(host, device);
  EXPECT_EQ(silent.problem(), "WinKeyer on " + device + " does not answer");
  ::close(master);
}

}  // namespace
}  // namespace qz
