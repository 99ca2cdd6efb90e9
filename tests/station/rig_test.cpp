/*
 * Runs Rig against scripted serial lines: poll writes a request, the line's onWrite handler puts
 * an answer into incoming during that same write, and Rig parses it into frequency, mode and VFO.
 * Where the result differs from the band or mode in the RigView, a pending command appears, which
 * takePending hands out once; the tests play the logging screen by changing the view themselves.
 * TestHost supplies the keys, clock, screen and lines, and a line exists from the first poll that
 * opens the port, so handlers are set before it. Later tests cover the setup dialog, the shipped
 * radio files against answers built separately, and a line-based radio server in place of a serial
 * port.
 */
#include "station/rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "station/rig_setup.h"
#include "support/test_host.h"

namespace qz {
namespace {

using test::FakeSerial;
using test::TestHost;

constexpr const char* kDevice = "/dev/ttyUSB7";

// Positions count from 1. In "FA00014025000;" the 11 digits start at 3, and in "MD3;" the mode is
// also at 3. When both requests are the same, one IF answer carries both values and its mode digit
// is at 30.
RadioParameters kenwood(const std::string& freqRequest = "FA;",
                        const std::string& modeRequest = "MD;") {
  RadioParameters p;
  p.family = RigFamily::K;
  p.freqRequest = freqRequest;
  p.modeRequest = modeRequest;
  p.freqFormat = 'A';
  p.freqPos = 3;
  p.freqLen = 11;
  p.modeFormat = 'A';
  p.modePos = freqRequest == modeRequest ? 30 : 3;
  p.cw1 = 3, p.cw2 = 7, p.ssb1 = 2, p.ssb2 = 1, p.fm = 4, p.rtty = 6;
  return p;
}

// A radio of the K family on the fake line: answers FA; MD; IF; and takes FA...;.
struct KenwoodRadio {
  long hz = 14025000;
  int mode = 3;
  // Sent right after the mode digit in the IF answer; '0' reads back as VFO A and '1' as VFO B.
  char vfo = '0';
  bool answers = true;
  std::string pending;
  std::vector<std::string> commands;  // every command received, in order

  void attach(FakeSerial& line) {
    // The handler keeps a pointer to this radio, so the radio must stay at its address for as long
    // as the line is written to.
    line.onWrite = [this](FakeSerial& l, const std::string& bytes) {
      pending += bytes;
      size_t end;
      // A write may hold part of a command or several of them. Bytes collect in pending until a
      // ';' arrives, and each complete command is then handled in order.
      while ((end = pending.find(';')) != std::string::npos) {
        std::string command = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        commands.push_back(command);
        // A silent radio still records the command, so tests can count requests, but it neither
        // replies nor takes a new frequency.
        if (!answers) continue;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%011ld", hz);
        if (command == "FA;") l.incoming += "FA" + std::string(digits) + ";";
        if (command == "MD;") l.incoming += "MD" + std::to_string(mode) + ";";
        // The field widths matter: 2 letters, 11 digits, 5 blanks and 11 characters of offset fill
        // positions 1 to 29, which puts the mode at 30 and the VFO at 31.
        if (command == "IF;")
          l.incoming += "IF" + std::string(digits) + "     +0000000000" + std::to_string(mode) +
                        vfo + "000000 ;";
        // Two letters, 11 digits and ';' make 14 characters, which tells a set command from the
        // 3-character request "FA;". A command starting with "FB" is recorded but leaves hz alone.
        if (command.size() == 14 && command.starts_with("FA"))
          hz = std::stol(command.substr(2, 11));
      }
    };
  }
};

// A rig on port 2 with a radio behind it and a logging screen that agrees with that radio: band 3
// holds 14025 kHz and mode digit '0' goes with mode code 3, so an unchanged radio leaves nothing
// pending. The open handler captures this, so a bench must not be copied or moved.
struct RigBench {
  TestHost host;
  Rig rig;
  KenwoodRadio radio;
  RigView view;

