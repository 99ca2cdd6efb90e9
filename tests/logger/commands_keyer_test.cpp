// The keyer and the settings dialogs from the logging screen: the message
// keys in the callsign and exchange fields, keyboard mode, the typed words.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../station/key_line_recording.h"
#include "core/contest_file.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logging_fixture.h"
#include "services/second_file.h"
#include "station/keyer.h"
#include "station/voice_keyer.h"
#include "support/alsa_file_card.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The scan codes of the function keys follow one another, so AltF1 + n is the key of
// config.messages[n]: + 1 here is F2, and + 6 further down is F7 with messages[6].
constexpr int kAltF2 = scan::AltF1 + 1;

// The keyer works on the fixture's host and config, which as base class members exist before it. A
// message goes from the key pressed through the keyer to the recorded serial line, and sent()
// decodes that line after the run.
struct KeyedLogger : test::LoggingScreenFixture {
  Keyer keyer{host, config};

  KeyedLogger() {
    ctx.own = {"G4ZZZ", "", "EU:G"};
    ctx.lookupCountry = [](const std::string& call) -> CountryFound {
      if (call.rfind("DL", 0) == 0) return {2, "Germany", "EU", "EU:DL"};
      return {};
    };
    ctx.islandName = [](const std::string&) { return std::string("An Island"); };
    // Port 1 is devices.com[0]. The device name given to it below is also the one sent() looks up,
    // so the two must stay the same.
    config.cwPort = 1;
    config.keyCal = 100;
    config.devices.com[0] = "/dev/ttyCW";
    ctx.keyer = &keyer;
  }
  bool loggedUntilEnd(const std::string& tail) {
    host.type(tail);
    return runScreen() == LoopExit::End;
  }
  // The recorded marks and gaps are decoded with the keyer's unit as it is now, so the speed must
  // not have changed since the message was sent.
  std::string sent() {
    const auto& line = *host.serialLines.at("/dev/ttyCW");
    return test::decodeMorse(test::keyedSpans(line), countSeconds(keyer.timing().unit));
  }
  // Twelve header lines of 56 bytes come before the first QSO, so it starts at byte 672. The
  // length of 54 leaves off the line end.
  std::string firstQso() { return dir.read("TEST.ALL").substr(12 * 56, 54); }
};

TEST(KeyerOnTheLoggingScreen, PausedAtTheCallsignThenLoggedWhenItIsCompleted) {
  KeyedLogger l;
  l.host.type("DL1").pressExtended(kAltF2);
  // The rest of the call typed a little later: AB 5NN TT1 follow, then the exchange.
  const double later = l.host.monotonicSeconds() + 5;
  // Keys due five seconds on leave the keyer waiting after DL1, which is why the expected text has
  // a word gap in the call: DL1 AB.
  for (char c : std::string("AB\r12\r\rEND\r")) l.host.pressAt(later, Key::character(c));
  ASSERT_TRUE(l.loggedUntilEnd(""));
  // The report goes out as 5NN, with N for 9, and serial 001 as TT1, with T for 0. The 12 typed is
  // the serial received.
  EXPECT_EQ(l.sent(), "DL1 AB 5NN TT1");
  EXPECT_EQ(l.firstQso().substr(2, 12), "DL1AB       ");
  EXPECT_EQ(l.firstQso().substr(32, 4), "0012");
}

TEST(KeyerOnTheLoggingScreen, EndOfQsoMessageFromTheLastFieldLogsIt) {
  KeyedLogger l;
  l.host.type("DL1AB\r12\r").pressExtended(kAltF2);  // in the IOTA field
  // No Enter comes before END: the message key has to close the last field itself, or END would
  // land in the IOTA field.
  ASSERT_TRUE(l.loggedUntilEnd("END\r"));
  EXPECT_EQ(l.sent(), "DL1AB 5NN TT1");
  EXPECT_EQ(l.firstQso().substr(2, 12), "DL1AB       ");
}

