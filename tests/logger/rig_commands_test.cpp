// Rig control on the logging screen: LINK, STEP, the arrow keys, a typed
// frequency, the poll of the clock tick and the radio's band and mode changes
// performed as typed commands.
#include <gtest/gtest.h>

#include "core/qso_record.h"
#include "logger/commands.h"
#include "logger/logging_screen.h"
#include "logger/setup_questions.h"
#include "logging_fixture.h"
#include "station/rig.h"
#include "support/test_host.h"
#include "toolkit/error_beep.h"

namespace qz {
namespace {

using test::FakeSerial;

constexpr const char* kDevice = "/dev/ttyUSB3";

// A radio of the K family on the fake line: FA; MD; and FA...; to tune.
struct Radio {
  long hz = 14025000;
  int mode = 3;
  std::string pending;
  std::vector<std::string> commands;
  void attach(FakeSerial& line) {
    line.onWrite = [this](FakeSerial& l, const std::string& bytes) {
      pending += bytes;
      for (size_t end; (end = pending.find(';')) != std::string::npos;) {
        std::string c = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        commands.push_back(c);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%011ld", hz);
        if (c == "FA;") l.incoming += "FA" + std::string(digits) + ";";
        if (c == "MD;") l.incoming += "MD" + std::to_string(mode) + ";";
        if (c.size() == 14 && c.starts_with("FA")) hz = std::stol(c.substr(2, 11));
        if (c.size() == 4 && c.starts_with("MD")) mode = c[2] - '0';
      }
    };
  }
  int count(const std::string& c) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), c));
  }
};

struct RigScreen : test::LoggingScreenFixture {
  Rig rig;
  Radio radio;

  RigScreen() {
    run.modeCategory = "MIX";
    rig.setPort(2, kDevice, LineSettings{9600, 'N', 8, 2});
    RadioParameters p;
    p.family = RigFamily::K;
    p.freqRequest = "FA;";
    p.modeRequest = "MD;";
    p.freqPos = p.modePos = 3;
    p.freqLen = 11;
    p.cw1 = 3, p.cw2 = 7, p.ssb1 = 2, p.ssb2 = 1, p.fm = 4, p.rtty = 6;
    rig.setRadio(p);
    AttachRig(ctx, rig);
    host.onSerialOpen = [this](FakeSerial& line) { radio.attach(line); };
    host.idlePollLimit = 6000;  // six idle seconds, then the script has run out
  }
  // The logging screen with the keys typed, until the script runs out.
  void run_(const std::string& keys) { runOut(keys); }
};

TEST(RigCommands, LinkSwitchesTheLink) {
  RigScreen t;
  EXPECT_EQ(t.word("LINK").kind, CommandAction::NewEntry);
  EXPECT_FALSE(t.rig.linked);
  EXPECT_EQ(t.host.screen().text(25, 2, 10), "| Disabled");
  EXPECT_EQ(t.host.pauses, std::vector<double>{1});
  t.host.screen().blank(25, 1, 80, 7, 0);
  t.word("LINK");
  EXPECT_TRUE(t.rig.linked);
  EXPECT_EQ(t.host.screen().text(25, 2, 10), "|         ");
  EXPECT_EQ(t.host.pauses.size(), 1u);
  // Without a rig port LINK does nothing.
  t.rig.setPort(0, "", LineSettings{});
  t.word("LINK");
  EXPECT_TRUE(t.rig.linked);
}

TEST(RigCommands, StepAsksUntilANumberUpTo1000) {
  RigScreen t;
  t.config.stepFreq = 2;
  std::vector<std::string> asked;  // row 25 as each answer is typed
  t.host.beforeKey = [&] { asked.push_back(t.host.screen().text(25, 1, 40)); };
  t.host.type("abc\r1001\r5\r");
  t.word("STEP");
  EXPECT_EQ(t.config.stepFreq, 5);
  EXPECT_EQ(t.rig.step, 5);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), " Frequency Step - 0 to 1000 kHz    2    ");
  EXPECT_EQ(t.host.screen().text(25, 1, 70), std::string(70, ' ')) << "the line is given back";
  test::TestHost reference;
  ErrorBeep(reference, true);
  ErrorBeep(reference, true);
  EXPECT_EQ(t.host.tones.events.size(), reference.tones.events.size()) << "two refusals";
  asked.clear();
  t.host.type("\r");
  t.word("STEP");
  EXPECT_EQ(t.config.stepFreq, 5) << "Enter keeps the step";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].substr(34, 3), " 5 ");
}