  explicit RigBench(RadioParameters p = kenwood()) {
    rig.setPort(2, kDevice, LineSettings{9600, 'N', 8, 2});
    rig.setRadio(p);
    host.onSerialOpen = [this](FakeSerial& line) { radio.attach(line); };
    view.band = 3;
    view.modeDigit = '0';
    view.mixed = true;
  }
  // Needs a poll that has opened the port; before that there is no entry for the device and at()
  // throws.
  FakeSerial& line() { return *host.serialLines.at(kDevice); }
  int requests(const std::string& which) const {
    return static_cast<int>(std::count(radio.commands.begin(), radio.commands.end(), which));
  }
};

TEST(Rig, OpenString) {
  EXPECT_EQ(RigOpenString(2, LineSettings{9600, 'N', 8, 2}), "COM2:9600,N,8,2,CS0,DS0,CD");
  // The lower-case parity letter must come out in upper case.
  EXPECT_EQ(RigOpenString(1, LineSettings{1200, 'e', 7, 1}), "COM1:1200,E,7,1,CS0,DS0,CD");
}

// With separate requests a poll sends one of them and the next poll the other, so six polls make
// three of each.
TEST(Rig, PollReadsFrequencyAndModeInTurn) {
  RigBench b;
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.rig.hertz(), 14025000);
  EXPECT_EQ(b.rig.frequencyText(), "14.025.00");
  // 17 blanks place the frequency at column 18, where the other tests look for it. The text stops
  // at tens of hertz, so 14025000 shows as 14.025.00.
  EXPECT_EQ(b.host.screen().text(25, 1, 28), std::string(17, ' ') + "14.025.00  ");
  EXPECT_EQ(b.requests("FA;"), 1);
  EXPECT_EQ(b.requests("MD;"), 0);
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.requests("MD;"), 1);
  EXPECT_EQ(b.rig.modeCode(), "3");
  EXPECT_FALSE(b.rig.changePending()) << "the radio is on the logging screen's band and mode";
  for (int i = 0; i < 4; ++i) b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.requests("FA;"), 3);
  EXPECT_EQ(b.requests("MD;"), 3);
}

// When the frequency and mode requests are equal there is no taking turns: one request per poll,
// and its answer updates frequency, mode and VFO together.
TEST(Rig, IdenticalRequestsPollOnceASecond) {
  RigBench b(kenwood("IF;", "IF;"));
  b.radio.mode = 2;
  b.radio.vfo = '1';
  for (int i = 0; i < 3; ++i) b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.requests("IF;"), 3);
  EXPECT_EQ(b.rig.hertz(), 14025000);
  EXPECT_EQ(b.rig.modeCode(), "2");
  EXPECT_EQ(b.rig.vfoDigit(), '1');
  EXPECT_EQ(b.rig.vfoLetter(), 'B');
  // Mode 2 is ssb1 in kenwood(), while the view still has the mode digit that matched CW, so the
  // difference becomes "SSB". Taking it clears the flag.
  EXPECT_TRUE(b.rig.changePending());
  EXPECT_EQ(b.rig.takePending(), "SSB");
  EXPECT_FALSE(b.rig.changePending());
}

TEST(Rig, BandAndModeChangesBecomeThePendingCommand) {
  RigBench b(kenwood("IF;", "IF;"));
  b.radio.hz = 7025000;
  b.rig.poll(b.host, b.view);
  ASSERT_TRUE(b.rig.changePending());
  EXPECT_EQ(b.rig.pendingCommand(), "B40");
  // Stands for the logging screen obeying B40. Once the view is on band 4, the same 7025 kHz is no
  // longer a difference.
  b.view.band = 4;
  b.rig.takePending();
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());

  // A single-mode contest does not follow the radio's mode.
  b.radio.mode = 2;
  b.view.mixed = false;
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());
  EXPECT_EQ(b.host.screen().text(25, 18, 8), "7.025.00");

  // Out of the bands: shown grey on black, nothing handed on.
  b.radio.hz = 21500000;
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());
  EXPECT_EQ(b.host.screen().text(25, 18, 9), "21.500.00");
  EXPECT_EQ(b.host.screen().cell(25, 18).fg, 7);
  EXPECT_EQ(b.host.screen().cell(25, 18).bg, 0);

  // 160 m is handed on once, not every second (the logging screen refuses it with a beep).
  b.radio.hz = 1830000;
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.rig.takePending(), "B160");
  // The view is still on band 4, so the radio differs from it just as before. That nothing is
  // pending shows that the hand-over is remembered.
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());
}

