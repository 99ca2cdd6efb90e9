/*
 * Checks the line-setting and colour dialogs by queueing keystrokes on a fake host, running a
 * dialog to its end, then comparing its return value, the beep count, the configuration and the
 * keys left over. Keys must be queued before the call, because the dialog reads them while it
 * runs. Where the drawn prompt matters, a host subclass copies the screen row from inside readKey.
 */
#include "station/settings_dialogs.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

struct Dialogs {
  test::TestHost host;
  Configuration config;
  int beeps = 0;
  // The lambda holds this object's address, so a copied Dialogs would count its beeps in the
  // original.
  std::function<void()> beep = [this] { ++beeps; };
  // With rigPort at 0 the line dialogs ask nothing, so the fixture needs a port set.
  Dialogs() { config.rigPort = 2; }
};

TEST(LineSettingsDialogs, AcceptedValuesAndRefusals) {
  using Dialog =
      bool (*)(Host&, Configuration&, const DialogColours&, const std::function<void()>&);
  struct Case {
    const char* name;
    Dialog dialog;
    const char* keys;
    bool changed;
    int beeps;
    std::string value;
  };
  auto valueOf = [](const char* name, const Configuration& c) {
    std::string n = name;
    if (n == "STOPBITS") return std::to_string(c.stopBits);
    if (n == "BPS") return std::to_string(c.bps);
    if (n == "DATABITS") return std::to_string(c.dataBits);
    return std::string(1, c.parity);
  };
  // In the first row 19200 and 300 each beep and ask again, then the bare Enter keeps 4800 and
  // returns false.
  for (const Case& c : {Case{"BPS", BpsDialog, "19200\r300\r\r", false, 2, "4800"},
                        Case{"BPS", BpsDialog, "9600\r", true, 0, "9600"},
                        Case{"STOPBITS", StopBitsDialog, "3\r1\r", true, 1, "1"},
                        Case{"DATABITS", DataBitsDialog, "7a\r", true, 0, "7"},
                        Case{"DATABITS", DataBitsDialog, "x\r\r", false, 1, "8"},
                        Case{"PARITY", ParityDialog, "e\r", true, 0, "E"},
                        Case{"PARITY", ParityDialog, "s\rodd\r\r", false, 2, "N"}}) {
    Dialogs d;
    d.host.type(c.keys);
    EXPECT_EQ(c.dialog(d.host, d.config, {}, d.beep), c.changed) << c.name << " " << c.keys;
    EXPECT_EQ(d.beeps, c.beeps) << c.name << " " << c.keys;
    EXPECT_EQ(valueOf(c.name, d.config), c.value) << c.name << " " << c.keys;
    // A dialog that stopped asking too early would leave keys here.
    EXPECT_EQ(d.host.keysLeft(), 0u) << c.name << " " << c.keys;
  }
}

TEST(LineSettingsDialogs, PromptOverTheCurrentValueAndNothingWithoutARigPort) {
  struct Watch : test::TestHost {
    std::string row;
    Key readKey() override {
      // Only the first read is kept, when the prompt and current value are drawn but nothing is
      // typed yet.
      if (row.empty()) row = screen().text(25, 1, 50);
      return TestHost::readKey();
    }
  } host;
  Configuration config;
  config.rigPort = 1;
  config.bps = 9600;
  host.type("\r");
  // The empty beep is enough here, since a lone Enter is not a refusal.
  EXPECT_FALSE(BpsDialog(host, config, {}, nullptr));
  EXPECT_EQ(host.row, " Bits per second, 1200, 2400, 4800, 9600    9600  ");
  EXPECT_EQ(config.bps, 9600);

  Dialogs none;
  none.config.rigPort = 0;
  none.host.type("1\r");
  EXPECT_FALSE(StopBitsDialog(none.host, none.config, {}, none.beep));
  EXPECT_EQ(none.host.keysLeft(), 2u) << "nothing asked";
}

TEST(ColourDialog, RangesAndTheBackgroundAtOnce) {
  Dialogs d;
  // Window 7 refused, then 3; log 0 and "1a" refused, kept; QSO entry 12;
  // titles kept; background 2.
  d.host.type("7\r3\r0\r1a\r\r12\r\r2\r");
  EXPECT_TRUE(ColourDialog(d.host, d.config, d.beep));
  EXPECT_EQ(d.beeps, 3);
  EXPECT_EQ(d.config.colours.window, 3);
  EXPECT_EQ(d.config.colours.log, 11);
  EXPECT_EQ(d.config.colours.qso, 12);
  EXPECT_EQ(d.config.colours.titles, 4);
  EXPECT_EQ(d.config.colours.backgroundPalette, 16);  // QZ_BKCLR 2 in the file
  // The typed 2 reaches the screen palette as 2, though the configuration holds 16.
  EXPECT_EQ(d.host.screen().palette0(), 2);
  EXPECT_EQ(d.host.keysLeft(), 0u);

  Dialogs mono;
  mono.config.monochrome = true;
  mono.host.type("3\r");
  EXPECT_FALSE(ColourDialog(mono.host, mono.config, mono.beep));
  // Both keys remain, so a monochrome setup returns before reading any.
  EXPECT_EQ(mono.host.keysLeft(), 2u);
}

TEST(ColourDialog, ShowsTheChoicesInTheirColours) {
  Dialogs d;
  std::string row;
  int colourOf5 = -1;
  struct Watch : test::TestHost {
    std::function<void()> seen;
    Key readKey() override {
      if (seen) seen();
      return TestHost::readKey();
    }
  } host;
  // One Enter for each of the five questions, keeping every colour.
  host.type("\r\r\r\r\r");
  host.seen = [&] {
    if (row.empty()) {
      row = host.screen().text(25, 2, 40);
      // The row is read from column 2 and its 0 stands 18 further on, at 20; digits are two apart,
      // so 5 is at column 30.
      colourOf5 = host.screen().cell(25, 20 + 2 * 5).fg;
    }
  };
  ColourDialog(host, d.config, d.beep);
  EXPECT_EQ(row, "Window Colour     0 1 2 3 4 5 6    1    ");
  EXPECT_EQ(colourOf5, 5);
}

}  // namespace
}  // namespace qz
