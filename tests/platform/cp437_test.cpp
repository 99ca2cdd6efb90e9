#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/colour_map.h"

namespace qz {
namespace {

TEST(Cp437, MapsTheBoxAndBlockCharacters) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {179, 0x2502}, {180, 0x2524}, {186, 0x2551}, {187, 0x2557}, {188, 0x255D}, {191, 0x2510},
      {192, 0x2514}, {196, 0x2500}, {197, 0x253C}, {200, 0x255A}, {201, 0x2554}, {205, 0x2550},
      {206, 0x256C}, {217, 0x2518}, {218, 0x250C}, {176, 0x2591}, {177, 0x2592}, {178, 0x2593},
      {219, 0x2588}, {220, 0x2584}, {221, 0x258C}, {222, 0x2590}, {223, 0x2580}, {250, 0x00B7},
      {254, 0x25A0}, {130, 0x00E9}, {225, 0x00DF}, {248, 0x00B0}, {1, 0x263A},  {127, 0x2302},
      {'A', U'A'},   {' ', U' '},
  };
  for (auto c : cases) EXPECT_EQ(cp437ToUnicode(static_cast<unsigned char>(c.code)), c.unicode) << c.code;
}

TEST(Cp437, TableIsOneToOneAndRoundTrips) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t u = cp437ToUnicode(static_cast<unsigned char>(code));
    EXPECT_TRUE(seen.insert(u).second) << "code " << code << " shares its character";
    if (code >= 32 && code != 127 && code != 255) {
      EXPECT_EQ(cp437FromUnicode(u), code) << code;
    }
  }
  // Symbols of the control codes never come back as Ctrl keys.
  EXPECT_EQ(cp437FromUnicode(0x263A), -1);
  EXPECT_EQ(cp437FromUnicode(0x4E00), -1);
  EXPECT_EQ(cp437Glyph(0), U' ');
  EXPECT_EQ(cp437Glyph(255), U' ');
}

TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(utf8(U'A'), "A");
  EXPECT_EQ(utf8(0x00B7), "\xC2\xB7");
  EXPECT_EQ(utf8(0x2554), "\xE2\x95\x94");
  EXPECT_EQ(utf8(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(ColourMap, PcColoursAndPaletteZero) {
  // PC blue 1 is terminal blue 4; bright colours need 16 colours.
  EXPECT_EQ(terminalColour(1, 8), 4);
  EXPECT_EQ(terminalColour(6, 16), 3);
  EXPECT_EQ(terminalColour(14, 16), 11);
  EXPECT_EQ(terminalColour(14, 8), 3);
  // EGA values: 1 is blue, 0x14 brown, 0x3F white, 0x38 dark grey.
  EXPECT_EQ(egaRgb(1), 0x0000AA);
  EXPECT_EQ(egaRgb(0x14), 0xAA5500);
  EXPECT_EQ(egaRgb(0x3F), 0xFFFFFF);
  EXPECT_EQ(egaRgb(0x38), 0x555555);
  // A palette value equal to a PC colour takes that colour's terminal number.
  EXPECT_EQ(paletteColour(0, 256), 0);
  EXPECT_EQ(paletteColour(1, 8), 4);
  EXPECT_EQ(paletteColour(0x38, 16), 8);
  // Others: the nearest the terminal has.
  EXPECT_EQ(paletteColour(0x3C, 16), 9);  // light red
  EXPECT_EQ(egaRgb(0x09), 0x0000FF);
  EXPECT_EQ(paletteColour(0x09, 256), 21);  // exact in the colour cube
  EXPECT_EQ(paletteColour(0x09, 16), 4);    // nearer to blue than to light blue
}

}  // namespace
}  // namespace qz