TEST(Rig, NothingIsPolledWhileTypingUnlinkedOrWithoutPort) {
  RigBench b;
  b.view.fieldHasText = true;
  b.rig.poll(b.host, b.view);
  // An empty map proves more than a missing request: the port was not even opened.
  EXPECT_TRUE(b.host.serialLines.empty()) << "the port is opened by the first poll that runs";
  b.view.fieldHasText = false;
  b.rig.linked = false;
  b.rig.poll(b.host, b.view);
  // Tuning obeys the linked flag too and must not open the port by itself.
  b.rig.tuneKhz(b.host, 7000);
  EXPECT_TRUE(b.host.serialLines.empty());
  // Linked again, so that port 0 is the one condition left to stop the poll.
  b.rig.linked = true;
  b.rig.setPort(0, "", LineSettings{});
  b.rig.poll(b.host, b.view);
  EXPECT_TRUE(b.host.serialLines.empty());
}

TEST(Rig, AKeyEndsTheWaitAndDropsTheReply) {
  RigBench b;
  // The key is queued before the poll, so it is already waiting when the request goes out. The
  // radio does answer, yet hertz() must stay 0.
  b.host.type("g");
  const double before = b.host.timeOfDay();
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.requests("FA;"), 1) << "the request went out";
  EXPECT_EQ(b.rig.hertz(), 0) << "the reply is dropped";
  EXPECT_LT(b.host.timeOfDay() - before, 0.002) << "no wait at all with a key waiting";
  EXPECT_EQ(b.host.keysLeft(), 1u) << "the key stays for the field";
}

TEST(Rig, ARadioThatNeverAnswersCostsOneWaitAndChangesNothing) {
  RigBench b;
  b.rig.poll(b.host, b.view);
  ASSERT_EQ(b.rig.hertz(), 14025000);
  b.radio.answers = false;
  // The radio moves while silent, so a frequency taken from anywhere but an answer would show up
  // below.
  b.radio.hz = 7025000;
  const double before = b.host.timeOfDay();
  b.rig.poll(b.host, b.view);
  b.rig.poll(b.host, b.view);
  // Two polls of at most 0.3 s make 0.6 s, plus 0.01 s of slack.
  EXPECT_LT(b.host.timeOfDay() - before, 0.61) << "at most 0.3 s a cycle";
  EXPECT_EQ(b.rig.hertz(), 14025000);
  EXPECT_FALSE(b.rig.changePending());
}

TEST(Rig, BadRepliesLeaveTheLastGoodFrequencyAndMode) {
  RigBench b(kenwood("IF;", "IF;"));
  b.rig.poll(b.host, b.view);
  ASSERT_EQ(b.rig.hertz(), 14025000);
  ASSERT_EQ(b.rig.modeCode(), "3");
  // A fixed seed gives the same replies on every run, so a failure can be repeated.
  std::mt19937 random(3);
  // Too short, cut off before the ';', far too long, a letter among the frequency digits, and
  // bytes that are not text. In the fourth a readable mode 2 follows the bad frequency, and it
  // must not be adopted either.
  std::vector<std::string> replies = {"IF0001;", "IF0000702500", std::string(600, 'F'),
                                      "IF0000702500X     +00000000002000000 ;", "\xff\xfe\xfd"};
  for (int i = 0; i < 300; ++i) {
    std::string r(random() % 60, '\0');
    for (char& c : r) c = static_cast<char>(random() % 256);
    // Skips the empty string and strings of digits alone, since the latter can hold readable
    // digits where the frequency is expected.
    if (r.find_first_not_of("0123456789") == std::string::npos) continue;
    replies.push_back(r);
  }
  for (const std::string& reply : replies) {
    // Replaces the radio's handler, and assigning instead of appending drops what an earlier reply
    // left behind. The captured reference to reply stays valid because the handler is replaced
    // again before the next poll.
    b.line().onWrite = [&](FakeSerial& l, const std::string&) { l.incoming = reply; };
    b.rig.poll(b.host, b.view);
    ASSERT_EQ(b.rig.hertz(), 14025000) << reply;
    ASSERT_EQ(b.rig.modeCode(), "3") << reply;
  }
  // A radio that floods the line: the poll ends, the flood is dropped.
  b.line().onWrite = [](FakeSerial& l, const std::string&) {
    // No ';' ever comes, so the poll must stop by its time limit and not by finding the end of an
    // answer.
    l.incoming += std::string(5000, 'F');
  };
  const double before = b.host.timeOfDay();
  b.rig.poll(b.host, b.view);
  EXPECT_LT(b.host.timeOfDay() - before, 0.31);
  EXPECT_EQ(b.rig.hertz(), 14025000);
}

