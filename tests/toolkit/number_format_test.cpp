#include "toolkit/number_format.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(NumberFormat, BasicNumberHasSignPositionAndTrailingBlank) {
  EXPECT_EQ(basicNumber(12), " 12 ");
  EXPECT_EQ(basicNumber(0), " 0 ");
  EXPECT_EQ(basicNumber(-7), "-7 ");
  EXPECT_EQ(basicNumber(32767), " 32767 ");
}

TEST(NumberFormat, PicturesRightAlignAndRound) {
  struct Case {
    double value;
    const char* pic;
    const char* expected;
  } cases[] = {
      {5, "####", "   5"},
      {1234, "####", "1234"},
      {12345, "####", "12345"},  // too wide: printed whole, never cut
      {-42, "#####", "  -42"},
      {3.14159, "###.#", "  3.1"},
      {0.25, "###.#", "  0.3"},  // an exact half rounds away from zero
      {2.5, "####", "   3"},
      {-0.04, "###.#", "  0.0"},  // no negative zero
      {99.96, "##.#", "100.0"},
      {45.5, " ###.#", "  45.5"},
      {1234.5, " ###.#", " 1234.5"},  // the leading blank is kept
      {1234567, "########", " 1234567"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture(c.value, c.pic), c.expected) << c.value << " in \"" << c.pic << "\"";
  }
}

}  // namespace
}  // namespace qz
