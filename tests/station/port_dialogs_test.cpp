/*
 * Feeds AskPorts scripted keys and checks the ports and keyer it stores, its beeps and its calls
 * for the radio question. The CW port is asked first, then the rig port, then the keyer if none is
 * set; the radio question follows only when a rig port was chosen. Each case starts from a new
 * Ports, since settings and counters carry over from one call to the next.
 */
#include "station/port_dialogs.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

struct Ports {
  test::TestHost host;
  FieldEditorShared editor;
  int insert = 0;
  Configuration config;
  int beeps = 0, radioQuestions = 0;

  Ports() { config.devices.keyer = "DTR"; }  // answered before: not asked again
  void ask(const std::string& keys) {
    // All answers are typed ahead, so a question too many runs out of keys and throws.
    host.type(keys);
    PortQuestionHooks hooks;
    hooks.errorBeep = [this] { ++beeps; };
    hooks.radioQuestion = [this] { ++radioQuestions; };
    AskPorts(host, editor, insert, config, {7, 1}, hooks);
  }
};

TEST(AskPorts, TheTwoQuestionsAndTheirRefusals) {
  struct Case {
    const char* keys;
    int cw, rig, beeps, radio;
  };
  // A refused rig port goes back to the CW question. In 1, 9, 1, 4 the 9 beeps, the second 1
  // answers the CW port again and 4 the rig port; taken as a rig port, that 1 would clash and beep
  // twice. Two zeros are no clash.
  for (const Case& c : {Case{"2\r2\r1\r2\r", 1, 2, 1, 1},  // the same port twice
                        Case{"0\r0\r", 0, 0, 0, 0},        // no ports: no radio question
                        Case{"7\r3\r0\r", 3, 0, 1, 0},     // out of range
                        Case{"1\r9\r1\r4\r", 1, 4, 1, 1}, Case{"2\r0\r", 2, 0, 0, 0}}) {
    Ports p;
    p.ask(c.keys);
    EXPECT_EQ(p.config.cwPort, c.cw) << c.keys;
    EXPECT_EQ(p.config.rigPort, c.rig) << c.keys;
    EXPECT_EQ(p.beeps, c.beeps) << c.keys;
    EXPECT_EQ(p.radioQuestions, c.radio) << c.keys;
    // A key left over would mean a question was skipped.
    EXPECT_EQ(p.host.keysLeft(), 0u) << c.keys;
  }
}

TEST(AskPorts, PrefilledWithTheCurrentPorts) {
  Ports p;
  p.config.cwPort = 3;
  p.config.rigPort = 1;
  // Enter alone accepts the prefilled value.
  p.ask("\r\r");
  EXPECT_EQ(p.host.screen().text(10, 22, 33), "Rig Control Port COM0,1,2,3,4 ? 1");
  EXPECT_EQ(p.host.screen().text(11, 22, 31), "Enter 0 for no Rig Control Port");
  EXPECT_EQ(p.config.cwPort, 3);
  EXPECT_EQ(p.config.rigPort, 1);
}

TEST(AskPorts, TheKeyerIsAskedUntilItHasBeenAnswered) {
  struct Case {
    const char* keys;
    const char* keyer;
    int beeps, radio;
  };
  // A refused keyer number repeats the keyer question alone: after ports 2 and 0, the answers 0
  // and 5 beep and 4 is taken.
  for (const Case& c : {Case{"0\r0\r\r", "DTR", 0, 0},  // prefilled with the DTR keyer
                        Case{"2\r0\r2\r", "CWDAEMON", 0, 0},
                        Case{"0\r1\r3\r", "HAMLIB", 0, 1},  // the radio question after it
                        Case{"2\r0\r0\r5\r4\r", "WINKEYER", 2, 0}}) {
    Ports p;
    p.config.devices.keyer.clear();
    p.ask(c.keys);
    EXPECT_EQ(p.config.devices.keyer, c.keyer) << c.keys;
    EXPECT_EQ(p.beeps, c.beeps) << c.keys;
    EXPECT_EQ(p.radioQuestions, c.radio) << c.keys;
    EXPECT_EQ(p.host.keysLeft(), 0u) << c.keys;
  }
  Ports p;
  p.config.devices.keyer.clear();
  // The keys end after the two ports, so the keyer question throws while waiting and its prompt
  // stays on the screen to be read.
  p.host.type("0\r0\r");
  EXPECT_THROW(AskPorts(p.host, p.editor, p.insert, p.config, {7, 1}, {}), test::ScriptExhausted);
  EXPECT_EQ(p.host.screen().text(10, 22, 20), "CW Keyer 1,2,3,4 ? 1");
  EXPECT_EQ(p.host.screen().text(11, 22, 36), "1 DTR 2 cwdaemon 3 Hamlib 4 WinKeyer");
}

}  // namespace
}  // namespace qz
