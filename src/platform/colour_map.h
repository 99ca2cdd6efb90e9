#pragma once
// The PC's 16 text colours and the EGA palette value of background 0, mapped
// to the colour numbers of a terminal with 8, 16 or 256 colours.

namespace qz {

// 0xRRGGBB of a PC text colour 0-15 as the colour adapter shows it.
int pcColourRgb(int pc);
// 0xRRGGBB of a 6-bit EGA palette value (rgbRGB: upper case the 2/3 bits, lower case the 1/3 bits).
int egaRgb(int value);
// Terminal colour number for a PC colour on a terminal with the given number
// of colours (8: the bright half falls back to the plain colour).
int terminalColour(int pc, int colours);
// Terminal colour number for a palette-0 value: the PC colour it equals when
// it equals one, else the nearest colour the terminal offers.
int paletteColour(int value, int colours);

}  // namespace qz