TEST(Rig, UnavailablePortSwitchesRigControlOff) {
  RigBench b;
  b.host.unavailableDevices.push_back(kDevice);
  b.host.screen().put(25, 27, std::string(30, 'x'), 15, 0);  // a longer message before it
  b.rig.poll(b.host, b.view);
  // The message itself takes 21 characters; the 9 blanks after it must wipe the rest of the x's.
  EXPECT_EQ(b.host.screen().text(25, 27, 30), "  Port not available.         ");
  EXPECT_EQ(b.rig.port(), 0);
  b.host.unavailableDevices.clear();
  // The device could be opened now, but the failure set the port to 0, and that alone keeps the
  // poll from trying.
  b.rig.poll(b.host, b.view);
  EXPECT_TRUE(b.host.serialLines.empty()) << "not until the program is started again";
}

TEST(Rig, ALineThatFailsIsOpenedAgain) {
  RigBench b;
  int opened = 0;
  // Takes the place of the bench's own open handler, so it has to attach the radio as well as
  // count.
  b.host.onSerialOpen = [&](FakeSerial& line) {
    ++opened;
    b.radio.attach(line);
  };
  b.rig.poll(b.host, b.view);
  b.line().failWrites = true;
  // The failing write closes the port within this poll; the next poll opens it again at once.
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.portOpen());
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(b.rig.portOpen());
  EXPECT_EQ(b.rig.hertz(), 14025000);
}

TEST(Rig, ChangedLineSettingsCloseThePort) {
  RigBench b;
  b.rig.poll(b.host, b.view);
  ASSERT_TRUE(b.rig.portOpen());
  // Settings are compared by value: setting the same ones again must not interrupt an open line,
  // while a new speed closes it and shows in openString() straight away.
  b.rig.setPort(2, kDevice, LineSettings{9600, 'N', 8, 2});
  EXPECT_TRUE(b.rig.portOpen()) << "the same settings keep the port";
  b.rig.setPort(2, kDevice, LineSettings{4800, 'N', 8, 2});
  EXPECT_FALSE(b.rig.portOpen());
  EXPECT_EQ(b.rig.openString(), "COM2:4800,N,8,2,CS0,DS0,CD");
}

TEST(Rig, InitialisationOnceAndTheIcomAddress) {
  RadioParameters k = kenwood();
  k.init = "AI0;";
  RigBench b(k);
  b.rig.poll(b.host, b.view);
  b.rig.poll(b.host, b.view);
  EXPECT_EQ(b.requests("AI0;"), 1);
  // The initialisation goes out ahead of the first request, and the second poll does not repeat
  // it.
  EXPECT_EQ(b.radio.commands.front(), "AI0;");

  RadioParameters i;
  i.family = RigFamily::I;
  // Replaces the address byte 94 in both requests, which therefore go out with 58 as their third
  // byte.
  i.address = 0x58;
  i.init = "xyz";  // never sent for family I
  i.freqRequest = "\xfe\xfe\x94\xe0\x03\xfd";
  i.modeRequest = "\xfe\xfe\x94\xe0\x04\xfd";
  i.freqFormat = i.modeFormat = 'D';
  i.freqPos = 6, i.freqLen = 5, i.freqReversed = true, i.modePos = 6;
  i.cw1 = 3;
  TestHost host;
  Rig rig;
  rig.setPort(1, kDevice, LineSettings{});
  rig.setRadio(i);
  rig.poll(host, RigView{3, '0', false, false});
  // No radio is attached here, so the first poll gets no answer. The turn still passes on to the
  // mode request.
  rig.poll(host, RigView{3, '0', false, false});
  EXPECT_EQ(host.serialLines.at(kDevice)->written,
            "\xfe\xfe\x58\xe0\x03\xfd\xfe\xfe\x58\xe0\x04\xfd");
}

TEST(Rig, ArrowStepsFromTheCurrentFrequency) {
  RigBench b;
  // A step up by 5 from 14025.73 kHz must give 14030.00 and not 14030.73: the part below a
  // kilohertz is dropped.
  b.radio.hz = 14025730;
  b.rig.step = 5;
  b.rig.poll(b.host, b.view);
  b.rig.stepTune(b.host, +1);
  EXPECT_EQ(b.radio.commands.back(), "FA00014030000;");
  EXPECT_EQ(b.radio.hz, 14030000);
  EXPECT_EQ(b.host.screen().text(25, 18, 9), "14.030.00");
  // There is no poll between these steps, so each must start from the frequency just tuned: 14030,
  // 14025, 14020.
  b.rig.stepTune(b.host, -1);
  b.rig.stepTune(b.host, -1);
  EXPECT_EQ(b.radio.commands.back(), "FA00014020000;");
  b.rig.step = 0;
  b.rig.stepTune(b.host, +1);
  EXPECT_EQ(b.radio.commands.back(), "FA00014020000;") << "step 0: no stepping";
}