TEST(RigCommands, TheRadiosBandAndModeArePerformedAsTyped) {
  RigScreen t;
  t.radio.hz = 7025000;
  t.radio.mode = 2;
  t.run_("");
  EXPECT_EQ(t.run.band, 4);
  EXPECT_EQ(t.host.screen().text(23, 1, 4), " 40m");
  EXPECT_EQ(t.run.modeText, "SSB");
  EXPECT_EQ(t.host.screen().text(24, 27, 4), "SSB ");
  EXPECT_EQ(t.host.screen().text(25, 18, 8), "7.025.00");
  EXPECT_FALSE(t.rig.changePending());
}

// A spot picked from the band map of a mixed contest: the radio tuned there
// and set to the spot's mode, the frequency left kept in the quick memory.
TEST(RigCommands, TheBandMapTunesTheRadioToTheSpotAndItsMode) {
  RigScreen t;
  t.radio.mode = 2;  // USB
  t.run_("");        // polled: 14 025 kHz, SSB
  ASSERT_EQ(t.run.modeText, "SSB");
  Spot cw;
  cw.call = "ZZ1AB";
  cw.hertz = 14012500;
  cw.island = "OC012";
  t.ctx.spots.add(cw, t.host.monotonicSeconds());
  t.radio.commands.clear();
  t.host.press(Key::character(chr::Enter));
  t.word("BANDMAP");
  EXPECT_EQ(t.radio.commands, (std::vector<std::string>{"MD3;", "FA00014012500;"}));
  EXPECT_EQ(t.run.modeText, "CW");  // the logging screen follows the radio
  EXPECT_EQ(t.ctx.savedCall, "ZZ1AB");
  EXPECT_EQ(QuickMemoryCall(t.ctx.quickMemory.entry(1)), "QSY");
  EXPECT_EQ(QuickMemoryFrequency(t.ctx.quickMemory.entry(1)), "  14.025.00");
}

TEST(RigCommands, ASingleModeContestKeepsItsMode) {
  RigScreen t;
  t.run.modeCategory = "CW";
  t.radio.mode = 2;
  t.run_("");
  EXPECT_EQ(t.run.modeText, "CW");
  EXPECT_GE(t.radio.count("MD;"), 2);
}

TEST(RigCommands, NoPollWhileTheCallsignFieldHoldsText) {
  RigScreen t;
  t.run_("g3");
  const int requests = t.radio.count("FA;") + t.radio.count("MD;");
  EXPECT_LE(requests, 1) << "at most the poll of the first second, before a key came";
  EXPECT_EQ(t.host.screen().text(23, 18, 2), "G3");
}

// The frequency shows on row 25, where the forms have their messages: the
// radio is not asked while the help pager is open, the clock goes on.
TEST(RigCommands, NoPollWhileTheHelpPagerIsOpen) {
  RigScreen t;
  t.run_("");
  ASSERT_EQ(t.host.screen().text(25, 18, 9), "14.025.00");
  const size_t asked = t.radio.commands.size();
  const double later = t.host.timeOfDay() + 5;
  t.host.pressExtended(scan::altLetter('h'));  // on the empty field
  t.host.pressAt(later, Key::character('x')).pressAt(later + 1, Key::character('x'));
  std::string row25, clock;
  size_t askedMeanwhile = 0;
  t.host.beforeKey = [&] {
    if (!row25.empty() || t.host.timeOfDay() < later) return;
    row25 = t.host.screen().text(25, 1, 35);
    clock = t.host.screen().text(12, 22, 10);
    askedMeanwhile = t.radio.commands.size() - asked;
  };
  EXPECT_FALSE(t.runScreen());
  EXPECT_EQ(row25, " Page Up, Page Down or Esc to exit ");
  EXPECT_EQ(askedMeanwhile, 0u);
  const int s = static_cast<int>(later) % 86400;
  char shown[32];
  std::snprintf(shown, sizeof shown, " %02d:%02d:%02d ", s / 3600, s / 60 % 60, s % 60);
  EXPECT_EQ(clock, shown);
}

