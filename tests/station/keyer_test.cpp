// The keyer on the test host: the virtual clock stands for the monotonic one,
// so every recorded line change has the exact time the keyer aimed at.
#include "station/keyer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "key_line_recording.h"
#include "support/test_host.h"

namespace qz {
namespace {

constexpr const char* kCwDevice = "/dev/ttyCW";

// A keyer on a scripted host, with port, speed and weight set before the keyer is built. The keyer
// works on this very config, so tests can change k.config afterwards and read the keyer's own
// changes there. host and config are declared before keyer, so they are built first and outlive
// it.
struct KeyerBench {
  test::HookHost host;
  Configuration config;
  std::unique_ptr<Keyer> keyer;
  int beeps = 0;

  explicit KeyerBench(int speed = 25, int weight = 50) {
    config.speed = speed;
    config.weight = weight;
    // With this factor a unit is 1'550'000'000 / speed / 100 counts, 620000 at 25 WPM.
    config.keyCal = 100;
    config.cwPort = 2;
    config.devices.com[1] = kCwDevice;
    keyer = std::make_unique<Keyer>(host, config);
    keyer->errorBeep = [this] { ++beeps; };
  }
  bool opened() const { return host.serialLines.count(kCwDevice) != 0; }
  test::FakeSerial& line() { return *host.serialLines.at(kCwDevice); }
  double unit() const { return countSeconds(keyer->timing().unit); }
  // Reads everything recorded since the lists were last cleared, using the present unit, so a
  // speed change in between could make earlier elements misread.
  std::string sent() { return test::decodeMorse(test::keyedSpans(line()), unit()); }
  void send(int memory, const MessageInputs& in) {
    keyer->SendMessage(kSendKeyBase + memory - 1, in);
  }
};

MessageInputs entry(const std::string& call, bool inCallField = false, int nextQso = 7) {
  MessageInputs in;
  in.call = call;
  in.inCallField = inCallField;
  in.ownCall = "G3ABC";
  in.keyerRst = "5NN";
  in.nextQso = nextQso;
  return in;
}

TEST(Keyer, SendsAMemoryOnTheKeyLineWithTheLengthsOfTheTiming) {
  for (int weight : {50, 80}) {
    KeyerBench k(25, weight);
    k.send(2, entry("DL1AB"));  // "#C #T #S#E" from the report field
    EXPECT_EQ(k.sent(), "DL1AB 5NN TT7") << weight;
    // The #E at the end of memory 2 asks for the contact to be logged. Taking the request clears
    // it, so one message logs once.
    EXPECT_TRUE(k.keyer->takeLogAfterSend());
    EXPECT_FALSE(k.keyer->takeLogAfterSend()) << "read once";

    const LineSettings s = k.host.serialSettings.at(kCwDevice);
    EXPECT_EQ(s.baud, 300);
    EXPECT_EQ(s.parity, 'S');
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_EQ(k.line().lineChanges.front(), "RTS-") << "RTS is held off";
    EXPECT_EQ(k.line().lineChanges.back(), "DTR-");
    EXPECT_FALSE(k.line().rts);

    const KeyerTiming& t = k.keyer->timing();
    // Silences add up: an element is followed by gap, the end of a letter adds 2 units and a blank
    // 3 more. With a gap of one unit that makes 1, 3 and 6 units.
    const double dit = countSeconds(t.ditCount), dah = countSeconds(t.dahCount),
                 gap = countSeconds(t.gapCount), letter = gap + countSeconds(2 * t.unit),
                 word = letter + countSeconds(3 * t.unit);
    for (const test::KeyedSpan& span : test::keyedSpans(k.line())) {
      const double want = span.mark ? (span.seconds < 2 * k.unit() ? dit : dah)
                                    : (span.seconds < 2 * k.unit()     ? gap
                                       : span.seconds < 4.5 * k.unit() ? letter
                                                                       : word);
      EXPECT_NEAR(span.seconds, want, 1e-9) << weight << (span.mark ? " mark" : " space");
    }
  }
}

TEST(Keyer, TheClockUpdateWaitsWhileAMessageIsSent) {
  KeyerBench k;
  int ticks = 0;
  k.host.setTick([&] { ++ticks; });
  const double start = k.host.monotonicSeconds();
  k.send(1, entry(""));  // several seconds of TEST G3ABC  G3ABC TEST
  // The message must last long enough for clock updates to come due, or zero ticks would prove
  // nothing. The ticks counted after advance(2) show that the suspension has ended.
  EXPECT_GT(k.host.monotonicSeconds() - start, 3);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(k.host.tickSuspended());
  k.host.advance(2);
  EXPECT_GT(ticks, 0);
}

TEST(Keyer, SidetonePlaysTheElementsAndLeavesTheLineAlone) {
  KeyerBench k;
  k.config.cwTest = true;
  k.config.messages[4] = "e";
  k.send(5, entry(""));
  const KeyerTiming& t = k.keyer->timing();
  ASSERT_EQ(k.host.tones.events.size(), 4u);  // E, then the blank the message ends with
  EXPECT_EQ(k.host.tones.events[0].hz, kSidetoneHz);
  EXPECT_FLOAT_EQ(k.host.tones.events[0].ticks, t.dit);
  EXPECT_EQ(k.host.tones.events[1].hz, 0);
  EXPECT_FLOAT_EQ(k.host.tones.events[1].ticks, t.gap);
  // The E's own gap is followed by two dits of silence that end the letter, then by the word space
  // of the blank.
  EXPECT_FLOAT_EQ(k.host.tones.events[2].ticks, 2 * t.dit);
  EXPECT_FLOAT_EQ(k.host.tones.events[3].ticks, t.wordSpace);
  EXPECT_FALSE(k.opened()) << "sidetone mode never keys the transmitter";
  k.keyer->SendCharacter('\'');  // the apostrophe's short space
  EXPECT_FLOAT_EQ(k.host.tones.events.back().ticks, t.wordSpace / 5);
}

TEST(Keyer, PausesAtTheCallsignAndSendsWhatWasAddedWithTheRest) {
  struct Case {
    const char* completed;
    const char* sent;
  };
  // On resuming, the letters already sent are counted, not compared: three of DL2AB have gone out
  // as DL1, so just AB follows. With DL1 unchanged, nothing is added and the text after the
  // callsign comes next.
  for (const Case& c : {Case{"DL1AB", "DL1 AB 5NN TT7"}, Case{"DL2AB", "DL1 AB 5NN TT7"},
                        Case{"DL1", "DL1 5NN TT7"}}) {
    KeyerBench k;
    k.send(2, entry("DL1", true));
    EXPECT_TRUE(k.keyer->paused());
    EXPECT_FALSE(k.keyer->takeLogAfterSend());
    EXPECT_EQ(k.host.screen().text(24, 35, 23), " CW Keyer, Esc to quit ") << "still waiting";
    // The idle line decodes as a word space, which is where the blank in "DL1 AB" comes from.
    k.host.advance(3);  // the operator types the rest of the callsign
    k.keyer->SendMessage(0, entry(c.completed, true));
    EXPECT_FALSE(k.keyer->paused());
    EXPECT_EQ(k.sent(), c.sent) << c.completed;
    EXPECT_TRUE(k.keyer->takeLogAfterSend()) << c.completed;
    EXPECT_EQ(k.host.screen().text(24, 35, 23), std::string(23, ' '));
  }
  // Another memory key resumes the paused message instead of its own.
  KeyerBench k;
  k.send(2, entry("DL1", true));
  k.host.advance(1);
  k.send(5, entry("DL1AB", true));
  EXPECT_EQ(k.sent(), "DL1 AB 5NN TT7");
}

TEST(Keyer, EscFinishesTheElementAndDropsTheRestAndTheTypeAhead) {
  KeyerBench k;
  const double start = k.host.monotonicSeconds();
  k.host.pressAt(start + 0.2, Key::character('X'));
  k.host.pressAt(start + 0.3, Key::character(chr::Esc));
  k.send(1, entry(""));  // TEST G3ABC  G3ABC TEST
  const double took = k.host.monotonicSeconds() - start;
  EXPECT_GT(took, 0.3);
  // The element under way at 0.3 s may still finish, at most a dah, and up to two units of silence
  // are allowed besides.
  EXPECT_LT(took, 0.3 + 2 * k.unit() + countSeconds(k.keyer->timing().dahCount));
  EXPECT_EQ(k.host.keysLeft(), 0u) << "type-ahead discarded";
  EXPECT_FALSE(k.line().dtr);
  EXPECT_EQ(k.line().lineChanges.back(), "DTR-");
  const std::string part = k.sent();
  EXPECT_EQ(part.substr(0, 2), "TE");
  EXPECT_LT(part.size(), 5u);

  // The next message goes out whole; an aborted one never waits at a callsign.
  k.line().lineChanges.clear();
  // keyedSpans pairs the two lists by index, so both are cleared together; otherwise new changes
  // would be matched with old times.
  k.line().lineTimes.clear();
  // Ctrl-C aborts as Esc does. It comes while the callsign is being sent, before the place where
  // the message would pause.
  k.host.pressAt(k.host.monotonicSeconds() + 0.05, Key::character(chr::ctrl('c')));
  k.send(2, entry("DL1", true));
  EXPECT_FALSE(k.keyer->paused());
  k.line().lineChanges.clear();
  k.line().lineTimes.clear();
  k.send(5, entry("DL1"));
  EXPECT_EQ(k.sent(), "TU");
}

TEST(Keyer, KeysNothingWithoutAUsableLine) {
  struct Case {
    const char* name;
    int port;
    bool unavailable, pty;
  };
  for (const Case& c : {Case{"no CW port", 0, false, false}, Case{"no device", 2, true, false},
                        Case{"a pseudo-terminal", 2, false, true}}) {
    KeyerBench k;
    k.config.cwPort = c.port;
    if (c.unavailable) k.host.unavailableDevices.push_back(kCwDevice);
    // This line opens but cannot raise DTR, so it counts as opened though nothing is keyed. In the
    // other two cases no fake line is ever made.
    if (c.pty) k.host.onSerialOpen = [](test::FakeSerial& line) { line.noModemControl = true; };
    const double start = k.host.monotonicSeconds();
    k.send(1, entry(""));
    k.keyer->TuneTransmitter();
    EXPECT_EQ(k.host.monotonicSeconds(), start) << c.name << ": nothing to wait for";
    // The pseudo-terminal was let go again at once (its recording with it).
    EXPECT_EQ(k.opened(), c.pty) << c.name;
    EXPECT_EQ(k.host.screen().text(25, 2, 30), std::string(30, ' ')) << c.name;
  }
}

TEST(Keyer, TuningKeysUntilAKey) {
  KeyerBench k;
  const double start = k.host.monotonicSeconds();
  k.host.pressAt(start + 4, Key::character(' '));
  // Runs while the keyer is asking for a key. The prompt has to be checked here, since it is
  // erased by the time TuneTransmitter returns.
  k.host.beforeKey = [&] {
    EXPECT_EQ(k.host.screen().text(25, 2, 30), "Tuning - Press any key to stop");
  };
  k.keyer->TuneTransmitter();
  auto spans = test::keyedSpans(k.line());
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].seconds, 4, 1e-9);
  EXPECT_FALSE(k.line().dtr);
  EXPECT_EQ(k.host.screen().text(25, 2, 30), std::string(30, ' '));
}