TEST(KeyerOnTheLoggingScreen, NameMacroSendsTheSecondFilesName) {
  KeyedLogger l;
  l.ctx.secondFile.useMemory();
  ASSERT_TRUE(l.ctx.secondFile.add(*ParseListLine("DL1AB Hans Meier")));
  l.ctx.secondFile.setLoaded(true);
  l.config.messages[6] = "GM#N";
  l.host.type("DL1AB\r12\r").pressExtended(scan::AltF1 + 6);
  // This message does not log the QSO, so Enter must close the IOTA field. Of Hans Meier only the
  // first name is sent, after a word gap that GM#N does not hold.
  ASSERT_TRUE(l.loggedUntilEnd("\rEND\r"));
  EXPECT_EQ(l.sent(), "GM HANS");
}

TEST(KeyerOnTheLoggingScreen, KeyboardModeKeepsTheFieldsText) {
  KeyedLogger l;
  l.host.type("DL1").pressExtended(scan::altLetter('K'));
  // These keys go to the key line until Enter ends the mode; the AB typed afterwards joins the DL1
  // still in the field.
  l.host.type("tu\r");
  ASSERT_TRUE(l.loggedUntilEnd("AB\r12\r\rEND\r"));
  EXPECT_EQ(l.sent(), "TU");
  EXPECT_EQ(l.firstQso().substr(2, 12), "DL1AB       ");
}

TEST(KeyerOnTheLoggingScreen, SpeedKeysEditKeyAndTuningFromTheCallsignField) {
  KeyedLogger l;
  l.config.speed = 25;
  // From 25 the speed steps to 24, 23 and back to 24, and none of these keys is entered in the
  // callsign.
  l.host.type("DL1((").type(")");           // hot keys: slower, slower, faster
  l.host.pressExtended(scan::ShiftF1 + 5);  // Shift-F6: memory 6 edited
  l.host.type("qrz?\r");
  l.host.press(Key::character(chr::ctrl('t')));  // the carrier, until a key
  // The space only ends the carrier and does not reach the field, which goes on from DL1 with AB.
  l.host.type(" ");
  ASSERT_TRUE(l.loggedUntilEnd("AB\r12\r\rEND\r"));
  EXPECT_EQ(l.config.speed, 24);
  EXPECT_EQ(l.config.messages[5], "QRZ?");
  auto spans = test::keyedSpans(*l.host.serialLines.at("/dev/ttyCW"));
  ASSERT_EQ(spans.size(), 1u) << "one long mark: the tuning carrier";
  EXPECT_EQ(l.firstQso().substr(2, 12), "DL1AB       ") << "the field kept its text";
}

TEST(KeyerOnTheLoggingScreen, InAnSsbQsoTheMemoryKeysAreTheVoiceKeyers) {
  KeyedLogger l;
  std::vector<bool> ptt;
  VoiceKeyer voice(l.host, (l.dir.path() / "VOICE").string(), [&](bool on) {
    ptt.push_back(on);
    return true;
  });
  l.ctx.voiceKeyer = &voice;
  l.ctx.run.modeIndex = 2;
  l.ctx.run.modeDigit = '1';
  l.host.pressExtended(kAltF2);
  ASSERT_TRUE(l.loggedUntilEnd("END\r"));
  const auto& shown = l.host.messagesAtPause;
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& m) {
    return m.rfind("F2.WAV not found", 0) == 0;
  })) << ::testing::PrintToString(shown);
  EXPECT_EQ(l.host.serialLines.count("/dev/ttyCW"), 0u) << "no CW in an SSB QSO";
  EXPECT_TRUE(ptt.empty());
}

