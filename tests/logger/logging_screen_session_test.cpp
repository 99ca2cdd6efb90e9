#include "logger/logging_screen_session.h"

#include <gtest/gtest.h>

#include "logger/startup_parts.h"
#include "support/test_host.h"

namespace qz {
namespace {

// The whole run on the test host: a new contest, two QSOs, END.
TEST(LoggingLoop, RunFromStartUpToEnd) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r");                               // the contest name
  host.type(" ");                                      // the contest types: any key
  host.type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r");  // the station form
  host.type("14\r\r\r\r\r");  // band, CW port, rig port, report style, real time
  host.type("EA8ZZ\r7\r4\r");                          // Canary Islands, AF004: a new multiplier
  host.type("G4ZZZ\r8\r\r");                           // own country, no island: 2 points
  host.type("END\r");
  host.type(" ");  // the end message
  ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
  std::string file = dir.read("IOTA26.ALL");
  ASSERT_EQ(file.size(), 14u * 56);
  EXPECT_EQ(file.substr(12 * 56, 56),
            "03EA8ZZ       220726120007599599"
            "0007"
            "AF004"
            "  "
            " M "
            "0001"
            "  15\r\n");
  EXPECT_EQ(file.substr(13 * 56, 56),
            "03G4ZZZ       220726120007599599"
            "0008"
            "     "
            "  "
            "   "
            "0002"
            "  02\r\n");
  EXPECT_EQ(file.substr(34, 6), "     2");  // the header counts both

  // What the run leaves behind: the closing score window at column 17.
  const Screen& screen = host.screen();
  EXPECT_EQ(screen.cell(1, 17).ch, 201);
  EXPECT_EQ(screen.cell(10, 60).ch, 188);
  EXPECT_EQ(screen.text(3, 18, 12), " Band    10 ");
  EXPECT_EQ(screen.text(5, 19, 5), "QSOs ");
  EXPECT_EQ(screen.text(9, 19, 4), "RSGB");
  EXPECT_EQ(screen.text(9, 44, 15), " Score:      17");  // (15 + 2) points, one multiplier
  EXPECT_EQ(screen.rowText(11), std::string(80, ' '));
  EXPECT_EQ(screen.text(1, 1, 16), std::string(16, ' '));
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.col(), 1);
}

// With the insert lock off "," and "." set the callsign field's insert
// setting, and END writes the setting in force as QZ_MODE.
TEST(LoggingLoop, CheckKeysSwitchTheInsertSettingThatEndWrites) {
  struct Case {
    const char* startMode;
    const char* key;
    const char* indicator;  // row 24, column 18, when the field opens again
    const char* written;
  };
  for (const Case& c : {Case{"1", ",", "OVR", "QZ_MODE     =0"}, Case{"0", ".", "INS", "QZ_MODE     =1"}}) {
    for (bool toEnd : {false, true}) {
      test::TempDir dir;
      dir.write("QZCONFIG.TXT", std::string("QZ_MODE     =") + c.startMode + "\r\nQZ_LOCK     =0\r\n");
      test::TestHost host;
      LoggingLoop loop;
      host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r");
      host.type(std::string("DL1") + c.key);
      if (!toEnd) {
        EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
        EXPECT_EQ(host.screen().text(24, 18, 3), c.indicator) << c.key;
        continue;
      }
      host.type("\x1b" "END\r ");  // the field cleared, END, the end message
      ASSERT_EQ(RunLogger(host, "", StandardStartupParts(), loop), 0);
      EXPECT_NE(dir.read("QZCONFIG.TXT").find(std::string(c.written) + "\r\n"), std::string::npos)
          << c.key;
    }
  }
}

// Row 25's warnings and hints are in the emphasis colours: bright text on the
// window colour, as the dupe message beside them.
TEST(LoggingLoop, StatusHintsUseTheEmphasisColours) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r \rg3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r");
  host.type("EA8ZZ\r7\r4\rB15\rEA8ZZ\r");  // the same station on 15 m: hint and band count
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  ASSERT_EQ(host.screen().text(25, 12, 9), " 2 Bands ");
  ASSERT_EQ(host.screen().text(25, 34, 14), " AF004 Needed ");
  const Cell& bands = host.screen().cell(25, 13);
  const Cell& hint = host.screen().cell(25, 35);
  EXPECT_EQ(bands.fg, 15);  // T + 8
  EXPECT_EQ(bands.bg, 1);   // W, the window colour
  EXPECT_EQ(hint.bg, 1);
}


// NOSOUND silences the setup questions asked again from the logging screen.
TEST(LoggingLoop, NosoundAlsoSilencesTheSetupQuestions) {
  test::TempDir dir;
  test::TestHost host;
  LoggingLoop loop;
  host.type("iota26\r").type(" ").type("g3abc\rFred\r\r\r\r\r\rcw\reu5\rs\r\r14\r\r\r\r\r");
  host.type("NOSOUND\rBAND\r160\r");  // a refused band answer
  EXPECT_THROW(RunLogger(host, "", StandardStartupParts(), loop), test::ScriptExhausted);
  EXPECT_EQ(host.screen().text(7, 22, 5), "BAND ");  // asked again
  EXPECT_TRUE(host.tones.events.empty());
}

}  // namespace
}  // namespace qz