TEST(RigCommands, TypedFrequencyTunesAndKeepsTheOldOne) {
  RigScreen t;
  t.radio.mode = 2;
  RigClockWork(t.ctx);
  RigClockWork(t.ctx);  // 14 025 kHz, USB
  t.run_("14030\r");
  EXPECT_GE(t.radio.count("FA00014030000;"), 1);
  EXPECT_EQ(t.host.screen().text(25, 18, 9), "14.030.00") << "the next poll shows it";
  ASSERT_EQ(t.ctx.quickMemory.count(), 1);
  EXPECT_EQ(t.ctx.quickMemory.entry(1), "2   14.025.00QSY") << "the frequency left";
  // With the link off nothing is tuned and nothing kept.
  RigScreen off;
  off.rig.linked = false;
  off.run_("14030\r");
  EXPECT_EQ(off.radio.count("FA00014030000;"), 0);
  EXPECT_EQ(off.ctx.quickMemory.count(), 0);
}

TEST(RigCommands, ArrowKeysStepTheRadio) {
  RigScreen t;
  t.rig.step = 5;
  t.radio.hz = 14025730;
  t.run_("");  // the first polls read 14 025 730 Hz
  t.host.pressExtended(77);
  EXPECT_THROW(RunLoggingScreen(t.ctx), test::ScriptExhausted);
  EXPECT_EQ(t.radio.count("FA00014030000;"), 1);
  t.host.pressExtended(75).pressExtended(75);
  EXPECT_THROW(RunLoggingScreen(t.ctx), test::ScriptExhausted);
  EXPECT_EQ(t.radio.commands.back().substr(0, 2), "FA");
  EXPECT_EQ(t.radio.count("FA00014020000;"), 1);
  // Step 0: the arrows do not tune.
  t.rig.step = 0;
  const size_t before = t.radio.commands.size();
  t.host.pressExtended(77);
  EXPECT_THROW(RunLoggingScreen(t.ctx), test::ScriptExhausted);
  for (size_t i = before; i < t.radio.commands.size(); ++i)
    EXPECT_TRUE(t.radio.commands[i] == "FA;" || t.radio.commands[i] == "MD;")
        << t.radio.commands[i];
}

TEST(RigCommands, ANewLineSettingClosesThePort) {
  RigScreen t;
  t.config.rigPort = 2;
  t.config.devices.com[1] = kDevice;
  t.config.bps = 9600;
  t.config.stopBits = 2;
  t.ctx.lineSettingsChanged();
  RigClockWork(t.ctx);
  ASSERT_TRUE(t.rig.portOpen());
  t.config.bps = 4800;  // as BPS stores it
  t.ctx.lineSettingsChanged();
  EXPECT_FALSE(t.rig.portOpen());
  EXPECT_EQ(t.rig.openString(), "COM2:4800,N,8,2,CS0,DS0,CD");
  RigClockWork(t.ctx);
  EXPECT_TRUE(t.rig.portOpen()) << "the next poll opens it again";
}

TEST(RigCommands, RigLinkedNeedsPortAndLink) {
  RigScreen t;
  EXPECT_TRUE(RigLinked(t.ctx));
  t.rig.linked = false;
  EXPECT_FALSE(RigLinked(t.ctx));
  t.rig.linked = true;
  t.rig.setPort(0, "", LineSettings{});
  EXPECT_FALSE(RigLinked(t.ctx));
  t.ctx.rig = nullptr;
  EXPECT_FALSE(RigLinked(t.ctx));
  RigClockWork(t.ctx);  // no radio at all: nothing happens
}

