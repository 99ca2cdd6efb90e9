#include "platform/screen.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace qz {
namespace {

TEST(Screen, PrintWritesCellsInColourAndWraps) {
  Screen s;
  // 30 is 16 + 14: the 16 sets blinking, the 14 is the colour.
  s.put(25, 78, "ABCD", 30, 1);  // blinking yellow on blue, runs off the end
  EXPECT_EQ(s.text(25, 78, 3), "ABC");
  EXPECT_EQ(s.cell(25, 78).fg, 14);
  EXPECT_TRUE(s.cell(25, 78).blink);
  EXPECT_EQ(s.cell(25, 78).bg, 1);
  s.put(1, 80, "XY", 7, 0);
  EXPECT_EQ(s.text(1, 80, 1), "X");
  EXPECT_EQ(s.text(2, 1, 1), "Y");
}

// A message on row 25 after a longer one: nothing of the longer one is left
// beside it, and what stands beyond the message field (the contest name at
// the end of the row) stays, unless the message itself reaches there.
TEST(Screen, AMessageWritesItsWholeField) {
  struct Case {
    int col;
    std::string longer, shorter;
    bool nameStays;
  };
  const Case cases[] = {
      {2, "Cannot write NAME.ALL: Read-only file system - R to retry",
       "Cannot write QZCONFIG.TXT - Read-only file system", true},
      {27, "  Radio not answering: the link is off, rig commands", "  Port not available.", false},
      {2, std::string(78, 'x'), "OK", false},
  };
  for (const Case& c : cases) {
    Screen s;
    s.put(25, 75, "IOTA26", 15, 0);
    s.message(25, c.col, c.longer, 15, 0);
    s.message(25, c.col, c.shorter, 15, 0);
    std::string want(80, ' ');
    want.replace(static_cast<size_t>(c.col - 1), c.shorter.size(), c.shorter);
    if (c.nameStays) want.replace(74, 6, "IOTA26");
    EXPECT_EQ(s.rowText(25), want) << c.shorter;
  }
  // A message longer than the field runs to the end of the row, and no further.
  Screen s;
  s.message(25, 2, std::string(100, 'y'), 15, 4);
  EXPECT_EQ(s.rowText(25), " " + std::string(79, 'y'));
  EXPECT_EQ(s.cell(25, 80).bg, 4);
  EXPECT_EQ(s.rowText(24), std::string(80, ' ')) << "nothing wraps onto another row";
}

// What a window covered comes back exactly, blink and colours included, and
// only that: a cell kept again after the window drew on it comes back as it
// was first kept, and what was written outside stays.
TEST(Screen, CoveredCellsComeBackAsTheyWere) {
  Screen s;
  s.put(5, 10, "LABEL", 30, 1);  // blinking yellow on blue
  CoveredCells covered(s, 5, 8, 2, 6);
  s.put(5, 8, "WINDOW!!", 7, 4);  // two cells wider than the part kept
  covered.add(5, 10, 1, 3);       // kept again, now under the window
  s.put(12, 1, "clock", 15, 0);
  covered.restore();
  EXPECT_EQ(s.text(5, 8, 8), "  LABE!!");
  EXPECT_EQ(s.cell(5, 10).fg, 14);
  EXPECT_TRUE(s.cell(5, 10).blink);
  EXPECT_EQ(s.cell(5, 10).bg, 1);
  EXPECT_EQ(s.text(12, 1, 5), "clock");
}

TEST(TestHost, TickFiresOncePerSecondAndNotWhileSuspended) {
  test::TestHost host;
  int ticks = 0;
  host.setTick([&] { ++ticks; });
  host.advance(3);
  EXPECT_EQ(ticks, 3);
  host.suspendTick();
  host.advance(2);
  EXPECT_EQ(ticks, 3);
  host.resumeTick();
  // One more tick, not three: the seconds spent suspended are not made up.
  host.advance(1);
  EXPECT_EQ(ticks, 4);
}

TEST(LineInput, EchoesAndErases) {
  test::TestHost host;
  host.type("14X").press(Key::character(chr::Backspace)).type("\r");
  host.screen().locate(7, 22);
  EXPECT_EQ(lineInput(host, "BAND "), "14");
  // The eighth cell held the X until Backspace blanked it.
  EXPECT_EQ(host.screen().text(7, 22, 8), "BAND 14 ");
}

}  // namespace
}  // namespace qz
