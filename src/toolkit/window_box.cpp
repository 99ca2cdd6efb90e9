#include "toolkit/window_box.h"

namespace qz {

namespace {

constexpr unsigned char kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188,
                        kVertical = 186, kHorizontal = 205;

bool colourOk(int c) { return c >= 0 && c <= 16; }

// Half the difference, rounded to nearest with an exact half going to the even neighbour.
// The difference is never negative: the title is no wider than the window.
int halfToEven(int difference) {
  int half = difference / 2;
  if (difference % 2 != 0 && half % 2 != 0) ++half;
  return half;
}

std::string line(unsigned char left, unsigned char middle, unsigned char right, int inner) {
  std::string s(1, static_cast<char>(left));
  s.append(static_cast<size_t>(inner), static_cast<char>(middle));
  s += static_cast<char>(right);
  return s;
}

}  // namespace

void XXBOX(Screen& screen, const std::string& title, int top, int left, int height, int width,
           int titleFg, int titleBg, int spare, int frameBg, int frameFg) {
  int titleLen = static_cast<int>(title.size());
  // A frame needs at least two rows and two columns to hold its corners.
  bool ok = titleLen <= width && top >= 1 && top <= 22 && left >= 1 && left <= 78 && height >= 2 &&
            top + height <= 26 && width >= 2 && left + width <= 81 && colourOk(titleFg) &&
            colourOk(titleBg) && colourOk(spare) && colourOk(frameBg) && colourOk(frameFg) &&
            titleFg != titleBg && spare != frameBg && frameFg != frameBg;
  if (!ok) {
    screen.locate(25, 2);
    screen.print("XXBOX - Error");
    return;
  }

  int bottom = top + height - 1;
  int inner = width - 2;
  screen.put(top, left, line(kTopLeft, kHorizontal, kTopRight, inner), frameFg, frameBg);
  screen.put(bottom, left, line(kBottomLeft, kHorizontal, kBottomRight, inner), frameFg, frameBg);
  for (int r = top + 1; r < bottom; ++r) {
    screen.put(r, left, line(kVertical, ' ', kVertical, inner), frameFg, frameBg);
  }
  if (!title.empty()) {
    screen.put(top, left + halfToEven(width - titleLen), title, titleFg, titleBg);
  }
}

}  // namespace qz
