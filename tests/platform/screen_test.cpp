/*
 * Checks screen cells, the once-a-second tick and line input in memory: the tests advance the test
 * host's time themselves and queue keys before they are read.
 */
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