TEST(Rig, TuneUsesTheVfoLetter) {
  RigBench b(kenwood("IF;", "IF;"));
  b.radio.vfo = '1';
  // The VFO is known from an IF answer, so this poll must come before tuning. Digit '1' turns the
  // command prefix into FB.
  b.rig.poll(b.host, b.view);
  b.rig.tuneKhz(b.host, 14030);
  EXPECT_EQ(b.radio.commands.back(), "FB00014030000;");
}

TEST(Rig, OwnQsyToAnotherBandIsAppliedOnce) {
  RigBench b(kenwood("IF;", "IF;"));
  b.rig.poll(b.host, b.view);  // 14 025 kHz, CW, VFO A
  // Entry: mode code 2 (USB), VFO 0, 7.030.00.
  EntryTuning t = b.rig.tuneToEntry(b.host, b.view, "20   7.030.00QSY", 14, 0);
  EXPECT_TRUE(t.tuned);
  ASSERT_TRUE(t.modeAdopted);
  EXPECT_EQ(t.modeAdopted->command, "SSB");
  // The mode goes out before the frequency.
  EXPECT_EQ(b.radio.commands[b.radio.commands.size() - 2], "MD2;");
  EXPECT_EQ(b.radio.commands.back(), "FA00007030000;");
  EXPECT_EQ(b.host.screen().text(25, 18, 8), "7.030.00");
  EXPECT_TRUE(b.rig.ownQsy());
  EXPECT_EQ(b.rig.takePending(), "B40");
  // The poll before the logging screen has changed band sees 40 m: not again.
  b.radio.mode = 2;
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());
  // The first poll after the tuning uses up the own-QSY mark, so later changes at the radio are
  // followed again.
  EXPECT_FALSE(b.rig.ownQsy());
  b.view.band = 4;
  b.view.modeDigit = '1';
  b.rig.poll(b.host, b.view);
  EXPECT_FALSE(b.rig.changePending());
  // The VFO of the entry is selected first.
  b.rig.tuneToEntry(b.host, b.view, "21   7.030.00G3ABC", 14, 0);
  // FT1; is the last command: with 7.030.00 and mode 2 already set, no MD or FA follows the VFO
  // selection.
  EXPECT_EQ(b.radio.commands[b.radio.commands.size() - 2], "FR1;");
  EXPECT_EQ(b.radio.commands.back(), "FT1;");
  // With text in the field nothing is tuned.
  b.view.fieldHasText = true;
  EXPECT_FALSE(b.rig.tuneToEntry(b.host, b.view, "20  14.000.00QSY", 14, 0).tuned);
}

