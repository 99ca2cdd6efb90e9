// The keyer's two questions on rows 24 and 25: a new text for a memory, and
// the character sent for non-leading zeros.
#include <cctype>

#include "station/keyer.h"

namespace qz {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Room on row 25 after the prompt, so the answer never wraps.
constexpr int kMessageRoom = 58;

}  // namespace

void Keyer::EditMessage(int keyCode) {
  const int n = keyCode - kEditKeyBase + 1;
  if (n < 1 || n > 9) return;
  Screen& s = host_.screen();
  CoveredCells covered(s, 24, 1, 2, kCols);  // the mode and the message line come back
  std::string& memory = config_.messages[static_cast<size_t>(n - 1)];
  s.put(24, 1, " Current F" + std::to_string(n) + " message is ", colours.text, colours.window);
  s.blank(24, 24, 42, colours.screenFg, colours.screenBg);
  s.put(24, 24, memory.substr(0, 42), colours.screenFg, colours.screenBg);
  s.blank(25, 1, 65, colours.screenFg, colours.screenBg);
  s.locate(25, 1);
  s.color(colours.bright, colours.screenBg);
  const std::string answer = upper(lineInput(host_, " Enter new message   ", kMessageRoom));
  if (!answer.empty()) memory = answer;
  covered.restore();
}

void Keyer::ChooseZeroCharacter() {
  Screen& s = host_.screen();
  CoveredCells covered(s, 25, 1, 1, kCols);
  for (;;) {
    s.blank(25, 2, 65, colours.screenFg, colours.screenBg);
    s.locate(25, 2);
    s.color(colours.bright, colours.screenBg);
    const std::string answer =
        upper(lineInput(host_, " Choose 0 (Zero), O (Letter) or T for non-leading Zeros  ", 8));
    // No answer: zeros are sent as they are, which is what "0" stands for.
    if (answer.empty() || answer == "0") {
      config_.cwZero = '0';
      break;
    }
    if (answer == "O" || answer == "T") {
      config_.cwZero = answer[0];
      break;
    }
    beep();
  }
  covered.restore();
}

}  // namespace qz
