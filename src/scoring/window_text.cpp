/*
 * Formats the short texts and draws the frames that several windows share. Both box functions hand
 * the same colour roles to XXBOX and differ in position and size alone. The text helpers keep
 * blanks in place of missing or zero digits, so columns stay aligned.
 */
#include "scoring/window_text.h"

#include "core/qso_record.h"
#include "toolkit/number_format.h"
#include "toolkit/window_box.h"

namespace qz {

std::string countText(long value, int width) {
  if (value == 0) return std::string(static_cast<size_t>(width), ' ');
  return picture(static_cast<double>(value), std::string(static_cast<size_t>(width), '#'));
}

std::string bandLabel(int band) {
  static constexpr const char* kLabels[] = {" 10", " 15", " 20", " 40", " 80"};
  return band >= 1 && band <= 5 ? kLabels[band - 1] : "   ";
}

void drawBandLabels(Screen& screen, int top, int left, const WindowColours& colours) {
  for (int b = 1; b <= 5; ++b) {
    // With top at 1, band 1 lands on row 5 and band 5 on row 9.
    screen.put(top + 3 + b, left + 1, bandLabel(b), colours.emphasisFg(), colours.window);
    screen.put(top + 3 + b, left + 4, "m", colours.normalFg(), colours.window);
  }
}

void drawSideBox(Screen& screen, const std::string& title, const WindowColours& colours) {
  XXBOX(screen, title, kSideTop, kSideLeft, kSideHeight, kSideWidth, colours.headerFg(),
        colours.headerBg(), colours.emphasisFg(), colours.window, colours.normalFg());
}

void drawFullBox(Screen& screen, const std::string& title, const WindowColours& colours) {
  XXBOX(screen, title, 1, 1, 24, 80, colours.headerFg(), colours.headerBg(), colours.emphasisFg(),
        colours.window, colours.normalFg());
}

std::string timeOfRecord(std::string_view record) {
  std::string t(fieldOf(record, rec::Time));
  // Padding first keeps both substr calls in range: an empty field gives a colon between blanks
  // instead of an exception.
  t.resize(4, ' ');
  return t.substr(0, 2) + ":" + t.substr(2, 2);
}

std::string leadingZeroBlank(std::string_view field) {
  std::string s(field);
  if (!s.empty() && s[0] == '0') s[0] = ' ';
  return s;
}

}  // namespace qz