TEST(RigSetup, RadioQuestion) {
  test::TempDir dir;
  TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  Configuration config;
  config.rigPort = 3;
  // Ports count from 1 and this array from 0, so port 3 takes its device from com[2].
  config.devices.com[2] = kDevice;
  config.radio = "NOSUCH";
  std::string file;
  // One value per line, told apart by their order; an empty value still needs its line, or the
  // ones after it would shift.
  for (const char* value : {"K", "", "070065059", "A", "1", "3", "11", "", "077068059", "A", "3",
                            "0", "0", "3", "7", "2", "1", "4", "6"})
    file += std::string(value) + " : comment\r\n";
  dir.write("MINE.QZ", file);
  dir.write("BROKEN.QZ", "K : family\r\nno colon on line two\r\n");
  Rig rig;
  // NOSUCH is not found; the empty answer lists the files; BROKEN is corrupt;
  // MINE is read.
  host.type("\r")
      .press(Key::extended(83))
      .type("\r");  // Enter on NOSUCH, Enter on the cleared field
  host.type("broken\r").type("mine\r");
  std::vector<std::string> shown;  // rows 24 and 25 while a message stands
  // The messages are gone again when the dialog returns, so the rows are collected at each tick
  // and searched afterwards.
  host.setTick([&] { shown.push_back(host.screen().rowText(24) + host.screen().rowText(25)); });
  RigSetupDialog(host, editor, insert, rig, config, RigDialogLook{});
  host.setTick(nullptr);
  auto wasShown = [&](const std::string& text) {
    return std::any_of(shown.begin(), shown.end(), [&](const std::string& rows) {
      return rows.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(rig.hasRadio());
  // Typed as "mine"; the name is stored in upper case.
  EXPECT_EQ(config.radio, "MINE");
  EXPECT_EQ(rig.openString(), "COM3:4800,N,8,2,CS0,DS0,CD");
  EXPECT_EQ(host.screen().text(18, 5, 9), "BROKEN   ") << "the file list, a name every 9 columns";
  EXPECT_TRUE(wasShown("NOSUCH.QZ not found "));
  EXPECT_TRUE(wasShown(" no colon on line two"));
  EXPECT_TRUE(wasShown(" QZ Rig Parameter file corrupt at line 2 - no rig control link possible "));
  EXPECT_EQ(std::count(host.pauses.begin(), host.pauses.end(), 2.0), 2) << "not found, corrupt";

  // Asked once per run; NONE is no radio.
  RigSetupDialog(host, editor, insert, rig, config, RigDialogLook{});
  EXPECT_EQ(host.keysLeft(), 0u);
  Rig other;
  config.radio.clear();
  host.type("none\r");
  RigSetupDialog(host, editor, insert, other, config, RigDialogLook{});
  EXPECT_FALSE(other.hasRadio());
  EXPECT_EQ(config.radio, "NONE");
}

TEST(RigSetup, NotFoundShowsTheFileName) {
  test::TempDir dir;
  TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  Configuration config;
  config.rigPort = 1;
  Rig rig;
  // The dots and the slash are refused, which leaves ETC. A name that is not found brings the
  // question back, so "none" is needed to end the dialog.
  host.type("../etc\r").type("none\r");
  std::vector<std::string> shown;  // row 25 while the message stands
  host.setTick([&] { shown.push_back(host.screen().text(25, 1, 20)); });
  RigSetupDialog(host, editor, insert, rig, config, RigDialogLook{});
  EXPECT_NE(std::find(shown.begin(), shown.end(), "ETC.QZ not found    "), shown.end())
      << "the name field keeps letters and digits";
  EXPECT_FALSE(rig.hasRadio());
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Reads in binary mode so that the parser sees the file's line ends as they are. EXPECT is used
// because ASSERT cannot return from a function that yields a value; on failure default parameters
// let the test run on and report its other checks.
RadioParameters shippedRadio(const std::string& name) {
  std::ifstream in(test::dataDir() / (name + ".QZ"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  RadioFileRead read = ReadRadioParameters(bytes.str());
  EXPECT_TRUE(read.parameters) << name << " line " << read.badLine;
  return read.parameters.value_or(RadioParameters{});
}

// The answers of each radio as its CAT reference lays them out (and as
// Hamlib's backend for it reads them), built here byte by byte and not from
// the radio file, so a file that reads the wrong bytes fails.

// Kenwood: "FA" and 11 digits of hertz; "MD" and one digit.
std::string kenwoodFa(long hz) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%011ld", hz);
  return "FA" + std::string(digits) + ";";
}
// The 38 characters of the IF answer: frequency (3-13), step (14-18), RIT
// offset (19-23), RIT, XIT, bank (24-26), memory channel (27-28), TX (29),
// mode (30), VFO (31), scan, split, tone, tone number (35-36), a spare and ";".
std::string kenwoodIf(long hz, char mode, char vfo) {
  // Takes the letters and digits without the ';' and then swaps the letters, so the frequency
  // stays at positions 3 to 13.
  std::string answer = kenwoodFa(hz).substr(0, 13);
  answer.replace(0, 2, "IF");
  answer +=
      "     "
      "+0150"
      "00"
      "0"
      "07"
      "0";
  answer += mode;
  answer += vfo;
  answer +=
      "00"
      "0"
      "08"
      "0;";
  return answer;
}
// FT-890 status update 2 (operating data): 19 bytes, the memory channel, the
// band, the displayed frequency in 10 Hz (3 bytes, most significant first),
// the clarifier offset (2 bytes), the mode, a flag and the filters.
std::string ft890OperatingData(long tenHz, char mode) {
  std::string record(19, '\0');
  record[0] = 0x05;  // memory channel 5
  record[1] = 0x04;  // band
  // Each cast keeps the low eight bits. 702500 is 0x0AB824, so the three bytes are 0A, B8 and 24.
  record[2] = static_cast<char>(tenHz >> 16), record[3] = static_cast<char>(tenHz >> 8);
  record[4] = static_cast<char>(tenHz);
  record[5] = 0x01, record[6] = 0x2c;  // clarifier +300
  record[7] = mode;
  record[8] = 0x40;
  return record;
}
// CI-V: FE FE, to the controller E0 from the radio 94, the command, its data, FD.
std::string civAnswer(char command, const std::string& data) {
  return std::string("\xfe\xfe\xe0\x94", 4) + command + data + "\xfd";
}

TEST(ShippedRadios, EachFileReadsItsRadiosAnswerAndTunesIt) {
  using Answer = std::function<std::string(const std::string& request)>;
  struct Case {
    const char* radio;
    LineSettings line;
    Answer answer;  // the radio's answer to a request, empty when it has none
    // Two where frequency and mode are separate requests, one where a single answer holds both.
    int polls;
    int band;  // the band of the answer, so the poll reads on to the mode
    long hz;
    const char* modeCode;
    long tuneKhz;
    // A std::string because the bytes can include zeros. In the third case 14025 kHz is 01402500
    // in tens of hertz, sent as two-digit bytes with the lowest first: 00 25 40 01, then the
    // command byte 0A.
    std::string tuneBytes;
  };
  const Case cases[] = {
      {"TS2000",
       {9600, 'N', 8, 1},
       [](const std::string& r) {
         return r == "FA;" ? kenwoodFa(21025000) : r == "MD;" ? std::string("MD3;") : "";
       },
       2,
       2,
       21025000,
       "3",
       7030,
       "FA00007030000;"},
      {"TS590",
       {9600, 'N', 8, 1},
       [](const std::string& r) { return r == "IF;" ? kenwoodIf(14025000, '2', '1') : ""; },
       1,
       3,
       14025000,
       "2",
       3530,
       "FB00003530000;"},
      {"FT890",
       {4800, 'N', 8, 2},
       [](const std::string& r) {
         // The length 5 is essential: the request begins with zero bytes, and a plain literal
         // would compare as an empty string.
         return r == std::string("\0\0\0\x02\x10", 5) ? ft890OperatingData(702500, 0x02) : "";
       },
       1,
       4,
       7025000,
       "2",
       14025,
       std::string("\x00\x25\x40\x01\x0a", 5)},
      {"IC7300",
       {19200, 'N', 8, 1},
       [](const std::string& r) {
         // The frequency comes as two digits per byte, lowest pair first: 00 50 02 14 00 reads
         // backwards as 0014025000 Hz.
         if (r == "\xfe\xfe\x94\xe0\x03\xfd")
           return civAnswer(3, std::string("\x00\x50\x02\x14\x00", 5));
         if (r == "\xfe\xfe\x94\xe0\x04\xfd") return civAnswer(4, "\x01\x02");
         return std::string();
       },
       2,
       3,
       14025000,
       "1",
       7030,
       std::string("\xfe\xfe\x94\xe0\x05\x00\x00\x03\x07\x00\xfd", 11)},
  };
  for (const Case& c : cases) {
    TestHost host;
    Rig rig;
    rig.setPort(1, kDevice, c.line);
    rig.setRadio(shippedRadio(c.radio));
    host.onSerialOpen = [&c](FakeSerial& line) {
      line.onWrite = [&c](FakeSerial& l, const std::string&) {
        // Looks at everything written since the last answer, so a request that arrives in several
        // writes is recognised once it is complete. Clearing written afterwards lets the next
        // request start from nothing.
        const std::string answer = c.answer(l.written);
        if (answer.empty()) return;
        l.incoming += answer;
        l.written.clear();
      };
    };
    RigView view{c.band, '0', true, false};
    for (int i = 0; i < c.polls; ++i) rig.poll(host, view);
    EXPECT_EQ(rig.hertz(), c.hz) << c.radio;
    EXPECT_EQ(rig.modeCode(), c.modeCode) << c.radio;
    FakeSerial& line = *host.serialLines.at(kDevice);
    // With the handler gone and written emptied, the comparison below sees the tuning bytes alone.
    line.onWrite = nullptr;
    line.written.clear();
    rig.tuneKhz(host, c.tuneKhz);
    EXPECT_EQ(line.written, c.tuneBytes) << c.radio;
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// A radio server on the fake line: f and m answered, F and M taken.
struct RadioServer {
  std::string hz = "14025000", mode = "CW";
  bool down = false;
  std::string got;
  void attach(FakeSerial& line) {
    line.onWrite = [this](FakeSerial& l, const std::string& bytes) {
      got += bytes;
      // Commands end with a newline here, and an unfinished one stays in got until the rest
      // arrives.
      for (size_t end; (end = got.find('\n')) != std::string::npos;) {
        std::string c = got.substr(0, end);
        got.erase(0, end + 1);
        if (c == "f") l.incoming += hz + "\n";
        // The mode answer has two lines, the mode and a passband width, so a reader must take
        // both.
        if (c == "m") l.incoming += mode + "\n500\n";
        if (c.starts_with("F ")) {
          hz = c.substr(2);
          l.incoming += "RPRT 0\n";
        }
      }
    };
  }
};

TEST(NetworkRig, FrequencyAndModeInOneCycle) {
  TestHost host;
  Rig rig;
  // The device given here is not the one opened: the host and port in the second line of the
  // parameter text, joined by a colon, become the line's name.
  rig.setPort(1, "/dev/null", LineSettings{});
  RadioParameters p = ReadRadioParameters("HAMLIB :\n127.0.0.1 4533 :\n").parameters.value();
  rig.setRadio(p);
  RadioServer server;
  host.onSerialOpen = [&](FakeSerial& line) { server.attach(line); };
  RigView view{3, '0', true, false};
  rig.poll(host, view);
  ASSERT_EQ(host.serialLines.count("127.0.0.1:4533"), 1u);
  EXPECT_EQ(host.serialLines.at("127.0.0.1:4533")->written, "f\nm\n");
  EXPECT_EQ(rig.hertz(), 14025000);
  EXPECT_EQ(rig.modeCode(), "3");
  EXPECT_FALSE(rig.changePending());

  // Band and mode change together, but one command is pending at a time: B40 first, and SSB from
  // the next poll, once the view is on band 4.
  server.mode = "USB";
  server.hz = "7025000";
  rig.poll(host, view);
  EXPECT_EQ(rig.takePending(), "B40") << "the band first";
  view.band = 4;
  rig.poll(host, view);
  EXPECT_EQ(rig.takePending(), "SSB") << "then the mode";

  rig.tuneKhz(host, 7030);
  EXPECT_EQ(server.hz, "7030000");
  EXPECT_EQ(ModeBytes(p, 2), "M USB 0\n");
  // The server answered the F command with "RPRT 0", which must not be mistaken for the frequency
  // in this poll.
  rig.poll(host, view);
  ASSERT_EQ(rig.hertz(), 7030000) << "the next poll reads it";

  // Errors and nonsense change nothing.
  FakeSerial& line = *host.serialLines.at("127.0.0.1:4533");
  // An error code, a frequency that is not a number, blank lines, a number far too large, and a
  // good frequency with no mode after it, which must not be adopted on its own.
  for (const char* reply :
       {"RPRT -11\n", "abc\nUSB\n500\n", "\n\n\n", "99999999999999\nUSB\n0\n", "7025000\n"}) {
    line.onWrite = [reply](FakeSerial& l, const std::string& bytes) {
      // Replies when a write is a lone newline, the end of a request, and replaces what was still
      // waiting so that no earlier reply lingers.
      if (bytes == "\n") l.incoming = reply;
    };
    rig.poll(host, view);
    EXPECT_EQ(rig.hertz(), 7030000) << reply;
  }
}

TEST(NetworkRig, AServerThatIsDownIsTriedAgainLater) {
  TestHost host;
  Rig rig;
  rig.setPort(1, "/dev/null", LineSettings{});
  // No port number is given, so Hamlib's usual 4532 is used, as the device name in the next line
  // shows.
  rig.setRadio(ReadRadioParameters("HAMLIB :\nlocalhost :\n").parameters);
  host.unavailableDevices.push_back("localhost:4532");
  RigView view{3, '0', true, false};
  rig.poll(host, view);
  EXPECT_EQ(rig.port(), 1) << "not switched off: like a radio that does not answer";
  // The 21 columns that would hold "Port not available." stay blank, unlike with a serial port,
  // where the failure also sets port() to 0.
  EXPECT_EQ(host.screen().text(25, 27, 21), std::string(21, ' '));
  host.unavailableDevices.clear();
  rig.poll(host, view);
  EXPECT_FALSE(rig.portOpen()) << "not before a few seconds";
  // Six seconds take the clock past the pause between attempts; the poll before it, with no time
  // gone by, had to leave the server alone.
  host.advance(6);
  rig.poll(host, view);
  EXPECT_TRUE(rig.portOpen());
}

}  // namespace
}  // namespace qz
