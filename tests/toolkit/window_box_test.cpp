/*
 * Draws framed windows with XXBOX on a fresh Screen and compares the cells with the expected
 * frame, title and colours. Rows and columns count from 1 on a screen of 25 by 80, and height and
 * width include the border. The accepted cases fix where the frame and title land, and the refused
 * ones show that arguments are checked before anything is drawn.
 */
#include "toolkit/window_box.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The cast to char is needed because frame codes such as 205 are above 127; cell() is compared
// with the plain number instead.
std::string repeat(unsigned char c, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(c));
}

TEST(WindowBox, DrawsDoubleFrameBlankInteriorAndTitle) {
  Screen s;
  XXBOX(s, "RATE", 3, 10, 4, 12, 14, 1, 0, 1, 15);
  std::string top = std::string(1, char(201)) + repeat(205, 10) + char(187);
  std::string mid = std::string(1, char(186)) + std::string(10, ' ') + char(186);
  std::string bottom = std::string(1, char(200)) + repeat(205, 10) + char(188);
  // Title: 10 + (12 - 4) / 2 = column 14, over the top border.
  std::string topWithTitle = top.substr(0, 4) + "RATE" + top.substr(8);
  EXPECT_EQ(s.text(3, 10, 12), topWithTitle);
  EXPECT_EQ(s.text(4, 10, 12), mid);
  EXPECT_EQ(s.text(5, 10, 12), mid);
  EXPECT_EQ(s.text(6, 10, 12), bottom);
  EXPECT_EQ(s.text(7, 10, 12), std::string(12, ' '));  // nothing below the window
  EXPECT_EQ(s.cell(4, 11).bg, 1);
  EXPECT_EQ(s.cell(3, 10).fg, 15);
  EXPECT_EQ(s.cell(3, 14).fg, 14);
  EXPECT_EQ(s.cell(3, 14).bg, 1);
  // The title covers columns 14 to 17 only, so the cell before it must still be border.
  EXPECT_EQ(s.cell(3, 13).ch, 205);
}

// For "ABCDE" in 20 columns, 15 / 2 = 7.5 goes to 8, while "ABCDEFG" has 6.5 and goes to 6.
// Rounding halves up would give 7 there.
TEST(WindowBox, TitleCentresWithHalvesRoundedToEven) {
  struct Case {
    const char* title;
    int width;
    int offset;  // columns right of the left corner
  } cases[] = {
      {"ABCDE", 20, 8}, {"ABCDEFG", 20, 6}, {"AB", 20, 9}, {"ABC", 20, 8}, {"ABCDEFGHIJ", 10, 0}};
  for (const auto& c : cases) {
    Screen s;
    XXBOX(s, c.title, 5, 5, 3, c.width, 14, 1, 0, 1, 15);
    std::string title = c.title;
    EXPECT_EQ(s.text(5, 5 + c.offset, static_cast<int>(title.size())), title) << title;
    // At offset 0 the title covers the corner itself, so there is no frame cell to its left to
    // check.
    if (c.offset > 0) {
      EXPECT_EQ(s.cell(5, 5 + c.offset - 1).ch, c.offset == 1 ? 201 : 205) << title;
    }
  }
}

// Row 20 + 6 - 1 = 25 and column 1 + 80 - 1 = 80 are the last ones allowed.
TEST(WindowBox, ReachesTheBottomRowAndEdges) {
  Screen s;
  XXBOX(s, "", 20, 1, 6, 80, 14, 1, 0, 1, 15);
  EXPECT_EQ(s.cell(25, 1).ch, 200);
  EXPECT_EQ(s.cell(25, 80).ch, 188);
  EXPECT_EQ(s.cell(20, 80).ch, 187);
  EXPECT_EQ(s.text(20, 2, 78), repeat(205, 78));  // empty title: border only
}

TEST(WindowBox, RefusedCallsDrawNothingButTheError) {
  struct Case {
    const char* why;
    std::string title;
    int top, left, height, width, titleFg, titleBg, spare, frameBg, frameFg;
  } cases[] = {
      {"top row 23", "", 23, 1, 2, 10, 14, 1, 0, 1, 15},
      {"top row 0", "", 0, 1, 2, 10, 14, 1, 0, 1, 15},
      {"20 + 7 past the screen", "", 20, 1, 7, 10, 14, 1, 0, 1, 15},
      {"left 79", "", 5, 79, 3, 2, 14, 1, 0, 1, 15},
      {"left + width 82", "", 5, 10, 3, 72, 14, 1, 0, 1, 15},
      {"title wider than window", "ABCDEFGHIJK", 5, 10, 3, 10, 14, 1, 0, 1, 15},
      {"equal title colours", "", 5, 10, 3, 10, 4, 4, 0, 1, 15},
      {"equal frame colours", "", 5, 10, 3, 10, 14, 1, 0, 3, 3},
      {"spare equals frame bg", "", 5, 10, 3, 10, 14, 1, 1, 1, 15},
      {"colour 17", "", 5, 10, 3, 10, 17, 1, 0, 1, 15},
      {"negative colour", "", 5, 10, 3, 10, 14, -1, 0, 1, 15},
      {"height 1", "", 5, 10, 1, 10, 14, 1, 0, 1, 15},
      {"width 1", "", 5, 10, 3, 1, 14, 1, 0, 1, 15},
  };
  for (const auto& c : cases) {
    Screen s;
    XXBOX(s, c.title, c.top, c.left, c.height, c.width, c.titleFg, c.titleBg, c.spare, c.frameBg,
          c.frameFg);
    EXPECT_EQ(s.text(25, 2, 13), "XXBOX - Error") << c.why;
    // Row 25 is left out because it holds the error text.
    for (int r = 1; r <= 24; ++r)
      EXPECT_EQ(s.rowText(r), std::string(80, ' ')) << c.why << " row " << r;
  }
}

TEST(WindowBox, ColourSixteenIsAccepted) {
  Screen s;
  XXBOX(s, "", 5, 10, 3, 10, 16, 1, 0, 1, 15);
  // The corner proves that the box was drawn; colour 17 is refused above.
  EXPECT_EQ(s.cell(5, 10).ch, 201);
}

}  // namespace
}  // namespace qz