TEST(RigCommands, QuickMemoryEntryTakesTheRadiosMode) {
  RigScreen t;
  RigClockWork(t.ctx);  // the port opens, 14 025 kHz is read
  ASSERT_TRUE(t.rig.portOpen());
  EXPECT_EQ(t.ctx.rigReading().frequency, "14.025.00");
  EXPECT_TRUE(RigTuneToEntry(t.ctx, "2   14.030.00QSY"));
  EXPECT_EQ(t.run.modeText, "SSB");
  EXPECT_EQ(t.run.defaultReport, "59");
  EXPECT_EQ(t.host.screen().text(24, 27, 4), "SSB ");
  EXPECT_EQ(t.radio.commands.back(), "FA00014030000;");
  EXPECT_FALSE(t.rig.changePending()) << "the same band";
  // An entry on another band hands the band on once.
  EXPECT_FALSE(RigTuneToEntry(t.ctx, "2    7.030.00G3ABC"));
  EXPECT_EQ(t.rig.pendingCommand(), "B40");
  EXPECT_TRUE(t.rig.ownQsy());
}

// N1QM kept at 14 025 kHz on CW, the radio gone on to 7 010 kHz on USB: F10
// and Enter tune it back, and the band and mode follow at once, so the QSO
// is logged on 20 m CW with the call typed straight on. Later the radio's
// own band changes are followed at the first poll again.
TEST(RigCommands, RetrievedQuickMemoryEntryBringsItsBandAndMode) {
  RigScreen t;
  t.run_("");
  ASSERT_EQ(t.run.band, 3);
  t.run_("n1qm-");  // kept with the radio's frequency
  ASSERT_EQ(t.ctx.quickMemory.count(), 1);
  t.radio.hz = 7010000;
  t.radio.mode = 2;
  t.run_("x\b");  // a key and its erasure, then the field waits empty
  ASSERT_EQ(t.run.band, 4);
  ASSERT_EQ(t.run.modeText, "SSB");

  t.host.pressExtended(scan::F10);
  t.host.type("\r");  // retrieve: N1QM in the field
  t.run_("\r1\reu5\r");
  EXPECT_EQ(t.radio.hz, 14025000);
  ASSERT_EQ(t.log.count(), 1);
  EXPECT_EQ(t.log.record(1).substr(2, 4), "N1QM");
  EXPECT_EQ(fieldOf(t.log.record(1), rec::Band), "3");
  EXPECT_EQ(fieldOf(t.log.record(1), rec::Mode), "0");
  EXPECT_EQ(t.radio.mode, 3);
  EXPECT_EQ(t.run.band, 3);
  EXPECT_EQ(t.host.screen().text(23, 1, 4), " 20m");

  t.radio.hz = 7010000;
  t.host.idlePollLimit += 1000;  // the script has run out: polls of the clock's own
  RigClockWork(t.ctx);
  RigClockWork(t.ctx);  // the frequency is asked every other poll
  EXPECT_TRUE(t.rig.changePending());
  EXPECT_EQ(t.rig.pendingCommand(), "B40");
}

// A typed number that is both an earlier QSO and a frequency of 160, 80 or 40 m:
// with the radio linked the operator says which is meant.
TEST(RigCommands, EditOrQsyAsksWhichANumberMeans) {
  for (const char* answer : {"q", "e"}) {
    RigScreen t;
    t.writeLogOf(1801);
    ASSERT_TRUE(RigLinked(t.ctx));

    t.host.type("1801\r");
    t.host.type(answer);
    if (std::string(answer) == "e")
      t.host.type(
          "\x1b"
          "G1ZZZ\r");  // the edit form over QSO 1801: a new callsign
    t.run_("");
    const std::string file = t.dir.read("TEST.ALL");
    const std::string call1801 = file.substr((12 + 1800) * kRecordBytes + 2, 12);
    if (std::string(answer) == "q") {
      EXPECT_EQ(t.radio.count("FA00001801000;"), 1) << "tuned to 1801 kHz";
      EXPECT_EQ(call1801, "G1801AA     ");
    } else {
      EXPECT_EQ(t.radio.count("FA00001801000;"), 0);
      EXPECT_EQ(call1801, "G1ZZZ       ");
    }
  }
}

}  // namespace
}  // namespace qz
