// Keyboard mode: every character typed is sent at once, the memories go out
// on their keys, and the arrows set speed and weight.
#include <cctype>

#include "station/keyer.h"

namespace qz {

namespace {

// The control characters Ctrl+Z, X, C, A, S, D, Q, W, E send memories 1 to 9.
int memoryOfControl(int ch) {
  static constexpr char kLetters[] = "zxcasdqwe";
  for (int i = 0; i < 9; ++i)
    if (ch == chr::ctrl(kLetters[i])) return i + 1;
  return 0;
}

}  // namespace

void Keyer::keyboardScreen() {
  Screen& s = host_.screen();
  SetupKeyerTiming();  // speed and weight clamped before they are shown
  s.put(25, 1, " Keyboard Mode    ", colours.text, colours.window);
  speedLine(17);
  s.put(24, 1, " Press", colours.text, colours.window);
  s.color(colours.bright, colours.window);
  s.print(" Enter");
  s.color(colours.text, colours.window);
  s.print(" or");
  s.color(colours.bright, colours.window);
  s.print(" Tab");
  s.color(colours.text, colours.window);
  s.print(" to return to logging    ");
  s.locate(24, 36);
}

void Keyer::KeyboardMode(const MessageInputs& in) {
  Sending sending(*this);
  // The help and speed lines cover rows 24 and 25: the mode beside the entry
  // line and the message line come back when the mode is left.
  CoveredCells covered(host_.screen(), 24, 1, 2, kCols);
  fromKeyboardMode_ = true;
  MessageInputs memoryInputs = in;
  memoryInputs.inCallField = false;  // nothing is being typed into the callsign meanwhile
  bool leave = false;
  while (!leave) {
    keyboardScreen();
    for (bool redraw = false; !redraw && !leave;) {
      const Key k = host_.readKey();
      abort_ = false;
      const int ch = k.isExtended() ? 0 : std::toupper(k.ch);
      const int scan = k.isExtended() ? k.scan : 0;
      int memory = 0;
      if (ch == chr::Enter || ch == chr::Tab || ch == '\\' || ch == '#' || ch == '<' || ch == '&' ||
          scan == scan::altLetter('K')) {
        leave = true;
      } else if (scan == scan::Up || ch == ')') {
        ++config_.speed;
        redraw = true;
      } else if (scan == scan::Down || ch == '(') {
        --config_.speed;
        redraw = true;
      } else if (scan == scan::Right) {
        ++config_.weight;
        redraw = true;
      } else if (scan == scan::Left) {
        --config_.weight;
        redraw = true;
      } else if (scan == scan::Home) {
        config_.weight = 50;
        redraw = true;
      } else if (scan >= scan::F1 && scan < scan::F1 + 9) {
        memory = scan - scan::F1 + 1;
      } else if (scan >= scan::AltF1 && scan < scan::AltF1 + 9) {
        memory = scan - scan::AltF1 + 1;
      } else if (ch == chr::Esc || ch == chr::ctrl('c')) {
        // The abort keys: taken by the trap, they stop only what is being sent.
      } else if (int m = memoryOfControl(ch)) {
        memory = m;
      } else if (!k.isExtended()) {
        SendCharacter(ch);
      }
      if (memory != 0) {
        SendMessage(kSendKeyBase + memory - 1, memoryInputs);
        redraw = true;  // the keyer's banner covered part of the help line
      }
    }
  }
  covered.restore();
  fromKeyboardMode_ = false;
  abort_ = false;
}

}  // namespace qz