TEST(Keyer, SlowKeyAndSpeedKeys) {
  KeyerBench k;
  // Request 8 switches to the slow speed and back, and the way back is not exact: 25 drops to 17,
  // then returns to 24. Request 7 adds one and 6 takes one away.
  for (auto [request, speed] : {std::pair{8, 17}, {8, 24}, {7, 25}, {6, 24}}) {
    k.keyer->ChangeSpeed(request);
    EXPECT_EQ(k.config.speed, speed) << request;
  }
  EXPECT_EQ(k.host.screen().text(25, 16, 29), "  24 WPM       Weight 50 %   ");
  k.config.speed = 99;
  k.keyer->ChangeSpeed(7);
  EXPECT_EQ(k.config.speed, 99);
  k.config.speed = 5;
  k.keyer->ChangeSpeed(6);
  EXPECT_EQ(k.config.speed, 5);
  // The 5 was written straight into config, so this shows that ChangeSpeed sets up the timing even
  // when the limit keeps the speed as it is: 3'100'000 counts a unit.
  EXPECT_EQ(k.keyer->timing().unit, 1'550'000'000 / 5 / 100);
}

TEST(Keyer, KeyboardModeSendsWhatIsTyped) {
  KeyerBench k;
  const double t0 = k.host.monotonicSeconds();
  k.host.type("c!q");
  for (int i = 0; i < 31; ++i) k.host.pressExtended(scan::Right);  // weight 81 is used as 80
  // Keys pressed later, one after the other, while nothing is being sent.
  k.host.pressAt(t0 + 100, Key::character(chr::Esc));  // does not leave keyboard mode
  k.host.pressAt(t0 + 101, Key::character(' '));
  k.host.pressAt(t0 + 102, Key::extended(scan::F1 + 4));     // memory 5: TU
  k.host.pressAt(t0 + 103, Key::character(chr::ctrl('a')));  // memory 4: #T #P
  k.host.pressAt(t0 + 200, Key::character(chr::Enter));
  std::string seen;
  // Overwritten each time a key is asked for, so in the end it holds the screen as it stood before
  // the last key, Enter.
  k.host.beforeKey = [&] {
    seen = k.host.screen().text(25, 1, 44) + "|" + k.host.screen().text(24, 1, 44);
  };
  k.keyer->KeyboardMode(entry("DL1AB"));
  EXPECT_EQ(k.config.weight, 80);
  EXPECT_EQ(seen,
            " Keyboard Mode   25 WPM       Weight 80 %   |"
            " Press Enter or Tab to return to logging    ");
  // A silence of 4.5 units or more decodes as one blank however long it is, so the long waits
  // between keys and the typed space leave single blanks. The ! keys nothing.
  EXPECT_EQ(k.sent(), "CQ TU 5NN TT6");
  EXPECT_EQ(k.host.screen().text(25, 1, 44), std::string(44, ' '));
  EXPECT_EQ(k.host.screen().text(24, 1, 44), std::string(44, ' '));
  EXPECT_FALSE(k.host.tickSuspended());
}

TEST(Keyer, EscInKeyboardModeStopsOnlyWhatIsSent) {
  KeyerBench k;
  const double t0 = k.host.monotonicSeconds();
  k.host.pressAt(t0 + 1, Key::extended(scan::AltF1));  // memory 1, a long one
  k.host.pressAt(t0 + 1.3, Key::character(chr::Esc));
  k.host.pressAt(t0 + 50, Key::character('e'));
  // Alt-K leaves keyboard mode as Enter does. The e pressed long after Esc is still sent, so Esc
  // alone did not leave it.
  k.host.pressAt(t0 + 60, Key::extended(scan::altLetter('K')));
  k.keyer->KeyboardMode(entry(""));
  const std::string sent = k.sent();
  EXPECT_EQ(sent.substr(0, 2), "TE");
  EXPECT_EQ(sent.back(), 'E') << sent << ": still in keyboard mode after Esc";
  EXPECT_LT(sent.size(), 8u);
}

TEST(Keyer, CalibrationMeasuresThePARISWord) {
  KeyerBench k;
  k.config.keyCal = 0;  // not calibrated yet, as a new configuration has it
  // Built again so that the constructor sees the 0. It must leave it alone, because 0 marks a
  // keyer still to be measured.
  k.keyer = std::make_unique<Keyer>(k.host, k.config);
  EXPECT_EQ(k.config.keyCal, 0);
  k.keyer->CalibrateAtStart();
  EXPECT_EQ(k.host.screen().text(12, 17, 32), "Calibrating keyer - Please wait.");
  // "PARIS " is 49 units on this keyer against the 50 it is taken for.
  EXPECT_NEAR(k.config.keyCal, 98, 0.01);
  // The letters of PARIS take 11 + 5 + 7 + 3 + 5 = 31 units, the four letter gaps 12 and the word
  // space 6, so 49 in all, and 100 * 49 / 50 is 98. The smaller factor lengthens the unit from
  // 620000 to about 632653 counts, which makes up for the missing unit.
  EXPECT_NEAR(k.keyer->timing().unit, 1'550'000'000.0 / 25 / 98, 1);
  k.keyer->CalibrateOnce();
  EXPECT_NEAR(k.config.keyCal, 98, 0.01) << "the measurement stands";

  KeyerBench known;
  known.config.keyCal = 123;
  known.keyer->CalibrateAtStart();
  EXPECT_EQ(known.config.keyCal, 123);
  EXPECT_FALSE(known.opened());

  KeyerBench none;
  none.config.cwPort = 0;
  none.config.keyCal = 0;
  none.keyer->CalibrateAtStart();
  none.keyer->CalibrateOnce();
  EXPECT_EQ(none.config.keyCal, 0);
}

TEST(Keyer, MemoryEditAndZeroCharacter) {
  KeyerBench k;
  k.host.type("tu 73 #e\r");
  k.keyer->EditMessage(kEditKeyBase + 4);
  EXPECT_EQ(k.config.messages[4], "TU 73 #E");
  k.host.type("\r");
  k.keyer->EditMessage(kEditKeyBase + 4);
  EXPECT_EQ(k.config.messages[4], "TU 73 #E") << "an empty answer keeps the text";
  k.keyer->EditMessage(kEditKeyBase + 9);  // no memory 10: nothing asked

  // x and TT are refused with a beep each and the question is asked again; t is taken and stored
  // as a capital.
  k.host.type("x\rTT\rt\r");
  k.keyer->ChooseZeroCharacter();
  EXPECT_EQ(k.config.cwZero, 'T');
  EXPECT_EQ(k.beeps, 2);
  // An empty answer goes back to 0 here, unlike in EditMessage, where it keeps what was set.
  k.host.type("\r");
  k.keyer->ChooseZeroCharacter();
  EXPECT_EQ(k.config.cwZero, '0');
  k.host.type("o\r");
  k.keyer->ChooseZeroCharacter();
  k.config.messages[8] = "#S";
  k.send(9, entry("", false, 105));
  EXPECT_EQ(k.sent(), "1O5");
}

}  // namespace
}  // namespace qz