TEST(KeyerOnTheLoggingScreen, InAnSsbQsoShiftAndTheKeyRecordsTheVoiceMessageUntilEnter) {
  KeyedLogger l;
  test::AlsaFileCard card(l.dir.path());
  const SoundClip heard = test::GlidingTone(3.0, kVoiceRecordRate);
  card.hear(heard.samples);
  std::vector<bool> ptt;
  VoiceKeyer voice(l.host, (l.dir.path() / "VOICE").string(), [&](bool on) {
    ptt.push_back(on);
    return true;
  });
  l.ctx.voiceKeyer = &voice;
  l.ctx.run.modeIndex = 2;
  l.ctx.run.modeDigit = '1';
  // The operator speaks for a while once the prompt shows, then types the key that ends it.
  const std::string prompt = "Recording F2.WAV - Enter keeps it, Esc keeps the old one";
  int prompts = 0;
  l.host.beforeKey = [&] {
    // Other keys pass at once; only under the prompt is there a real wait of 0.4 s, during which
    // the card's sound is recorded.
    if (l.host.screen().text(25, 2, static_cast<int>(prompt.size())) != prompt) return;
    ++prompts;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  };
  auto recorded = [&]() -> std::vector<std::int16_t> {
    std::string error;
    const std::optional<SoundClip> clip = ReadWav(voice.path(2), error);
    return clip ? clip->samples : std::vector<std::int16_t>{};
  };

  l.host.pressExtended(scan::ShiftF1 + 1).type("\r");
  ASSERT_TRUE(l.loggedUntilEnd("END\r"));
  EXPECT_EQ(prompts, 1);
  const std::vector<std::int16_t> kept = recorded();
  // The limit of 0.3 s leaves 0.1 s of the wait for the recording to start. Staying below the
  // three seconds heard also keeps the sample comparison within bounds.
  ASSERT_GT(kept.size(), static_cast<size_t>(0.3 * kVoiceRecordRate)) << "what was said meanwhile";
  ASSERT_LT(kept.size(), heard.samples.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), heard.samples.begin()))
      << "the sound input, sample for sample";
  EXPECT_TRUE(l.host.screen().text(25, 2, 60).find("Recording") == std::string::npos)
      << "the prompt goes when the recording ends";

  l.host.pressExtended(scan::ShiftF1 + 1).press(Key::character(chr::Esc));
  ASSERT_TRUE(l.loggedUntilEnd("END\r"));
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(recorded(), kept) << "Esc keeps the old message";
  EXPECT_TRUE(ptt.empty()) << "recording never keys the transmitter";
  EXPECT_EQ(l.host.serialLines.count("/dev/ttyCW"), 0u) << "Shift and the key edits no CW memory";
}

TEST(KeyerOnTheLoggingScreen, TypedWords) {
  KeyedLogger l;
  int lineChanges = 0;
  l.ctx.lineSettingsChanged = [&] { ++lineChanges; };
  l.config.rigPort = 2;
  // Words are dispatched without the screen running, so the answers to a word's questions must be
  // queued before it.
  auto word = [&](const std::string& w) {
    CommandRequest r;
    r.word = w;
    return DispatchCommand(l.ctx, r);
  };
  EXPECT_EQ(word("CWTEST").kind, CommandResult::NewEntry);
  EXPECT_TRUE(l.config.cwTest);
  EXPECT_EQ(l.host.screen().text(25, 2, 16), "CW Sidetone ON  ");
  word("CWTEST");
  EXPECT_FALSE(l.config.cwTest);

  l.host.type("t\r");
  word("CWZERO");
  EXPECT_EQ(l.config.cwZero, 'T');

  l.host.type("1\r");
  word("STOPBITS");
  EXPECT_EQ(l.config.stopBits, 1);
  // Enter alone keeps the parity, so the count stays at the 1 that STOPBITS made.
  l.host.type("\r");
  word("PARITY");
  EXPECT_EQ(lineChanges, 1) << "only a new value reopens the rig port";

  word("CALIBRATE");  // "PARIS " measured at the factor in use, 100
  EXPECT_NEAR(l.config.keyCal, 98, 0.01);

  // Four Enters pass the earlier questions and the 5 answers the next one; the configuration holds
  // it as 40.
  l.host.type("\r\r\r\r5\r");
  CommandResult colour = word("COLOR");
  EXPECT_EQ(colour.kind, CommandResult::ToLoop);
  EXPECT_EQ(colour.loopCommand, "COLOUR");
  EXPECT_EQ(l.config.colours.backgroundPalette, 40);
  EXPECT_EQ(l.host.screen().palette0(), 5);
}

}  // namespace
}  // namespace qz
