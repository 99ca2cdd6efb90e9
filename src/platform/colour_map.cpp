/*
 * Colours are compared as 0xRRGGBB numbers and handed out as terminal colour numbers. A palette
 * value is first expanded to RGB and looked up among the PC colours; only when none is equal does
 * the smallest squared distance decide. Results found among the PC colours pass through
 * terminalColour, which puts them in the terminal's order.
 */
#include "platform/colour_map.h"

#include <array>
#include <climits>
#include <cstddef>

namespace qz {

namespace {

constexpr std::array<int, 16> kPcRgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The PC orders blue-green-red, the terminal red-green-blue.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

int distance(int a, int b) {
  int dr = ((a >> 16) & 255) - ((b >> 16) & 255);
  int dg = ((a >> 8) & 255) - ((b >> 8) & 255);
  int db = (a & 255) - (b & 255);
  return dr * dr + dg * dg + db * db;
}

// The fixed part of the 256-colour palette: the 6x6x6 cube and the grey ramp.
int xterm256Rgb(int n) {
  if (n >= 232) {
    // Entry 232 gives level 8 and entry 255 gives 238.
    int g = 8 + 10 * (n - 232);
    return (g << 16) | (g << 8) | g;
  }
  static constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
  n -= 16;
  // The index is read in base 6, red first: 110 leaves 94, digits 2, 3, 4, so levels 135, 175,
  // 215.
  return (levels[(n / 36) % 6] << 16) | (levels[(n / 6) % 6] << 8) | levels[n % 6];
}

}  // namespace

int pcColourRgb(int pc) { return kPcRgb[static_cast<std::size_t>(pc & 15)]; }

int egaRgb(int value) {
  auto component = [value](int primaryBit, int secondaryBit) {
    // Value 20 has bits 2 and 4 set: red 0xAA, green 0x55, together 0xAA5500.
    return ((value >> primaryBit) & 1) * 0xAA + ((value >> secondaryBit) & 1) * 0x55;
  };
  return (component(2, 5) << 16) | (component(1, 4) << 8) | component(0, 3);
}

int terminalColour(int pc, int colours) {
  pc &= 15;
  int base = kPcToAnsi[static_cast<std::size_t>(pc & 7)];
  return (pc >= 8 && colours >= 16) ? base + 8 : base;
}

int paletteColour(int value, int colours) {
  int rgb = egaRgb(value);
  // Below 16 colours the bright half would fold onto the plain colours, so it is no candidate.
  int usable = colours >= 16 ? 16 : 8;
  for (int pc = 0; pc < usable; ++pc)
    if (kPcRgb[static_cast<std::size_t>(pc)] == rgb) return terminalColour(pc, colours);
  int best = 0, bestDistance = INT_MAX;
  if (colours >= 256) {
    for (int n = 16; n < 256; ++n) {
      int d = distance(rgb, xterm256Rgb(n));
      // The strict comparison keeps the lowest number on a tie.
      if (d < bestDistance) best = n, bestDistance = d;
    }
    return best;
  }
  for (int pc = 0; pc < usable; ++pc) {
    int d = distance(rgb, kPcRgb[static_cast<std::size_t>(pc)]);
    if (d < bestDistance) best = pc, bestDistance = d;
  }
  return terminalColour(best, colours);
}

}  // namespace qz
