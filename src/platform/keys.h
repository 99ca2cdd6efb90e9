#pragma once
// Keys as the programs know them: a character (1-255), or an extended key
// given by its PC scan code (character 0 followed by the scan code).

namespace qz {

struct Key {
  int ch = 0;    // the character, or 0 for an extended key
  int scan = 0;  // the scan code of an extended key

  static Key character(int c) { return Key{c & 255, 0}; }
  static Key extended(int code) { return Key{0, code}; }
  bool isExtended() const { return ch == 0; }
  bool operator==(const Key&) const = default;
};

namespace scan {
inline constexpr int ShiftTab = 15;
inline constexpr int F1 = 59;  // F1..F10 are 59..68
inline constexpr int F10 = 68;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PgDn = 81, Ins = 82, Del = 83;
inline constexpr int ShiftF1 = 84;  // Shift-F1..F10: 84..93
inline constexpr int CtrlF1 = 94;   // Ctrl-F1..F10: 94..103
inline constexpr int AltF1 = 104;   // Alt-F1..F10: 104..113
inline constexpr int F11 = 133, F12 = 134;
inline constexpr int ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138,
                     AltF11 = 139, AltF12 = 140;
inline constexpr int CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                     CtrlHome = 119, CtrlPgUp = 132;

// Scan code of Alt and a letter, or 0 for anything that is not a letter.
constexpr int altLetter(char letter) {
  constexpr int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return (letter >= 'A' && letter <= 'Z') ? codes[letter - 'A'] : 0;
}
}  // namespace scan

namespace chr {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr int ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }
}  // namespace chr

}  // namespace qz
